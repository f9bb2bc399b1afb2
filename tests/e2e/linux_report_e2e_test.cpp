// Linux mode's report as a whole process: the same bytes from Save Report To File and from
// --report, every folder's files and bytes as an independent count of the tree gives them, and
// host names that can never break a line or act on a terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "journey_support.h"
#include "tests/support/deep_chain.h"
#include "tests/support/pty/program_run.h"
#include "tests/support/pty/pty_session.h"

namespace vantro::e2e {
namespace {

namespace fs = std::filesystem;

// Names a DOS program never met: UTF-8 of one and two columns, a control byte, a newline, a
// backslash, invalid UTF-8, invisible, private-use and unassigned characters, case twins, a
// leading dot, and a file of more than 4 GiB (sparse).
struct HostileTree : HostTree {
    HostileTree() {
        file("caf\xc3\xa9.txt", "accent");
        file("\xe6\x97\xa5\xe6\x9c\xac/\xe8\xaa\x9e.txt", std::string(3000, 'j'));
        file("ctl\x01name", "c");
        file("new\nline/inner", "nl");
        file("back\\slash", "bs");
        file("bad\xff\xfe/x", "invalid");
        file("soft\xc2\xad" "hy\xef\xbf\xbe/pua\xee\x80\x80", "unseen");
        file("README", "upper");
        file("readme", "lower");
        file(".hidden/.dot", "dot");
        folder("empty");
        const fs::path big = tree() / "big.img";
        { std::ofstream(big, std::ios::binary) << ""; }
        fs::resize_file(big, (int64_t{5} << 30) + 7);
    }
};

RunResult report(const std::vector<std::string>& args, const std::string& working_dir) {
    RunOptions options;
    options.args = args;
    options.working_dir = working_dir;
    return run_program(options);
}

// A report's text read back: each `\xNN` and `\\` of a name undone.
std::string unescaped(const std::string& text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            bytes += '\\';
            ++i;
        } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            bytes += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

struct Counts {
    int64_t files = 0;
    int64_t bytes = 0;
    bool operator==(const Counts&) const = default;
};

std::string without_commas(const std::string& number) {
    std::string digits;
    for (char c : number)
        if (c != ',') digits += c;
    return digits;
}

// The directory rows of a report without details: path (as written) to its counts. A row is
// five blanks, the four figures, a blank, the marker column, a blank and the escaped path.
std::map<std::string, Counts> report_rows(const std::string& report) {
    std::map<std::string, Counts> rows;
    std::istringstream lines(report);
    std::string line;
    for (int number = 0; std::getline(lines, line); ++number) {
        if (number < 3) continue;  // the totals, the empty line, the column header
        std::istringstream numbers(line);
        std::string files, bytes, total, below;
        numbers >> files >> bytes >> total >> below;
        const auto path_at = static_cast<std::size_t>(numbers.tellg()) + 3;
        rows[unescaped(line.substr(path_at))] = {std::stoll(without_commas(files)), std::stoll(without_commas(bytes))};
    }
    return rows;
}

// What find counts in the same tree: every folder, and each entry that is no folder as a file of
// its folder with its own size (a link's own).
std::map<std::string, Counts> find_counts(const fs::path& tree) {
    const std::string command = "find '" + tree.string() + "' -printf '%y %s %h/\\0%p/\\0'";
    std::map<std::string, Counts> counts;
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string all;
    for (int c; (c = std::fgetc(pipe)) != EOF;) all += static_cast<char>(c);
    ::pclose(pipe);
    std::istringstream fields(all);
    for (std::string head, path; std::getline(fields, head, '\0') && std::getline(fields, path, '\0');) {
        const std::size_t space = head.find(' ');
        const std::size_t second = head.find(' ', space + 1);
        const char type = head[0];
        const int64_t size = std::stoll(head.substr(space + 1, second - space - 1));
        const std::string folder = head.substr(second + 1);
        if (type == 'd') {
            counts[path];
            continue;
        }
        counts[folder].files += 1;
        counts[folder].bytes += size;
    }
    return counts;
}

TEST(LinuxReportE2e, SaveReportToFileAndReportWriteTheSameBytes) {
    HostileTree tree;
    const SavedReports saved = save_both_in_the_screen(tree, tree.tree().string(), true);
    ASSERT_FALSE(saved.brief.empty());
    ASSERT_GT(saved.detailed.size(), saved.brief.size());

    const RunResult brief = report({"-l", "--report", "-", tree.tree().string()}, tree.out().string());
    EXPECT_EQ(brief.status, 0) << brief.err;
    EXPECT_EQ(brief.err, "");
    EXPECT_EQ(brief.out, saved.brief);
    const RunResult detailed = report({"--details", tree.tree().string(), "--report=-", "--linux"}, tree.out().string());
    EXPECT_EQ(detailed.status, 0) << detailed.err;
    EXPECT_EQ(detailed.out, saved.detailed);

    // One row a line, LF alone, no byte that could act on a terminal.
    for (const char c : saved.detailed) {
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte == '\n' || byte >= 0x20) << static_cast<int>(byte);
        EXPECT_NE(byte, 0x7F);
    }
    EXPECT_EQ(saved.detailed.find('\r'), std::string::npos);
    EXPECT_NE(saved.detailed.find("ctl\\x01name"), std::string::npos);
    EXPECT_NE(saved.detailed.find("new\\x0aline/"), std::string::npos);
    EXPECT_NE(saved.detailed.find("back\\\\slash"), std::string::npos);
    EXPECT_NE(saved.detailed.find("bad\\xff\\xfe/"), std::string::npos);
    EXPECT_NE(saved.detailed.find("soft\\xc2\\xadhy\\xef\\xbf\\xbe/"), std::string::npos);
    EXPECT_NE(saved.detailed.find("pua\\xee\\x80\\x80\n"), std::string::npos);
    EXPECT_NE(saved.detailed.find("caf\xc3\xa9.txt"), std::string::npos);
    EXPECT_NE(saved.detailed.find("5,368,709,127"), std::string::npos) << "the 5 GiB file, exact";
}

TEST(LinuxReportE2e, EveryFolderCountsWhatFindCounts) {
    HostileTree tree;
    // Folders a DOS program could not hold or reach: more than 2,048 of them, and a chain
    // whose path passes what the host takes in one piece.
    for (int i = 0; i < 2100; ++i) tree.file("many/d" + std::to_string(i) + "/f", std::to_string(i));
    tree.folder("chain");
    const std::string chain = test_support::make_chain((tree.tree() / "chain/").string(), 300, "level-of-the-chain", 7);
    ASSERT_GT(chain.size(), std::size_t{PATH_MAX});

    const RunResult run = report({"-l", "--report", "-", tree.tree().string()}, tree.out().string());
    EXPECT_EQ(run.status, 0) << run.err;
    const auto rows = report_rows(run.out);
    EXPECT_EQ(rows, find_counts(tree.tree()));
    ASSERT_TRUE(rows.contains(chain));
    EXPECT_EQ(rows.at(chain), (Counts{1, 7}));
    EXPECT_GT(rows.size(), std::size_t{2400});
    test_support::remove_below(::open((tree.tree() / "chain").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// The figures first, each column as wide as its widest value; the paths and names last, never
// padded, however long the longest of them is.
TEST(LinuxReportE2e, TheFiguresComeFirstInColumnsAsWideAsTheirWidestAndThePathLast) {
    HostTree tree;
    tree.file("a/x.txt", "hello");
    tree.file("a/longer name.txt", std::string(1234567, 'n'));
    tree.file("\xe6\x97\xa5\xe6\x9c\xac/\xc3\xa9", "12345678901");
    const std::string longer = std::string(200, 'L') + "/" + std::string(200, 'M') + "/";
    tree.file(longer + "f", "");
    const RunResult run = report({"-l", "--report", "-", "--details", "."}, tree.tree().string());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string root = fs::canonical(tree.tree()).string() + "/";
    const std::string expected =
        "     " + root + "  Dirs: 5  Files: 4  Bytes: 1,234,583.\n\n" +
        "     Files      Size     Total Files below   Dir Name\n" +
        "         0         0 1,234,583           4   " + root + "\n" +
        "         0         0         0           1   " + root + std::string(200, 'L') + "/\n" +
        "         1         0         0           1   " + root + longer + "\n\n" +
        "        0 2001-11-30 00:15 f\n\n" +
        "         2 1,234,572 1,234,572           2   " + root + "a/\n\n" +
        "        1,234,567 2001-11-30 00:15 longer name.txt\n" +
        "                5 2001-11-30 00:15 x.txt\n\n" +
        "         1        11        11           1   " + root + "\xe6\x97\xa5\xe6\x9c\xac/\n\n" +
        "        11 2001-11-30 00:15 \xc3\xa9\n\n";
    EXPECT_EQ(run.out, expected);
}

TEST(LinuxReportE2e, AFolderThatCannotBeReadIsMarkedAndCounted) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs to run the program as another user";
    if (!others_can_run_the_program()) GTEST_SKIP() << "the user nobody cannot reach " << VANTRO_BINARY;
    HostTree tree;
    make_open_and_shut(tree);
    RunOptions options;
    options.args = {"-l", "--report", "-", tree.tree().string()};
    options.as_ordinary_user = true;
    const RunResult run = run_program(options);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Dirs: 3 (1 unreadable)"), std::string::npos) << run.out;
    const std::string shut_row = "\n         0    0     0           0 ! " + (tree.tree() / "shut").string() + "/\n";
    EXPECT_NE(run.out.find(shut_row), std::string::npos) << run.out;
}

// du -B1 -s of `folder` less the blocks of the folders themselves, which du counts and the report
// does not: the blocks of the files below it, each inode once.
int64_t du_of_files(const fs::path& folder) {
    const std::string du = output_of("du -B1 -s '" + folder.string() + "'");
    int64_t folders = 0;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0) folders += static_cast<int64_t>(st.st_blocks) * 512;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_directory() && !entry.is_symlink() && ::lstat(entry.path().c_str(), &st) == 0)
            folders += static_cast<int64_t>(st.st_blocks) * 512;
    return std::stoll(du) - folders;
}

// A figure of the report as it prints it.
int64_t figure_of(const std::string& text) {
    std::string digits;
    for (const char c : text)
        if (c >= '0' && c <= '9') digits += c;
    return std::stoll(digits);
}

// The words of the line that ends with `end`, before it; none when no line does.
std::vector<std::string> words_before(const std::string& text, const std::string& end) {
    std::vector<std::string> words;
    const std::size_t at = text.find(end + "\n");
    if (at == std::string::npos) return words;
    const std::size_t from = text.rfind('\n', at) + 1;
    std::istringstream line(text.substr(from, at - from));
    for (std::string word; line >> word;) words.push_back(word);
    return words;
}

// --disk-usage of a tree whose hard links all lie inside it gives what du -B1 gives for its files:
// a sparse file by its blocks, a small file a whole block, each file of several names once; a
// folder's Total is its files' blocks below it; --details' sizes are each file's blocks.
TEST(LinuxReportE2e, DiskUsageIsWhatDuCountsForTheFiles) {
    HostTree tree;
    tree.file("a/small", "x");
    tree.file("a/data", std::string(100'000, 'd'));
    tree.file("a/empty", "");
    tree.file("b/c/deep", std::string(50'000, 'e'));
    tree.file("b/sparse", "");
    {
        const int fd = ::open((tree.tree() / "b/sparse").c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, "s", 1, 40'000'000), 1);
        ::close(fd);
    }
    fs::create_hard_link(tree.tree() / "a/data", tree.tree() / "b/c/data again");
    fs::create_hard_link(tree.tree() / "b/c/deep", tree.tree() / "b/deep too");
    fs::create_symlink("a/data", tree.tree() / "link");
    const RunResult run = report({"-l", "--report", "-", "--details", "--disk-usage", "."}, tree.tree().string());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::size_t at = run.out.find("Disk usage: ");
    ASSERT_NE(at, std::string::npos) << run.out;
    EXPECT_EQ(figure_of(run.out.substr(at, run.out.find('\n', at) - at)), du_of_files(tree.tree()));
    // a/ holds the first names of its files: its Total, the last figure but one, is du's of a/.
    const std::vector<std::string> a_row = words_before(run.out, "   " + fs::canonical(tree.tree()).string() + "/a/");
    ASSERT_EQ(a_row.size(), 4u) << run.out;
    EXPECT_EQ(figure_of(a_row[2]), du_of_files(tree.tree() / "a"));
    // The sparse file's row: its blocks, far fewer than its 40,000,001 bytes.
    struct stat st {};
    ASSERT_EQ(::lstat((tree.tree() / "b/sparse").c_str(), &st), 0);
    const std::vector<std::string> sparse_row = words_before(run.out, " sparse");
    ASSERT_EQ(sparse_row.size(), 3u) << run.out;
    EXPECT_EQ(figure_of(sparse_row[0]), static_cast<int64_t>(st.st_blocks) * 512);
    EXPECT_EQ(run.out.find("40,000,001"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace vantro::e2e
