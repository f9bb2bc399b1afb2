// The JSON tree export as a whole process: read back by Python's json module and held against an
// independent count of the tree, names that JSON must escape or cannot hold as they are, hard
// links, a sparse file and a folder that cannot be read; and opened by the other tools that read
// the format, where they are installed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "journey_support.h"
#include "tests/scenario/lfn_support.h"
#include "tests/support/pty/program_run.h"

namespace vantro::e2e {
namespace {

namespace fs = std::filesystem;

// The export read by Python's json module, one line a folder or a file, every field tab-separated
// and each path as the hex of its UTF-8 (the JSON's names joined below the root's):
//   D path own_files own_asize read_error entries its_asize its_dsize
//   F path asize dsize mtime ino nlink hlnkc notreg
constexpr const char* json_reader = R"(import json, sys
data = json.load(open(sys.argv[1], encoding='utf-8'))
assert data[0] == 1 and data[1] == 2, data[:2]
assert isinstance(data[2]['progname'], str) and isinstance(data[2]['timestamp'], int)
def hexed(path): return path.encode('utf-8').hex()
def folder(node, path):
    me = node[0]
    files = [e for e in node[1:] if isinstance(e, dict)]
    print('D', hexed(path), len(files), sum(f.get('asize', 0) for f in files),
          int(me.get('read_error', False)), len(node) - 1, me.get('asize', 0), me.get('dsize', 0),
          me.get('mtime', -1), sep='\t')
    for f in files:
        print('F', hexed(path + f['name']), f.get('asize', 0), f.get('dsize', 0), f.get('mtime', -1), f.get('ino', 0),
              f.get('nlink', 1), int(f.get('hlnkc', False)), int(f.get('notreg', False)), sep='\t')
    for sub in node[1:]:
        if isinstance(sub, list): folder(sub, path + sub[0]['name'] + '/')
root = data[3]
folder(root, root[0]['name'].rstrip('/') + '/')
)";

bool installed(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

std::string from_hex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

struct ReadBack {
    std::map<std::string, std::vector<std::string>> folders;  // by path: the fields after it
    std::map<std::string, std::vector<std::string>> files;
};

ReadBack read_back(const fs::path& json, const fs::path& scratch) {
    const fs::path script = scratch / "read_json.py";
    std::ofstream(script) << json_reader;
    std::istringstream lines(output_of("python3 '" + script.string() + "' '" + json.string() + "'"));
    ReadBack back;
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '\t');) fields.push_back(field);
        if (fields.size() < 2) continue;
        auto& into = fields[0] == "D" ? back.folders : back.files;
        into[from_hex(fields[1])] = std::vector<std::string>(fields.begin() + 2, fields.end());
    }
    return back;
}

RunResult export_json(const HostTree& tree, const std::string& out_name, bool as_ordinary_user = false) {
    RunOptions options;
    options.args = {"-l", "--report", (tree.out() / out_name).string(), "--format", "json", "--details",
                    tree.tree().string()};
    options.as_ordinary_user = as_ordinary_user;
    return run_program(options);
}

// Host names and the text the export gives them: JSON's escapes undone by the reader, and each
// byte of no valid UTF-8 (a stray byte, a surrogate, an overlong form) as U+FFFD.
const std::pair<std::string, std::string> odd_names[] = {
    {"quote\"d", "quote\"d"},
    {"back\\slash", "back\\slash"},
    {"ctl\x01\x1f", "ctl\x01\x1f"},
    {"new\nline\ttab", "new\nline\ttab"},
    {"caf\xc3\xa9 \xe6\x97\xa5\xf0\x9f\x98\x80", "caf\xc3\xa9 \xe6\x97\xa5\xf0\x9f\x98\x80"},
    {"bad\xff", "bad\xef\xbf\xbd"},
    {"sur\xed\xa0\x80", "sur\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
    {"over\xc0\xaf", "over\xef\xbf\xbd\xef\xbf\xbd"},
    {"cut\xe6\x97", "cut\xef\xbf\xbd\xef\xbf\xbd"},
};

std::string exported_name(const std::string& host) {
    for (const auto& [name, text] : odd_names)
        if (name == host) return text;
    return host;
}

// A host path as the export names it, component by component.
std::string exported_path(const std::string& path) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t slash; (slash = path.find('/', from)) != std::string::npos; from = slash + 1)
        out += exported_name(path.substr(from, slash - from)) + "/";
    return out + exported_name(path.substr(from));
}

constexpr const char* fixed_mtime = "1007079300";  // HostTree's files: 2001-11-30 00:15 UTC

TEST(LinuxJsonE2e, EveryFolderAndFileAsAnIndependentCountHasThem) {
    HostTree tree;
    for (const auto& [name, text] : odd_names) {
        tree.file("files/" + name, "odd");
        tree.file(name + "/inner", "in");
    }
    tree.file("links/one", "shared by two names");
    ASSERT_EQ(::link((tree.tree() / "links/one").c_str(), (tree.tree() / "links/two").c_str()), 0);
    ASSERT_EQ(::symlink("one", (tree.tree() / "links/soft").c_str()), 0);
    ASSERT_EQ(::mkfifo((tree.tree() / "links/fifo").c_str(), 0644), 0);
    tree.folder("deep/er");
    { std::ofstream(tree.tree() / "deep/er/sparse.img") << ""; }
    fs::resize_file(tree.tree() / "deep/er/sparse.img", int64_t{3} << 30);
    tree.folder("empty");

    const RunResult run = export_json(tree, "tree.json");
    ASSERT_EQ(run.status, 0) << run.err;
    const ReadBack back = read_back(tree.out() / "tree.json", tree.out());

    const std::string root = fs::canonical(tree.tree()).string() + "/";
    const test_support::TreeCount count = test_support::count_tree(root);
    ASSERT_EQ(back.folders.size(), count.size());
    for (const auto& [path, figures] : count) {
        const auto found = back.folders.find(exported_path(path));
        ASSERT_NE(found, back.folders.end()) << testing::PrintToString(path);
        EXPECT_EQ(found->second[0], std::to_string(figures.files)) << path;
        EXPECT_EQ(found->second[1], std::to_string(figures.bytes)) << path;
        EXPECT_EQ(found->second[2], "0") << path;
        struct stat own {};
        ASSERT_EQ(::lstat(path.c_str(), &own), 0);
        EXPECT_EQ(found->second[4], std::to_string(own.st_size)) << path;
        EXPECT_EQ(found->second[5], std::to_string(own.st_blocks * 512)) << path;
        EXPECT_EQ(found->second[6], std::to_string(own.st_mtim.tv_sec)) << path;
    }
    for (const auto& [name, text] : odd_names) {
        const auto file = back.files.find(root + "files/" + text);
        ASSERT_NE(file, back.files.end()) << text;
        EXPECT_EQ(file->second[0], "3");
        EXPECT_EQ(file->second[2], fixed_mtime);
    }

    struct stat shared {};
    ASSERT_EQ(::lstat((tree.tree() / "links/one").c_str(), &shared), 0);
    for (const char* name : {"links/one", "links/two"}) {
        const std::vector<std::string>& link = back.files.at(root + name);
        EXPECT_EQ(link[3], std::to_string(shared.st_ino)) << name;
        EXPECT_EQ(link[4], "2") << name;
        EXPECT_EQ(link[5], "1") << name;
        EXPECT_EQ(link[6], "0") << name;
    }
    EXPECT_EQ(back.files.at(root + "links/soft")[6], "1");
    EXPECT_EQ(back.files.at(root + "links/fifo")[6], "1");
    EXPECT_EQ(back.files.at(root + "links/soft")[3], "0");  // one name: no ino
    const std::vector<std::string>& sparse = back.files.at(root + "deep/er/sparse.img");
    EXPECT_EQ(sparse[0], std::to_string(int64_t{3} << 30));
    EXPECT_LT(std::stoll(sparse[1]), 1 << 20);
}

TEST(LinuxJsonE2e, AFolderThatCannotBeReadIsMarkedAndEmpty) {
    if (::geteuid() == 0 && !others_can_run_the_program())
        GTEST_SKIP() << "the user nobody cannot reach " << VANTRO_BINARY;
    HostTree tree;
    make_open_and_shut(tree);
    const RunResult run = export_json(tree, "shut.json", true);
    fs::permissions(tree.tree() / "shut", fs::perms::owner_all);
    ASSERT_EQ(run.status, 0) << run.err;
    const ReadBack back = read_back(tree.out() / "shut.json", tree.out());
    const std::string root = fs::canonical(tree.tree()).string() + "/";
    ASSERT_EQ(back.folders.size(), 3U);
    // Files, their bytes, read_error and entries: the folders' own sizes depend on the file system.
    const auto counts = [&](const char* folder) {
        const std::vector<std::string>& fields = back.folders.at(root + folder);
        return std::vector<std::string>(fields.begin(), fields.begin() + 4);
    };
    EXPECT_EQ(counts("shut/"), (std::vector<std::string>{"0", "0", "1", "0"}));
    EXPECT_EQ(counts("open/"), (std::vector<std::string>{"1", "1", "0", "1"}));
}

// gdu's figures of the export and of its own scan, and ncdu's export of the export read back as
// the same tree. Hard links share a folder: which of two folders gdu's own parallel scan counts
// a shared file in is its own choice.
TEST(LinuxJsonE2e, OtherToolsReadTheExportAsTheirOwnScan) {
    const bool gdu = installed("gdu"), ncdu = installed("ncdu");
    if (!gdu && !ncdu) GTEST_SKIP() << "neither gdu nor ncdu is installed";
    HostTree tree;
    tree.file("quote\"d/a", "12345");
    tree.file("caf\xc3\xa9/b", std::string(9000, 'b'));
    tree.file("links/one", "shared");
    ASSERT_EQ(::link((tree.tree() / "links/one").c_str(), (tree.tree() / "links/two").c_str()), 0);
    ASSERT_EQ(::symlink("one", (tree.tree() / "links/soft").c_str()), 0);
    tree.file("deep/er/est/c", "c");
    { std::ofstream(tree.tree() / "sparse.img") << ""; }
    fs::resize_file(tree.tree() / "sparse.img", int64_t{1} << 30);
    const RunResult run = export_json(tree, "tools.json");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string file = "'" + (tree.out() / "tools.json").string() + "'";
    const std::string dir = "'" + tree.tree().string() + "'";

    if (gdu) {
        for (const char* units : {"-a", ""}) {
            const std::string flags = std::string(" -n --no-prefix ") + units;
            const std::string own = output_of("gdu" + flags + " -p " + dir + " 2>&1");
            EXPECT_FALSE(own.empty());
            EXPECT_EQ(output_of("gdu -f " + file + flags + " 2>&1"), own) << units;
        }
    }
    if (ncdu) {
        const fs::path again = tree.out() / "again.json";
        ASSERT_EQ(std::system(("ncdu -f " + file + " -o '" + again.string() + "' 2>/dev/null").c_str()), 0);
        ReadBack ours = read_back(tree.out() / "tools.json", tree.out());
        ReadBack theirs = read_back(again, tree.out());
        // A reader that failed on either file prints nothing: two empty read-backs would agree.
        ASSERT_FALSE(ours.folders.empty());
        ASSERT_FALSE(theirs.folders.empty());
        for (ReadBack* back : {&ours, &theirs})
            for (auto& [path, fields] : back->folders) fields.pop_back();  // ncdu keeps no mtime without -e
        EXPECT_EQ(ours.folders, theirs.folders);
        ASSERT_EQ(ours.files.size(), theirs.files.size());
        for (const auto& [path, fields] : ours.files)
            EXPECT_EQ(theirs.files.at(path)[0], fields[0]) << path;  // ncdu keeps no mtime without -e
    }
}

}  // namespace
}  // namespace vantro::e2e
