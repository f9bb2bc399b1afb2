// The PC character set as the terminal shows it, and back.
#include <gtest/gtest.h>

#include "platform/terminal/cp437.h"

namespace vantro::platform {
namespace {

// Checks the table and its inverse against each other. Byte 0 stays out of the loop because its
// glyph is a blank, the same as that of 0x20, and a blank reads back as 0x20.
TEST(Cp437, EveryByteComesBackFromItsGlyph) {
    for (int byte = 1; byte < 256; ++byte) {
        const std::string_view glyph = cp437_to_utf8[static_cast<std::size_t>(byte)];
        const Utf8Char c = utf8_decode(glyph);
        ASSERT_EQ(c.status, Utf8Char::Status::complete) << byte;
        // A length short of the whole glyph would mean that the table entry holds more than one
        // character.
        EXPECT_EQ(c.length, glyph.size()) << byte;
        EXPECT_EQ(unicode_to_cp437(c.code_point), byte) << byte;
    }
    EXPECT_EQ(cp437_to_utf8[0], " ");
    EXPECT_EQ(unicode_to_cp437(U' '), 0x20);
    EXPECT_EQ(unicode_to_cp437(U'€'), std::nullopt);
}

TEST(Cp437, ScreenTextReadsBackAsPcBytes) {
    EXPECT_EQ(utf8_to_cp437("┌─┐│└┘ ↑↓→← ⌂"), "\xDA\xC4\xBF\xB3\xC0\xD9 \x18\x19\x1A\x1B \x7F");
    // One "?" stands for each character without a byte: the three bytes of "€" give one, the
    // cut-off lead byte another.
    EXPECT_EQ(utf8_to_cp437("a€\xC3"), "a??");
}

TEST(Cp437, BrokenUtf8IsRefused) {
    struct Case {
        const char* bytes;
        Utf8Char::Status status;
    };
    // Incomplete means that more bytes could still finish the character; invalid means that none
    // could, as when "(" follows the lead byte 0xC3.
    const Case cases[] = {
        {"\xC3", Utf8Char::Status::incomplete},  {"\xE2\x94", Utf8Char::Status::incomplete},
        {"\xC0\xAF", Utf8Char::Status::invalid},  // overlong '/'
        {"\xED\xA0\x80", Utf8Char::Status::invalid},  // surrogate
        {"\x80", Utf8Char::Status::invalid},      {"\xC3(", Utf8Char::Status::invalid},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8_decode(c.bytes).status, c.status) << c.bytes;
}

}  // namespace
}  // namespace vantro::platform
