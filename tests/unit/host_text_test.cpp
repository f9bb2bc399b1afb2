// Host text: what every class of byte shows as, how wide it is, and where a text is cut.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "tests/support/headless_host.h"
#include "ui/host_text.h"

namespace vantro::ui {
namespace {

using test_support::HeadlessHost;

std::string escaped(std::string_view text) {
    std::string out;
    const auto sink = [&out](std::string_view piece) { out += piece; };
    escape_host_text(text, sink);
    return out;
}

TEST(HostText, PrintableUtf8StaysAndEveryOtherByteIsEscaped) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"bash.bashrc", "bash.bashrc"},
        {"a\\b", "a\\\\b"},
        {"\x01\t\n\r\x1b\x7f", "\\x01\\x09\\x0a\\x0d\\x1b\\x7f"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt \xf0\x9f\x98\x80 \xc2\xa0", "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt \xf0\x9f\x98\x80 \xc2\xa0"},
        {"cafe\xcc\x81", "cafe\xcc\x81"},             // a combining mark on its letter
        {"\xcc\x81x", "\\xcc\\x81x"},                 // one with nothing to stand on
        {"\x01\xcc\x81", "\\x01\\xcc\\x81"},          // nor after an escape
        {"\xc2\x9b" "31m \xc2\x80", "\\xc2\\x9b31m \\xc2\\x80"},  // C1 controls
        {"\xff\xfe", "\\xff\\xfe"},
        {"\x80x", "\\x80x"},                          // a continuation with no lead
        {"\xc3", "\\xc3"},                            // cut short at the end
        {"\xe2\x82" "A", "\\xe2\\x82A"},              // cut short before a plain byte
        {"\xc0\xaf \xe0\x80\xaf", "\\xc0\\xaf \\xe0\\x80\\xaf"},  // overlong forms of '/'
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},          // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"}, // past U+10FFFF
        // Invisible and bidirectional format characters: zero-width space and joiner, a mark,
        // an override, an isolate, the word joiner, the line separator, the byte order mark.
        {"a\xe2\x80\x8b" "b\xe2\x80\x8d" "c\xe2\x80\x8f", "a\\xe2\\x80\\x8bb\\xe2\\x80\\x8dc\\xe2\\x80\\x8f"},
        {"\xe2\x80\xae" "txt.exe", "\\xe2\\x80\\xaetxt.exe"},
        {"\xe2\x81\xa6" "x\xe2\x81\xa0" "y\xe2\x80\xa8", "\\xe2\\x81\\xa6x\\xe2\\x81\\xa0y\\xe2\\x80\\xa8"},
        {"\xef\xbb\xbf" "x \xd8\x9c", "\\xef\\xbb\\xbfx \\xd8\\x9c"},
        // Every other format character (Cf), each beside an assigned neighbour that stays: the soft
        // hyphen after the not sign; the Arabic number signs U+0600 to U+0605 before U+0606; the
        // end of ayah before U+06DE and the Syriac abbreviation mark before alaph; the Mongolian
        // vowel separator before digit zero; the annotations U+FFF9 to U+FFFB before U+FFFC.
        {"\xc2\xac\xc2\xad", "\xc2\xac\\xc2\\xad"},
        {"\xd8\x80\xd8\x85\xd8\x86", "\\xd8\\x80\\xd8\\x85\xd8\x86"},
        {"\xdb\x9d\xdb\x9e \xdc\x8f\xdc\x90", "\\xdb\\x9d\xdb\x9e \\xdc\\x8f\xdc\x90"},
        {"\xe1\xa0\x8e\xe1\xa0\x90", "\\xe1\\xa0\\x8e\xe1\xa0\x90"},
        {"\xef\xbf\xb9\xef\xbf\xbb\xef\xbf\xbc", "\\xef\\xbf\\xb9\\xef\\xbf\\xbb\xef\xbf\xbc"},
        // The language tag and the tags U+E0020 to U+E007F; a variation selector on its letter stays.
        {"\xf3\xa0\x80\x81\xf3\xa0\x80\xa0\xf3\xa0\x81\xbf" "a\xf3\xa0\x84\x80",
         "\\xf3\\xa0\\x80\\x81\\xf3\\xa0\\x80\\xa0\\xf3\\xa0\\x81\\xbfa\xf3\xa0\x84\x80"},
        // Kaithi's number sign before its section mark; the hieroglyph controls U+13430 to U+13438
        // after a hieroglyph, the shorthand ones U+1BCA0 to U+1BCA3 after a full stop, the musical
        // beams and phrases U+1D173 to U+1D17A after a tremolo.
        {"\xf0\x91\x82\xbd\xf0\x91\x82\xbe", "\\xf0\\x91\\x82\\xbd\xf0\x91\x82\xbe"},
        {"\xf0\x93\x90\xae\xf0\x93\x90\xb0\xf0\x93\x90\xb8", "\xf0\x93\x90\xae\\xf0\\x93\\x90\\xb0\\xf0\\x93\\x90\\xb8"},
        {"\xf0\x9b\xb2\x9f\xf0\x9b\xb2\xa0\xf0\x9b\xb2\xa3", "\xf0\x9b\xb2\x9f\\xf0\\x9b\\xb2\\xa0\\xf0\\x9b\\xb2\\xa3"},
        {"\xf0\x9d\x85\xaa\xf0\x9d\x85\xb3\xf0\x9d\x85\xba", "\xf0\x9d\x85\xaa\\xf0\\x9d\\x85\\xb3\\xf0\\x9d\\x85\\xba"},
        // Private use (Co): the first and last of the BMP's, before a CJK compatibility ideograph,
        // and the first of plane 15 and last of plane 16.
        {"\xee\x80\x80\xef\xa3\xbf\xef\xa4\x80", "\\xee\\x80\\x80\\xef\\xa3\\xbf\xef\xa4\x80"},
        {"\xf3\xb0\x80\x80\xf4\x8f\xbf\xbd", "\\xf3\\xb0\\x80\\x80\\xf4\\x8f\\xbf\\xbd"},
        // Unassigned (Cn): the first after the digamma; the non-characters U+FDD0, U+FFFE, U+FFFF,
        // U+2FFFF (among the wide ones) and U+10FFFF; U+D7FF, just below the surrogates.
        {"\xcd\xb7\xcd\xb8", "\xcd\xb7\\xcd\\xb8"},
        {"\xef\xb7\x90\xef\xbf\xbe\xef\xbf\xbf", "\\xef\\xb7\\x90\\xef\\xbf\\xbe\\xef\\xbf\\xbf"},
        {"\xf0\xaf\xbf\xbf\xf4\x8f\xbf\xbf \xed\x9f\xbf", "\\xf0\\xaf\\xbf\\xbf\\xf4\\x8f\\xbf\\xbf \\xed\\x9f\\xbf"},
        // Six marks fill a cell beside their letter; the seventh and eighth stand alone.
        {"e\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81",
         "e\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81\\xcc\\x81\\xcc\\x81"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escaped(c.in), c.out) << c.out;
        // The screen counts what the report writes: the escaped text's own columns.
        EXPECT_EQ(host_text_width(c.in), host_text_width(c.out, Unprintable::pictured)) << c.out;
    }
}

TEST(HostText, WidthsAreTerminalColumns) {
    const struct {
        std::string text;
        uint32_t escaped, pictured;
    } cases[] = {
        {"abc", 3, 3},
        {"\xe6\x97\xa5\xe6\x9c\xac", 4, 4},   // CJK
        {"\xed\x95\x9c", 2, 2},               // a Hangul syllable
        {"\xef\xbc\xa1", 2, 2},               // a fullwidth A
        {"\xf0\x9f\x98\x80", 2, 2},           // an emoji
        {"e\xcc\x81", 1, 1},                  // a letter and its mark
        {"\xe2\x80\xa6\xd0\x96\xc3\xa9", 3, 3},  // ambiguous and narrow ones
        {"\x01", 4, 1},
        {"\\", 2, 1},
        {"\xcc\x81", 8, 1},                   // a mark alone: two escapes, or one picture
        {"\xff", 4, 1},
        {"\xe2\x80\x8b", 12, 1},
        {"\xc2\xad", 8, 1},                   // a format character
        {"\xf0\xaf\xbf\xbf", 16, 1},          // a non-character among the wide ones
        {"\xf4\x8f\xbf\xbf", 16, 1},          // U+10FFFF: one character, one picture
        {"\xf4\x90\x80\x80", 16, 4},          // past it: four invalid bytes
        {"\xed\x9f\xbf", 12, 1},              // U+D7FF, unassigned: one character
        {"\xed\xa0\x80\xed\xbf\xbf", 24, 6},  // surrogates: never characters, invalid bytes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host_text_width(c.text), c.escaped) << c.text;
        EXPECT_EQ(host_text_width(c.text, Unprintable::pictured), c.pictured) << c.text;
    }
}

TEST(HostText, PicturedBytesAreOneVisibleCellEach) {
    HeadlessHost host;
    const struct {
        std::string in, shown;
    } cases[] = {
        {std::string("\0\x1f\x7f", 3), "\u2400\u241f\u2421"},
        {"\t\x1b", "\u2409\u241b"},
        {"\xc2\x9b\xff\xe2\x80\xae", "\ufffd\ufffd\ufffd"},
        {"\xcc\x81" "a\\", "\u25cc\xcc\x81" "a\\"},
        // Format, private use, unassigned: one picture a character; an assigned neighbour stays.
        {"\xc2\xad" "a\xee\x80\x80\xf3\xa0\x80\x81\xef\xbf\xbe\xef\xbf\xbc", "\ufffd" "a\ufffd\ufffd\ufffd\xef\xbf\xbc"},
    };
    for (const auto& c : cases) {
        put_host_text(2, 3, c.in, 10, Cut::keep_start, 0x1F, Unprintable::pictured);
        EXPECT_EQ(host.text_utf8_at(2, 3, 10), c.shown + std::string(10 - host_text_width(c.in, Unprintable::pictured), ' '))
            << c.shown;
    }
}

TEST(HostText, CutTextsShowTheMarkerAndNeverHalfACharacter) {
    HeadlessHost host;
    const std::string cjk = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";  // three characters, six columns
    const struct {
        std::string text;
        int columns;
        Cut cut;
        std::string shown;
    } cases[] = {
        {"abcdef", 6, Cut::keep_start, "abcdef"},
        {"abcdef", 5, Cut::keep_start, "abcd…"},
        {"abcdef", 5, Cut::keep_end, "…cdef"},
        {"abcdef", 1, Cut::keep_end, "…"},
        {"abc", 6, Cut::keep_end, "abc   "},
        {cjk, 6, Cut::keep_start, cjk},
        {cjk, 5, Cut::keep_start, "\xe6\x97\xa5\xe6\x9c\xac…"},
        {cjk, 4, Cut::keep_start, "\xe6\x97\xa5… "},      // the second would need a fifth column
        {cjk, 4, Cut::keep_end, "…\xe8\xaa\x9e "},
        {"a\x01" "b", 5, Cut::keep_start, "a…   "},        // an escape is never cut
        {"/usr/\xe2\x80\xae/x/", 10, Cut::keep_end, "…\\xae/x/  "},
    };
    for (const auto& c : cases) {
        put_host_text(3, 5, "ZZZZZZZZZZZZZZZZ", 16, Cut::keep_start, 0x1F);
        put_host_text(3, 5, c.text, c.columns, c.cut, 0x4F);
        EXPECT_EQ(host.text_utf8_at(3, 5, c.columns), c.shown) << c.shown;
        EXPECT_TRUE(host.attrs_are(5, 3, 2 + c.columns, 0x4F)) << c.shown;
        EXPECT_EQ(host.text_at(3 + c.columns, 5, 1), "Z") << "nothing past the columns: " << c.shown;
        const HostFit fit = fit_host_text(c.text, static_cast<uint32_t>(c.columns), c.cut);
        EXPECT_LE(fit.width + (fit.cut ? 1u : 0u), static_cast<uint32_t>(c.columns)) << c.shown;
    }
}

TEST(HostText, CellsHoldTheTextAndThePageAFallback) {
    HeadlessHost host;
    put_host_text(78, 7, "a\xe6\x97\xa5\xc3\xa9xyz", 6, Cut::keep_start, 0x1F);
    const std::vector<platform::TextCell> cells = host.text_cells();
    const auto cell = [&cells](int column) { return cells[static_cast<std::size_t>(6 * 80 + column - 1)]; };
    EXPECT_EQ(cell(78).kind, platform::TextCell::plain);
    EXPECT_EQ(host.text_at(78, 7, 1), "a");
    EXPECT_EQ(cell(79).kind, platform::TextCell::wide);
    EXPECT_STREQ(cell(79).utf8, "\xe6\x97\xa5");
    EXPECT_EQ(cell(80).kind, platform::TextCell::right_half);
    // Past column 80 nothing is written: the next row stays as it was.
    EXPECT_EQ(host.text_at(1, 8, 3), "   ");
    EXPECT_EQ(host.text_utf8_at(78, 7, 3), "a\xe6\x97\xa5");

    put_centred_host_text(10, 9, 10, "\xc3\xa9t\xc3\xa9", Cut::keep_start, 0x4F);
    EXPECT_EQ(host.text_utf8_at(10, 9, 10), "   \xc3\xa9t\xc3\xa9    ");
    EXPECT_TRUE(host.attrs_are(9, 13, 15, 0x4F));
    EXPECT_EQ(host.attr_at(12, 9), 0x07);
}

TEST(HostText, TheReportsStreamHasNoLengthLimit) {
    std::string name;
    for (int i = 0; i < 20000; ++i) name += "\xc3\xa9\x01/";
    std::string out;
    std::size_t pieces = 0;
    const auto sink = [&](std::string_view piece) {
        out += piece;
        ++pieces;
    };
    escape_host_text(name, sink);
    std::string expected;
    for (int i = 0; i < 20000; ++i) expected += "\xc3\xa9\\x01/";
    EXPECT_EQ(out, expected);
    EXPECT_GT(pieces, 1u);
}

}  // namespace
}  // namespace vantro::ui
