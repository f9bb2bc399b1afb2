// Hostile input as a user or a script may give it: an argument far longer than any path, every
// byte value at the line editors, report names full of wildcards and separators, and scan texts
// full of ? and *. Each journey is the whole program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/pc/heap_control.h"
#include "scan/dir_table.h"
#include "tests/scenario/faults_support.h"
#include "tests/scenario/menu_screen.h"
#include "ui/screen.h"

namespace vantro::test_support {
namespace {

namespace key = ui::key;

// Every host path below `root`, so that a test can see that nothing was created anywhere.
std::set<std::string> everything_in(const std::filesystem::path& root) {
    std::set<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        paths.insert(entry.path().lexically_relative(root).string());
    return paths;
}

// Every byte value but Backspace, Enter and Esc, which steer the editor rather than type.
std::string every_typed_byte(bool descending) {
    std::string bytes;
    for (int i = 1; i <= 255; ++i) {
        const int b = descending ? 256 - i : i;
        if (b != key::backspace && b != key::enter && b != key::esc) bytes.push_back(static_cast<char>(b));
    }
    return bytes;
}

class FaultsInput : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* dir : {"ABC/X", "ABD", "AB", "XYZ/ABC"}) tree.dir(dir);
        tree.file("ABC/NOTE.TXT", "n");
        host.mount('D', tree.path());
    }

    std::vector<std::string> listed() const {
        std::vector<std::string> rows;
        for (int16_t i = 0; i < host.state.scan.listed_count; ++i) rows.emplace_back(host.state.scan.listed_row(i).name);
        return rows;
    }

    HeadlessHost host;
    FixtureDir tree;
};

TEST_F(FaultsInput, LongOrControlByteArgumentsAreRefusedAndEditedWithinTheirField) {
    std::string every_byte;
    for (int b = 1; b <= 255; ++b) every_byte.push_back(static_cast<char>(b));
    const std::string arguments[] = {
        every_byte,
        "D:\\" + std::string(297, 'A'),
        "D:\\*" + std::string(296, 'x'),
        std::string(300, '\\'),
        std::string(300, '?'),
        "D:\\" + [] {
            std::string s;
            while (s.size() < 297) s += "ABC\\";
            return s.substr(0, 297);
        }(),
    };
    for (const std::string& argument : arguments) {
        const auto refused = [&] {
            EXPECT_EQ(host.text_at(3, 15, 50), "Invalid drive and/or directory, or drive is empty.") << argument.substr(0, 8);
            EXPECT_LE(std::strlen(host.state.scan.scan_spec), 79u);
            expect_frame_sides(host, argument.substr(0, 8).c_str());
        };
        Script script;
        script.key(key::enter, refused).key('g');
        // The kept text in the editor shows what fits its row, every byte as a character: a
        // carriage return or line feed in it moves nothing.
        script.key(key::esc, [&] {
            EXPECT_EQ(host.text_at(26, 14, 54), argument.substr(0, 54)) << argument.substr(0, 8);
            EXPECT_EQ(host.text_at(2, 15, 78), std::string(78, ' ')) << argument.substr(0, 8);
            EXPECT_EQ(host.cursor_row(), 14);
            expect_frame_sides(host, argument.substr(0, 8).c_str());
        });
        script.key(key::enter, refused);
        script.key('q', [&] { EXPECT_EQ(highlighted_menu_row(host), 8); });
        EXPECT_EQ(run_script(host, script, {argument}), 1) << argument;
        EXPECT_FALSE(host.state.scan.made());
        EXPECT_EQ(platform::heap_blocks_in_use(), 0u);
    }
}

TEST_F(FaultsInput, EveryByteValueAtTheScanPromptBeepsOrTypesWithinItsField) {
    struct Case {
        bool descending;
        std::string kept;  // the 48 characters the field takes
    };
    std::string ascending_kept, descending_kept;
    for (int b = 32; b < 80; ++b) ascending_kept.push_back(static_cast<char>(b));
    for (int b = 127; b >= 80; --b) descending_kept.push_back(static_cast<char>(b));
    for (const Case& c : {Case{false, ascending_kept}, Case{true, descending_kept}}) {
        Script script;
        script.key('g').type(every_typed_byte(c.descending));
        script.key(key::enter, [&] {
            EXPECT_EQ(host.text_at(26, 14, 48), c.kept);
            EXPECT_EQ(host.beeps(), 252 - 48) << "one beep for each byte not typed";
            expect_frame_sides(host, "typed");
        });
        // Neither text names a drive that exists.
        script.key(key::enter, [&] { EXPECT_EQ(host.text_at(3, 15, 14), "Invalid drive "); });
        script.key('q');
        EXPECT_EQ(run_script(host, script), 1);
        host.clear_sound();
    }
}

TEST_F(FaultsInput, ReportNamesWithWildcardsSeparatorsOrEveryByteWriteNothingOutsideTheDrive) {
    struct Case {
        std::string name;
        const char* created;  // host path below the drive's folder, or null for "Can't open file"
    };
    const Case cases[] = {
        {"*.*", nullptr},
        {"????????.???", nullptr},
        {"A*.LST", nullptr},
        {"\\\\\\\\", nullptr},
        {"D:\\", nullptr},
        {"R.LST\\", nullptr},
        {"..", nullptr},
        {"/ETC/PASSWD", nullptr},
        {"NO\\SUCH\\R.LST", nullptr},
        {"Q:\\R.LST", nullptr},
        {"LONGNAMEX.LST", nullptr},
        {every_typed_byte(false).substr(28, 48), nullptr},
        {every_typed_byte(true).substr(128, 48), nullptr},
        // ".." never climbs above the drive's root, whichever separator is used.
        {"..\\..\\..\\UP.LST", "UP.LST"},
        {"../../DOWN.LST", "DOWN.LST"},
        {"abc/x\\in.lst", "ABC/X/IN.LST"},
    };
    Script script;
    script.key(key::esc);
    for (const Case& c : cases) {
        script.save_report('y', c.name);
        script.key(key::enter, [&] {
            if (c.created == nullptr) {
                EXPECT_EQ(host.text_at(3, 17, 36), "Can't open file. Operation canceled.") << c.name;
            } else {
                EXPECT_EQ(host.text_at(38, 17, 5), "Done.") << c.name;
            }
        });
    }
    script.key('q');
    const auto before = everything_in(tree.path());
    EXPECT_EQ(run_script(host, script, {"D:\\"}), 1);

    std::set<std::string> expected = before;
    for (const Case& c : cases)
        if (c.created != nullptr) expected.insert(c.created);
    EXPECT_EQ(everything_in(tree.path()), expected);
    for (const char* outside : {"UP.LST", "DOWN.LST"}) EXPECT_FALSE(std::filesystem::exists(tree.path().parent_path() / outside));
}

TEST_F(FaultsInput, AReportNamedAfterAPipeOrALinkNeitherWaitsNorWritesThroughIt) {
    ASSERT_EQ(mkfifo((tree / "PIPE.LST").c_str(), 0644), 0);
    FixtureDir elsewhere;
    const auto target = elsewhere.file("KEEP.TXT", "keep me");
    std::filesystem::create_symlink(target, tree / "LINK.LST");
    const auto cant_open = [&] { EXPECT_EQ(host.text_at(3, 17, 36), "Can't open file. Operation canceled."); };
    Script script;
    script.key(key::esc);
    // A pipe is no file to overwrite, and no file to write either.
    script.save_report('n', "PIPE.LST").key(key::enter, cant_open);
    // The link's target exists, so the question comes; the link itself is never written through.
    script.save_report('n', "LINK.LST");
    script.key('y', [&] { EXPECT_EQ(host.text_at(3, 16, 38), "File already exists. Overwrite? (Y/N) "); });
    script.key(key::enter, cant_open).key('q');
    EXPECT_EQ(run_script(host, script, {"D:\\"}), 1);
    EXPECT_EQ(read_host_file(target), "keep me");
    EXPECT_TRUE(std::filesystem::is_symlink(tree / "LINK.LST"));
}

TEST_F(FaultsInput, HostNamesWithSeparatorsWildcardsOrControlBytesAreReachedByTheirAliases) {
    FixtureDir odd;
    odd.file("a\\b*?:\n\x1B[2J/*.*", "star\r\n");
    odd.file("a\\b*?:\n\x1B[2J/\x1B]0;x\x07", "title\r\n");
    host.mount('D', odd.path());
    Script script;
    script.key(key::down, [&] { EXPECT_EQ(host.text_at(2, 9, 13), " D:\\A_B___~1\\"); });
    script.key(key::enter);
    // The underscore sorts before the tilde.
    script.key(key::enter, [&] {
        EXPECT_EQ(host.text_at(38, 8, 12), "__0_X_~1    ");
        EXPECT_EQ(host.text_at(38, 9, 12), "_~1     ._  ");
    });
    script.key(key::esc, [&] {
        EXPECT_EQ(host.text_at(2, 3, 6), "title ");
        EXPECT_NE(host.row_text(1).find("D:\\A_B___~1\\__0_X_~1"), std::string::npos);
    });
    script.keys({key::down, key::enter});
    script.key(key::esc, [&] { EXPECT_EQ(host.text_at(2, 3, 5), "star "); });
    script.keys({key::esc, key::esc, 'q'});
    EXPECT_EQ(run_script(host, script, {"D:\\"}), 1);
}

TEST_F(FaultsInput, ScanTextsFullOfWildcardsKeepWhatTheyMatch) {
    // Sorted as path texts: the backslash comes after the capitals.
    const std::vector<std::string> all_but_root = {"D:\\ABC\\", "D:\\ABC\\X\\", "D:\\ABD\\", "D:\\AB\\",
                                                   "D:\\XYZ\\", "D:\\XYZ\\ABC\\"};
    std::vector<std::string> all = all_but_root;
    all.insert(all.begin(), "D:\\");
    struct Case {
        std::string answer;  // typed at the prompt
        std::vector<std::string> kept;  // empty with refused: the text is invalid
        bool refused;
    };
    const Case cases[] = {
        {"d:\\?*?*?*?*", all_but_root, false},
        {"d:\\???\\*", {"D:\\ABC\\", "D:\\ABC\\X\\", "D:\\ABD\\", "D:\\XYZ\\", "D:\\XYZ\\ABC\\"}, false},
        {"d:\\*\\*\\*\\*\\*\\*\\*\\*\\*\\*\\*\\*\\*\\*\\*\\*\\*\\*\\*\\*\\*\\*", all, false},
        {"d:\\?\\?\\?\\?\\?\\?\\?\\?\\?\\?\\?\\?\\?\\?\\?\\?\\?\\?\\?\\?\\?*", {}, false},
        {"d:\\a?c\\?", {"D:\\ABC\\X\\"}, false},
        {"*?*?*?*?", all, false},
        {"??????????????????????????????????????????????", {}, true},
        {"?:\\*", {}, true},
    };
    for (const Case& c : cases) {
        ASSERT_LE(c.answer.size(), 48u) << c.answer;
        // Each run starts with an empty answer.
        Script script;
        script.key('g').type(c.answer).key(key::enter, [&] { expect_frame_sides(host, c.answer.c_str()); });
        script.key(key::esc, [&] {
            if (c.refused) {
                EXPECT_EQ(host.text_at(3, 15, 14), "Invalid drive ") << c.answer;
            } else {
                EXPECT_EQ(listed(), c.kept) << c.answer;
                expect_frame_sides(host, c.answer.c_str());
            }
        });
        script.key('q');
        EXPECT_EQ(run_script(host, script), 1) << c.answer;
    }
}

}  // namespace
}  // namespace vantro::test_support
