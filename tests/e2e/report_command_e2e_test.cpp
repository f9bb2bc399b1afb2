// `vantro --report` as a whole process: byte for byte what Save Report To File writes for the
// same scan, every form of DIR, and every refusal and failure with FILE left as it was.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "journey_support.h"
#include "tests/support/pty/program_run.h"
#include "tests/support/pty/pty_session.h"

namespace vantro::e2e {
namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Names that need aliases, a hidden file, a link, an empty folder and folders two deep.
struct MixedTree : HostTree {
    MixedTree() {
        file("top.dat", std::string(1234, 'x'));
        file("alpha/notes.txt", "first line\r\nsecond line\r\n");
        file("alpha/readme", "0123456789");
        file("alpha/a long name.text", std::string(300, 'l'));
        file("alpha/deeper/node_modules/.hidden", "h");
        file("archive.tar.gz", std::string(5000, 'z'));
        folder("beta");
        fs::create_symlink("top.dat", tree() / "link");
    }
};

RunResult report(const std::vector<std::string>& args, const std::string& working_dir) {
    RunOptions options;
    options.args = args;
    options.working_dir = working_dir;
    return run_program(options);
}

TEST(ReportCommandE2e, WritesWhatSaveReportToFileWritesForTheSameScan) {
    MixedTree tree;
    for (const std::string& scanned : {tree.tree().string(), tree.dos() + "A*", (tree.tree() / "a*").string()}) {
        SCOPED_TRACE(scanned);
        const SavedReports saved = save_both_in_the_screen(tree, scanned);
        ASSERT_FALSE(saved.brief.empty());
        ASSERT_GT(saved.detailed.size(), saved.brief.size());

        const fs::path file = tree.out() / "report.lst";
        const RunResult brief = report({"--report", file.string(), scanned}, tree.out().string());
        EXPECT_EQ(brief.status, 0) << brief.err;
        EXPECT_EQ(brief.out + brief.err, "");
        EXPECT_EQ(read_file(file), saved.brief);

        // Options in another order, the FILE in the option's own word, standard output.
        const RunResult detailed = report({scanned, "--details", "--report=-"}, tree.out().string());
        EXPECT_EQ(detailed.status, 0) << detailed.err;
        EXPECT_EQ(detailed.out, saved.detailed);
        EXPECT_EQ(detailed.err, "");
        EXPECT_EQ(names_in(tree.out()), std::vector<std::string>{"report.lst"});
        fs::remove(file);
    }
}

TEST(ReportCommandE2e, EveryFormOfTheDirectoryScansTheSameFolder) {
    MixedTree tree;
    const fs::path root = tree.tree().parent_path();
    const std::string expected = report({"--report", "-", tree.dos()}, tree.out().string()).out;
    ASSERT_TRUE(expected.starts_with("     " + tree.dos() + "  Dirs: 5  Files: 7  Bytes: ")) << expected;

    const struct {
        std::vector<std::string> dir;
        fs::path working_dir;
    } forms[] = {
        {{tree.tree().string()}, tree.out()},  // a host path
        {{"../tree"}, tree.out()},
        {{"./tree"}, root},
        {{"tree"}, root},  // a folder below the working folder, without ./
        {{"tree/"}, root},
        {{}, tree.tree()},  // no DIR: the working folder
        {{"."}, tree.tree()},
    };
    for (const auto& form : forms) {
        std::vector<std::string> args{"--report", "-"};
        args.insert(args.end(), form.dir.begin(), form.dir.end());
        SCOPED_TRACE(form.dir.empty() ? "(none)" : form.dir[0]);
        const RunResult run = report(args, form.working_dir.string());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, expected);
    }

    // Without such a folder a name keeps its DOS reading: "t" is drive T:, which is no drive.
    const RunResult drive = report({"--report", "-", "t"}, root.string());
    EXPECT_EQ(drive.status, 1);
    EXPECT_EQ(drive.err, "vantro: t: Invalid drive and/or directory, or drive is empty.\n");
    EXPECT_EQ(drive.out, "");
}

// The wildcards of a host path's last component stay, behind its folder's DOS form.
TEST(ReportCommandE2e, AHostPathWithWildcardsScansAsItsDosForm) {
    MixedTree tree;
    const fs::path root = tree.tree().parent_path();
    const std::string expected = report({"--report", "-", tree.dos() + "A*"}, tree.out().string()).out;
    ASSERT_NE(expected.find(tree.dos("ALPHA\\DEEPER")), std::string::npos) << expected;
    ASSERT_EQ(expected.find(tree.dos("BETA")), std::string::npos) << expected;

    const struct {
        std::string dir;
        fs::path working_dir;
    } forms[] = {
        {(tree.tree() / "a*").string(), tree.out()},
        {(tree.tree() / "a*/").string(), tree.out()},
        {"./a*", tree.tree()},
        {"../tree/a*", tree.out()},
        {"tree/a*", root},  // a relative one without ./
        {"~/a*", tree.out()},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.dir);
        RunOptions options;
        options.args = {"--report", "-", form.dir};
        options.working_dir = form.working_dir.string();
        options.environment = {"HOME=" + tree.tree().string()};
        const RunResult run = run_program(options);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, expected);
    }

    // The folder before the wildcards must be one; wildcards elsewhere are no host path.
    for (const std::string& dir : {(tree.tree() / "missing/a*").string(), (tree.tree() / "top.dat/a*").string(),
                                  (tree.tree() / "*/deeper").string()}) {
        SCOPED_TRACE(dir);
        const RunResult run = report({"--report", "-", dir}, tree.out().string());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "vantro: " + dir + ": Invalid drive and/or directory, or drive is empty.\n");
    }
}

constexpr char old_report[] = "the old report\r\n";

TEST(ReportCommandE2e, ATargetThatMustNotBeReplacedIsRefusedBeforeTheScan) {
    MixedTree tree;
    write_file(tree.out() / "old.lst", old_report);
    fs::create_directory(tree.out() / "dir");
    ASSERT_EQ(::mkfifo((tree.out() / "fifo").c_str(), 0644), 0);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", (tree.out() / "socket").c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    fs::create_symlink("old.lst", tree.out() / "link.lst");
    write_file(tree.out() / "read-only.lst", "kept");
    fs::permissions(tree.out() / "read-only.lst", fs::perms::owner_read | fs::perms::group_read);

    // The directory is invalid too: the refusal names FILE, so FILE was checked first.
    const struct {
        std::string file, line;
    } refusals[] = {
        {"link.lst", "link.lst: is a symbolic link, which is never written through or replaced"},
        {"dir", "dir: is a folder"},
        {"dir/", "dir/: names a folder, not a file"},
        {"fifo", "fifo: is not a regular file (a FIFO, a socket or a device)"},
        {"socket", "socket: is not a regular file (a FIFO, a socket or a device)"},
        {"/dev/null", "/dev/null: is not a regular file (a FIFO, a socket or a device)"},
        {"read-only.lst", "read-only.lst: is not writable"},
        {"missing/new.lst", "missing/new.lst: its folder cannot be opened (No such file or directory)"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.file);
        const RunResult run = report({"--report", refusal.file, "C:\\NO\\SUCH\\PLACE"}, tree.out().string());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "vantro: " + refusal.line + "\n");
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(read_file(tree.out() / "read-only.lst"), "kept");
    EXPECT_TRUE(fs::is_symlink(tree.out() / "link.lst"));
    EXPECT_EQ(read_file(tree.out() / "old.lst"), old_report);
    EXPECT_EQ(names_in(tree.out()),
              (std::vector<std::string>{"dir", "fifo", "link.lst", "old.lst", "read-only.lst", "socket"}));
    ::close(listener);
}

TEST(ReportCommandE2e, AFolderThatCannotTakeTheFileIsRefused) {
    if (::geteuid() == 0 && !others_can_run_the_program())
        GTEST_SKIP() << "the user nobody cannot reach " << VANTRO_BINARY;
    MixedTree tree;
    fs::permissions(tree.tree().parent_path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(tree.out(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
    RunOptions options;
    options.args = {"--report", "new.lst", tree.tree().string()};
    options.working_dir = tree.out().string();
    options.as_ordinary_user = true;
    const RunResult run = run_program(options);
    fs::permissions(tree.out(), fs::perms::owner_all);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "vantro: new.lst: its folder cannot take a new file (Permission denied)\n");
    EXPECT_TRUE(fs::is_empty(tree.out()));
}

constexpr uid_t nobody = 65534;

// A file's extended attribute, or "(none)".
std::string attribute(const fs::path& file, const char* name) {
    char value[256];
    const ssize_t size = ::lgetxattr(file.c_str(), name, value, sizeof value);
    return size < 0 ? "(none)" : std::string(value, static_cast<std::size_t>(size));
}

// An access ACL in the kernel's form: the owner rw, the user 1234 r, the group r, mask r.
std::string access_acl() {
    const struct {
        uint16_t tag, perm;
        uint32_t id;
    } entries[] = {{0x01, 6, UINT32_MAX}, {0x02, 4, 1234}, {0x04, 4, UINT32_MAX}, {0x10, 4, UINT32_MAX}, {0x20, 0, UINT32_MAX}};
    const uint32_t version = 2;
    std::string acl(reinterpret_cast<const char*>(&version), sizeof version);
    for (const auto& entry : entries) {
        char bytes[8];
        std::memcpy(bytes, &entry.tag, 2);
        std::memcpy(bytes + 2, &entry.perm, 2);
        std::memcpy(bytes + 4, &entry.id, 4);
        acl.append(bytes, sizeof bytes);
    }
    return acl;
}

// Run as root, the report that replaces another user's file leaves it theirs, as it was.
TEST(ReportCommandE2e, TheReplacedFileKeepsItsOwnerGroupModeAndExtendedAttributes) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    MixedTree tree;
    const fs::path theirs = tree.out() / "theirs.lst";
    write_file(theirs, old_report);
    ASSERT_EQ(::chown(theirs.c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chmod(theirs.c_str(), 0640), 0);
    const std::string acl = access_acl();
    const bool has_attributes = ::setxattr(theirs.c_str(), "user.note", "kept", 4, 0) == 0 &&
                                ::setxattr(theirs.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;

    const RunResult run = report({"--report", "theirs.lst", tree.tree().string()}, tree.out().string());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(read_file(theirs).starts_with("     " + tree.dos())) << read_file(theirs);
    struct stat st {};
    ASSERT_EQ(::stat(theirs.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody);
    EXPECT_EQ(st.st_gid, nobody);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (!has_attributes) GTEST_SKIP() << "this file system keeps no extended attributes";
    EXPECT_EQ(attribute(theirs, "user.note"), "kept");
    EXPECT_EQ(attribute(theirs, "system.posix_acl_access"), acl);
}

// Each of these would fail only at the rename after the whole scan, or would take the file from
// its owner: refused first (the directory is invalid too, so the line proves FILE came first).
TEST(ReportCommandE2e, AFileThatCouldNotStayAsItWasIsRefusedBeforeTheScan) {
    MixedTree tree;
    write_file(tree.out() / "one.lst", old_report);
    fs::create_hard_link(tree.out() / "one.lst", tree.out() / "two.lst");
    const RunResult linked = report({"--report", "one.lst", "C:\\NO\\SUCH\\PLACE"}, tree.out().string());
    EXPECT_EQ(linked.status, 1);
    EXPECT_EQ(linked.err, "vantro: one.lst: has 2 hard links, which replacing it would split\n");
    EXPECT_EQ(fs::hard_link_count(tree.out() / "two.lst"), 2u);

    if (::geteuid() != 0) GTEST_SKIP() << "the rest needs files of another user";
    if (!others_can_run_the_program()) GTEST_SKIP() << "the user nobody cannot reach " << VANTRO_BINARY;
    // DOS finds the tree by listing the folders on its path.
    fs::permissions(tree.tree().parent_path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(tree.out(), fs::perms::all);
    // root's world-writable files: in a sticky folder, and in one where nobody may replace it
    // but could not give the new file to root.
    fs::create_directory(tree.out() / "sticky");
    fs::permissions(tree.out() / "sticky", fs::perms::all | fs::perms::sticky_bit);
    fs::create_directory(tree.out() / "open");
    fs::permissions(tree.out() / "open", fs::perms::all);
    for (const char* file : {"sticky/theirs.lst", "open/theirs.lst"}) {
        write_file(tree.out() / file, old_report);
        fs::permissions(tree.out() / file, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec & ~fs::perms::others_exec);
    }
    const struct {
        std::string file, line;
    } refusals[] = {
        {"sticky/theirs.lst", "belongs to another user in a folder with the sticky bit, where only its owner may replace it"},
        {"open/theirs.lst", "its owner and group cannot be kept on a new file (Operation not permitted)"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.file);
        RunOptions options;
        options.args = {"--report", refusal.file, "C:\\NO\\SUCH\\PLACE"};
        options.working_dir = tree.out().string();
        options.as_ordinary_user = true;
        const RunResult run = run_program(options);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "vantro: " + refusal.file + ": " + refusal.line + "\n");
        EXPECT_EQ(read_file(tree.out() / refusal.file), old_report);
        EXPECT_EQ(names_in((tree.out() / refusal.file).parent_path()), std::vector<std::string>{"theirs.lst"});
    }

    // nobody's own file in the sticky folder is nobody's to replace.
    write_file(tree.out() / "sticky/mine.lst", old_report);
    ASSERT_EQ(::chown((tree.out() / "sticky/mine.lst").c_str(), nobody, nobody), 0);
    RunOptions mine;
    mine.args = {"--report", "sticky/mine.lst", tree.tree().string()};
    mine.working_dir = tree.out().string();
    mine.as_ordinary_user = true;
    const RunResult run = run_program(mine);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(read_file(tree.out() / "sticky/mine.lst").starts_with("     " + tree.dos()));
}

// A report smaller than du says is never silently so: each folder the scan could not read gets a
// line, and the folders past DOS's depth one line with their number; the report is written all
// the same. Run as nobody, so that a folder's permissions apply.
TEST(ReportCommandE2e, WhatTheReportCouldNotCountIsToldOnStandardError) {
    if (::geteuid() == 0 && !others_can_run_the_program())
        GTEST_SKIP() << "the user nobody cannot reach " << VANTRO_BINARY;
    HostTree tree;
    tree.file("open/a.txt", "abc");
    // Chains of 8-letter names below DEEP and SOLO: this many levels are within DOS's reach.
    const std::size_t reachable = (67 - tree.dos("DEEP").size()) / 9;
    std::string chain;
    for (std::size_t level = 0; level < reachable + 2; ++level) {
        chain += "/level" + std::to_string(100 + level);
        if (level == reachable) {
            tree.folder("deep" + chain + "/side1");  // two more past the reach, besides the chain
            tree.folder("deep" + chain + "/side2");
            fs::create_directory_symlink("/usr", tree.tree() / ("deep" + chain + "/link"));  // not followed
            tree.folder("solo" + chain);  // one past the reach
        }
    }
    tree.file("deep" + chain + "/uncounted.txt", "x");
    const std::string closed = "closed\x1b]0;x\x07";
    tree.file(closed + "/inner/file.txt", "x");
    fs::permissions(tree.tree() / closed, fs::perms::none);
    fs::permissions(tree.tree().parent_path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);

    const std::string deep_line = " lie deeper than DOS reaches; their files are not counted\n";
    const struct {
        std::string dir, err;
    } cases[] = {
        {tree.tree().string(), "vantro: cannot read " + tree.tree().string() + "/closed\\e]0;x\\x07: Permission denied\n"
                               "vantro: 5 folders below " + tree.dos() + deep_line},
        {(tree.tree() / "d*").string(), "vantro: 4 folders below " + tree.dos() + "D*\\" + deep_line},
        {(tree.tree() / "s*").string(), "vantro: 1 folder below " + tree.dos() +
                                            "S*\\ lies deeper than DOS reaches; its files are not counted\n"},
        {(tree.tree() / "o*").string(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        RunOptions options;
        options.args = {"--report", "-", "--details", c.dir};
        options.working_dir = tree.out().string();
        options.as_ordinary_user = true;
        const RunResult run = run_program(options);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, c.err);
        EXPECT_TRUE(run.out.starts_with("     " + tree.dos())) << run.out;
    }
    fs::permissions(tree.tree() / closed, fs::perms::owner_all);
}

// Linux mode says what it could not read as a Linux tool says it: each folder marked unreadable in
// the report gets a line in the report's order, and a DIR that is not there the host's reason.
TEST(ReportCommandE2e, LinuxModeSaysWhatItCouldNotReadInTheHostsWords) {
    MixedTree tree;
    tree.file("notes.txt", "x");
    const struct {
        std::string dir, err;
    } missing[] = {
        {"no/such/place", "vantro: cannot access 'no/such/place': No such file or directory\n"},
        {(tree.tree() / "notes.txt").string(),
         "vantro: cannot access '" + (tree.tree() / "notes.txt").string() + "': Not a directory\n"},
        {"t1/\x1b]0;pwned\x07", "vantro: cannot access 't1/\\e]0;pwned\\x07': No such file or directory\n"},
    };
    for (const auto& c : missing) {
        SCOPED_TRACE(c.dir);
        const RunResult run = report({"-l", "--report", "-", c.dir}, tree.out().string());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }

    if (::geteuid() == 0 && !others_can_run_the_program())
        GTEST_SKIP() << "the user nobody cannot reach " << VANTRO_BINARY;
    const std::string closed = "closed\x1b]0;x\x07";
    tree.file(closed + "/inner/file.txt", "x");
    tree.file("alpha/shut/file.txt", "x");
    fs::permissions(tree.tree() / closed, fs::perms::none);
    fs::permissions(tree.tree() / "alpha/shut", fs::perms::owner_exec);
    fs::permissions(tree.tree().parent_path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    for (const std::string& folder : {std::string(), std::string("/alpha"), std::string("/alpha/deeper")})
        fs::permissions(tree.tree().string() + folder, fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::add);
    RunOptions options;
    options.args = {"-l", "--report", "-", tree.tree().string()};
    options.as_ordinary_user = true;
    const RunResult run = run_program(options);
    fs::permissions(tree.tree() / closed, fs::perms::owner_all);
    fs::permissions(tree.tree() / "alpha/shut", fs::perms::owner_all);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "vantro: cannot read " + tree.tree().string() + "/alpha/shut: Permission denied\n"
                       "vantro: cannot read " + tree.tree().string() + "/closed\\e]0;x\\x07: Permission denied\n");
    EXPECT_NE(run.out.find("(2 unreadable)"), std::string::npos) << run.out;
}

// A name quoted in a line reaches the terminal with its control bytes and bad UTF-8 escaped.
TEST(ReportCommandE2e, NamesInItsLinesCannotActOnTheTerminal) {
    MixedTree tree;
    fs::create_directory(tree.out() / "dir\x1b[2J");
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--report", "-", "t1/\x1b]0;pwned\x07"},
         "vantro: t1/\\e]0;pwned\\x07: Invalid drive and/or directory, or drive is empty.\n"},
        {{"--report", "dir\x1b[2J", tree.tree().string()}, "vantro: dir\\e[2J: is a folder\n"},
        {{"--report", "new\xff\x9b.lst/", tree.tree().string()}, "vantro: new\\xff\\x9b.lst/: names a folder, not a file\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        const RunResult run = report(c.args, tree.out().string());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
    }
}

TEST(ReportCommandE2e, FailuresSayWhatWentWrongAndLeaveTheTargetAsItWas) {
    MixedTree tree;
    write_file(tree.out() / "old.lst", old_report);

    const RunResult invalid = report({"--report", "old.lst", "C:\\NO\\SUCH\\PLACE"}, tree.out().string());
    EXPECT_EQ(invalid.status, 1);
    EXPECT_EQ(invalid.err, "vantro: C:\\NO\\SUCH\\PLACE: Invalid drive and/or directory, or drive is empty.\n");

    // Standard output on a full disk, and a reader that goes away: only the first says so.
    RunOptions full;
    full.args = {"--report", "-", "--details", tree.tree().string()};
    full.output_file = "/dev/full";
    const RunResult on_full = run_program(full);
    EXPECT_EQ(on_full.status, 1);
    EXPECT_EQ(on_full.err, "vantro: standard output: the disk is full\n");
    RunOptions gone;
    gone.args = {"--report", "-", "--details", tree.tree().string()};
    gone.output_reader_gone = true;
    const RunResult on_gone = run_program(gone);
    EXPECT_EQ(on_gone.status, 1);
    EXPECT_EQ(on_gone.err, "");

    // 2,048 directories fit (the start, 32 below it and 2,015 below those); one more does not.
    for (int i = 0; i < 2015; ++i) tree.folder("many/" + std::to_string(i % 32) + "/" + std::to_string(i / 32));
    ASSERT_EQ(report({"--report", "-", (tree.tree() / "many").string()}, tree.out().string()).status, 0);
    tree.folder("many/0/extra");
    const RunResult many = report({"--report", "old.lst", (tree.tree() / "many").string()}, tree.out().string());
    EXPECT_EQ(many.status, 1);
    EXPECT_EQ(many.err, "vantro: " + (tree.tree() / "many").string() +
                            ": more than 2,048 directories, more than VANTRO can hold (the screen shows \" Out "
                            "of memory \"); no report was written (-l reads any number of folders)\n");
    EXPECT_EQ(read_file(tree.out() / "old.lst"), old_report);
    EXPECT_EQ(names_in(tree.out()), std::vector<std::string>{"old.lst"});
}

// A tree deeper than a small limit of open files, with a folder large enough that its statuses
// are read by several threads, bushy folders for the read-ahead, and (as root) a file system of
// empty folders mounted inside it.
struct DeepAndWideTree : HostTree {
    DeepAndWideTree() {
        std::string chain = "deep";
        for (int depth = 0; depth < 300; ++depth) {
            chain += depth % 7 == 0 ? "/level " + std::to_string(depth) : "/d";
            if (depth % 50 == 0) file(chain + "/f", std::string(static_cast<std::size_t>(depth), 'c'));
        }
        folder(chain);
        deepest = tree() / chain;
        for (int i = 0; i < 3000; ++i)
            file("large/file " + std::to_string(i), std::string(static_cast<std::size_t>(i % 7), 'l'));
        for (int a = 0; a < 20; ++a)
            for (int b = 0; b < 10; ++b) file("bushy/a" + std::to_string(a) + "/b" + std::to_string(b) + "/x", "xy");
        mounted = ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
                  ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        if (!mounted) return;
        folder("mounted");
        const fs::path place = tree() / "mounted";
        mounted = ::mount("tmpfs", place.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") == 0;
        for (int i = 0; mounted && i < 600; ++i) fs::create_directory(place / ("empty " + std::to_string(i)));
    }
    ~DeepAndWideTree() {
        if (mounted) ::umount2((tree() / "mounted").c_str(), MNT_DETACH);
    }
    bool mounted = false;
    fs::path deepest;  // the chain's last folder
};

// Whatever the limit of open files, down to the smallest the program works with, and whatever
// the threads: the report is the same bytes as the walk alone with every descriptor it wants, and
// nothing is said of a folder it could not read. Below that smallest limit, one line says so.
TEST(ReportCommandE2e, TheSameReportUnderAnyLimitOfOpenFiles) {
    DeepAndWideTree tree;
    if (!tree.mounted) std::fprintf(stderr, "(no file system mounted inside the tree: that needs root)\n");
    for (const std::string mode : {"", "-l"}) {
        SCOPED_TRACE(mode.empty() ? "DOS mode" : "Linux mode");
        const auto run = [&](int jobs, long open_files, const fs::path& folder = {}, const std::string& dir = "") {
            RunOptions options;
            options.args = {"--jobs", std::to_string(jobs), "--report", "-", "--details",
                            dir.empty() ? tree.tree().string() : dir};
            if (!mode.empty()) options.args.insert(options.args.begin(), mode);
            options.working_dir = folder.empty() ? tree.out().string() : folder.string();
            options.open_files_limit = open_files;
            return run_program(options);
        };
        const RunResult alone = run(1, -1);
        ASSERT_EQ(alone.status, 0) << alone.err;
        ASSERT_GT(alone.out.size(), 50000u);
        for (const long open_files : {16L, 64L, 256L}) {
            for (const int jobs : {2, 16, 1024}) {
                SCOPED_TRACE("ulimit -n " + std::to_string(open_files) + ", --jobs " + std::to_string(jobs));
                const RunResult limited = run(jobs, open_files);
                EXPECT_EQ(limited.status, 0) << limited.err;
                EXPECT_EQ(limited.err, alone.err);
                EXPECT_TRUE(limited.out == alone.out) << "the reports differ";
            }
        }
        if (!mode.empty()) {
            // A DIR 300 folders deep, by its whole path and from inside it.
            const RunResult deep = run(1, -1, {}, tree.deepest.string());
            ASSERT_EQ(deep.status, 0) << deep.err;
            EXPECT_EQ(run(16, 16, {}, tree.deepest.string()).out, deep.out);
            EXPECT_EQ(run(16, 16, tree.deepest, ".").out, deep.out);
        }
        const RunResult too_few = run(2, 15);
        EXPECT_EQ(too_few.status, 1);
        EXPECT_EQ(too_few.out, "");
        EXPECT_EQ(too_few.err, "vantro: at least 16 open files are needed (ulimit -n is 15)\n");
    }
}

// What a full disk says of FILE: one that was there is left as it was, and a new one is not made.
constexpr struct {
    const char* name;
    const char* outcome;
} full_disk_outcomes[] = {{"old.lst", "it was left as it was"}, {"new.lst", "no file was made"}};

// A tmpfs too small for the report: the disk fills while it is written.
TEST(ReportCommandE2e, AFullDiskLeavesTheTargetAsItWasAndNoNewFile) {
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    MixedTree tree;
    const fs::path disk = tree.tree().parent_path() / "disk";
    fs::create_directory(disk);
    ASSERT_EQ(::mount("tmpfs", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k"), 0);
    for (int i = 0; i < 300; ++i) tree.file("wide/" + std::to_string(i), "x");
    write_file(disk / "old.lst", old_report);
    fs::permissions(disk / "old.lst", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Room for one page more than the old report: far less than the report's 13 KiB.
    write_file(disk / "filler", std::string(56 * 1024, 'f'));

    // The old file left as it was, or none made where none was.
    for (const auto& [name, outcome] : full_disk_outcomes) {
        const fs::path file = disk / name;
        const RunResult run = report({"--report", file.string(), "--details", tree.tree().string()}, tree.out().string());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "vantro: " + file.string() + ": the disk is full; " + outcome + "\n");
        EXPECT_EQ(read_file(disk / "old.lst"), old_report);
        EXPECT_EQ(names_in(disk), (std::vector<std::string>{"filler", "old.lst"}));
    }

    // With room, the new report takes the old one's place and its permission bits.
    fs::remove(disk / "filler");
    const RunResult written = report({"--report", (disk / "old.lst").string(), tree.tree().string()}, tree.out().string());
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_TRUE(read_file(disk / "old.lst").starts_with("     " + tree.dos()));
    EXPECT_EQ(fs::status(disk / "old.lst").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(names_in(disk), std::vector<std::string>{"old.lst"});
    ::umount2(disk.c_str(), MNT_DETACH);
}

// A file size limit (ulimit -f) is a full disk like any other, not a signal that ends the run.
TEST(ReportCommandE2e, AFileSizeLimitIsAFullDiskThatLeavesTheTargetAsItWas) {
    MixedTree tree;
    for (int i = 0; i < 300; ++i) tree.file("wide/" + std::to_string(i), "x");
    write_file(tree.out() / "old.lst", old_report);
    RunOptions limited;
    limited.working_dir = tree.out().string();
    limited.file_size_limit = 4096;
    for (const auto& [name, outcome] : full_disk_outcomes) {
        limited.args = {"--report", name, "--details", tree.tree().string()};
        const RunResult run = run_program(limited);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "vantro: " + std::string(name) + ": the disk is full (the file size limit was reached); " +
                               outcome + "\n");
        EXPECT_EQ(read_file(tree.out() / "old.lst"), old_report);
        EXPECT_EQ(names_in(tree.out()), std::vector<std::string>{"old.lst"});
    }

    limited.args = {"--report", "-", "--details", tree.tree().string()};
    limited.output_file = (tree.out() / "redirected").string();
    const RunResult to_output = run_program(limited);
    EXPECT_EQ(to_output.status, 1);
    EXPECT_EQ(to_output.err, "vantro: standard output: the disk is full (the file size limit was reached)\n");
}

}  // namespace
}  // namespace vantro::e2e
