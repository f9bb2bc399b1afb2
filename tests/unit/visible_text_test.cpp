// The escapes that keep a quoted name from acting on the user's terminal.
#include <gtest/gtest.h>

#include <string>

#include "main/visible_text.h"

namespace vantro::main {
namespace {

TEST(VisibleText, ControlsAndInvalidUtf8AreEscapedAndPrintableUtf8Kept) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"C:\\WORK\\ notes ~1.txt", "C:\\WORK\\ notes ~1.txt"},  // the backslash stays one
        {"t1/\x1b]0;pwned\x07", "t1/\\e]0;pwned\\x07"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\t\n\r\x1f\x7f", "\\x09\\x0a\\x0d\\x1f\\x7f"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x81 \xc2\xa0", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x81 \xc2\xa0"},
        {"\xc2\x9b" "31m \xc2\x80", "\\xc2\\x9b31m \\xc2\\x80"},  // C1 controls, CSI among them
        {"\xff\xfe", "\\xff\\xfe"},
        {"\x80x", "\\x80x"},                   // a continuation with no lead
        {"\xc3", "\\xc3"},                     // cut short at the end
        {"\xe2\x82" "A", "\\xe2\\x82A"},       // cut short before a plain byte
        {"\xc0\xaf \xe0\x80\xaf", "\\xc0\\xaf \\xe0\\x80\\xaf"},  // overlong forms of '/'
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},   // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
        {"\xf4\x8f\xbf\xbf", "\\xf4\\x8f\\xbf\\xbf"},  // U+10FFFF, a non-character
        {"shy\xc2\xad" "x\xf3\xa0\x80\x81 \xee\x80\x80", "shy\\xc2\\xadx\\xf3\\xa0\\x80\\x81 \\xee\\x80\\x80"},  // format, private use
    };
    for (const auto& c : cases) EXPECT_EQ(visible_text(c.in), c.out) << c.out;
}

}  // namespace
}  // namespace vantro::main
