// Whole journeys inside tmux: the keys arrive as a real terminal's own sequences.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tmux_session.h"

namespace vantro::e2e {
namespace {

namespace fs = std::filesystem;

// A small tree under /tmp whose folder name is a valid DOS name, so its DOS path is predictable.
class JourneyTree {
public:
    JourneyTree() {
        char templ[] = "/tmp/vtXXXXXX";
        if (mkdtemp(templ) == nullptr) throw std::runtime_error("mkdtemp");
        root_ = templ;
        fs::create_directories(root_ / "alpha");
        fs::create_directories(root_ / "beta");
        write("alpha/notes.txt", "first line\r\nsecond line\r\n");
        write("alpha/readme", "0123456789");
        write("top.dat", std::string(1234, 'x'));
        fs::create_directories(root_ / "out");
    }
    ~JourneyTree() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const fs::path& root() const { return root_; }
    std::string dos_root() const {
        std::string name = root_.filename().string();
        for (auto& c : name) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        return "C:\\TMP\\" + name + "\\";
    }
    std::string command(const std::string& args) const {
        return "cd '" + (root_ / "out").string() + "' && env TZ=UTC LC_ALL=C " VANTRO_BINARY " " + args;
    }

private:
    void write(const std::string& relative, const std::string& content) {
        std::ofstream(root_ / relative, std::ios::binary) << content;
    }
    fs::path root_;
};

class TmuxJourney : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    }
};

TEST_F(TmuxJourney, ScanBrowseViewHelpSaveAndQuit) {
    JourneyTree tree;
    TmuxSession tmux(tree.command(tree.root().string()));

    // The scan from the command line ends in the directory list.
    ASSERT_TRUE(tmux.wait_for_text("Dirs: 4  Files: 3  Bytes: 1,269."));
    ASSERT_TRUE(tmux.wait_for_text("Dir Name"));
    const auto list = tmux.capture();
    EXPECT_TRUE(screen_has(list, tree.dos_root() + "ALPHA\\"));
    EXPECT_TRUE(screen_has(list, "ESC: Quit"));

    // Every key of the list browser, then the file list of ALPHA.
    tmux.send_keys({"PgDn", "End", "Home", "C-Left", "C-Home", "Left", "Right", "Up", "Down"});
    tmux.send_keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for_text("ESC: Quit  ENTER: View File"));
    EXPECT_TRUE(tmux.wait_for_text("NOTES   .TXT"));
    EXPECT_TRUE(tmux.wait_for_text("README"));

    // The viewer, its help, and Esc one level at a time.
    tmux.send_keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for_text("second line"));
    EXPECT_TRUE(tmux.wait_for_text("ESC: Quit  F1: Help"));
    tmux.send_keys({"F1"});
    ASSERT_TRUE(tmux.wait_for_text("File View Help"));
    tmux.send_keys({"Escape"});
    ASSERT_TRUE(tmux.wait_until([](const auto& rows) { return !screen_has(rows, "File View Help"); }));
    EXPECT_TRUE(screen_has(tmux.capture(), "second line"));
    tmux.send_keys({"Escape"});
    ASSERT_TRUE(tmux.wait_until([](const auto& rows) { return !screen_has(rows, "second line"); }));
    EXPECT_TRUE(screen_has(tmux.capture(), "ESC: Quit  ENTER: View File"));
    tmux.send_keys({"Escape"});
    ASSERT_TRUE(tmux.wait_until([](const auto& rows) { return !screen_has(rows, "ESC: Quit  ENTER: View File"); }));
    tmux.send_keys({"Escape"});
    ASSERT_TRUE(tmux.wait_for_text("Save Report To File"));
    EXPECT_FALSE(screen_has(tmux.capture(), "Dir Name"));

    // Help and back.
    tmux.send_keys({"h"});
    ASSERT_TRUE(tmux.wait_for_text("VANTRO reports, for a specified drive"));
    tmux.send_keys({"F1"});
    ASSERT_TRUE(tmux.wait_until([](const auto& rows) { return !screen_has(rows, "VANTRO reports"); }));

    // The report with details, the name ended by Shift-Tab.
    tmux.send_keys({"s"});
    ASSERT_TRUE(tmux.wait_for_text("Include each file's name, size, date & time? (Y/N)"));
    tmux.send_keys({"Escape", "y"});
    ASSERT_TRUE(tmux.wait_for_text("Enter file name (ESC: Cancel): VANTRO.LST"));
    tmux.send_keys({"BTab"});
    ASSERT_TRUE(tmux.wait_for_text("Done."));
    tmux.send_keys({"Space"});
    ASSERT_TRUE(tmux.wait_until([](const auto& rows) { return !screen_has(rows, "Done."); }));
    std::ifstream report(tree.root() / "out" / "VANTRO.LST", std::ios::binary);
    std::stringstream content;
    content << report.rdbuf();
    EXPECT_EQ(content.str().rfind("     " + tree.dos_root() + "  Dirs: 4  Files: 3  Bytes: 1,269.\r\n\r\n", 0), 0u)
        << content.str();
    EXPECT_NE(content.str().find("        NOTES   .TXT         25"), std::string::npos) << content.str();

    tmux.send_keys({"q"});
    int status = -1;
    ASSERT_TRUE(tmux.wait_exit(status));
    EXPECT_EQ(status, 1);
}

TEST_F(TmuxJourney, EditorKeysUnknownSequencesAndResize) {
    JourneyTree tree;
    TmuxSession tmux(tree.command(""));
    ASSERT_TRUE(tmux.wait_for_text("Get New Drive, Directory"));

    // An unknown sequence only beeps: the menu stays, and so does the program.
    tmux.send_text("\x1b[99~");
    tmux.send_keys({"Down"});
    ASSERT_TRUE(tmux.wait_for_text("View Report"));

    // Shrink below 80 x 25 and back: the page comes back whole.
    tmux.resize(60, 20);
    tmux.resize(80, 25);
    ASSERT_TRUE(tmux.wait_until([](const auto& rows) {
        return rows.size() >= 25 && screen_has(rows, "VANTRO V1.3") && screen_has(rows, "Quit Program");
    }));

    // The line editor: a pasted burst, cursor keys, Ins, Del and Backspace.
    tmux.send_keys({"g"});
    ASSERT_TRUE(tmux.wait_for_text("Enter drive:\\dir(opt):"));
    tmux.send_keys({"End", "Home", "Ins", "Del", "BSpace", "Left", "Right"});
    tmux.send_text("c:\\no_such_dir");
    tmux.send_keys({"Enter"});
    ASSERT_TRUE(tmux.wait_for_text("Invalid drive and/or directory, or drive is empty."));
    tmux.send_keys({"Space"});
    ASSERT_TRUE(tmux.wait_until([](const auto& rows) { return !screen_has(rows, "Invalid drive"); }));

    // The guard before any scan.
    tmux.send_keys({"v"});
    ASSERT_TRUE(tmux.wait_for_text("Must get drive, directory before using this option."));
    tmux.send_keys({"Space", "q"});
    int status = -1;
    ASSERT_TRUE(tmux.wait_exit(status));
    EXPECT_EQ(status, 1);
}

}  // namespace
}  // namespace vantro::e2e
