// Terminal bytes to BIOS pairs, as each kind of terminal sends its keys.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace vantro::platform {
namespace {

std::span<const uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The keys one burst of bytes gives, the short wait after it included.
std::vector<BiosKey> decode(std::string_view text) {
    KeyDecoder decoder;
    std::vector<BiosKey> keys;
    decoder.feed(bytes_of(text), keys);
    decoder.flush(keys);
    return keys;
}

std::string show(const std::vector<BiosKey>& keys) {
    std::string text;
    for (const BiosKey& k : keys) {
        char one[16];
        std::snprintf(one, sizeof one, "(%u,%02X)", k.ascii, k.scan);
        text += one;
    }
    return text;
}

// The bytes with their controls spelt out, for failure messages.
std::string printable(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\x1b') {
            out += "ESC ";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", static_cast<unsigned char>(c));
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

constexpr BiosKey ext(uint8_t scan) { return {0, scan}; }

struct Case {
    const char* bytes;
    BiosKey key;
};

TEST(KeyDecoder, EverySequenceOfTheTableGivesItsBiosPair) {
    const Case cases[] = {
        {"\x1b[A", ext(0x48)}, {"\x1b[B", ext(0x50)}, {"\x1b[C", ext(0x4D)}, {"\x1b[D", ext(0x4B)},
        {"\x1bOA", ext(0x48)}, {"\x1bOB", ext(0x50)}, {"\x1bOC", ext(0x4D)}, {"\x1bOD", ext(0x4B)},
        {"\x1b[H", ext(0x47)}, {"\x1bOH", ext(0x47)}, {"\x1b[1~", ext(0x47)}, {"\x1b[7~", ext(0x47)},
        {"\x1b[F", ext(0x4F)}, {"\x1bOF", ext(0x4F)}, {"\x1b[4~", ext(0x4F)}, {"\x1b[8~", ext(0x4F)},
        {"\x1b[5~", ext(0x49)}, {"\x1b[6~", ext(0x51)},
        {"\x1b[2~", ext(0x52)}, {"\x1b[3~", ext(0x53)},
        {"\x1bOP", ext(0x3B)}, {"\x1bOQ", ext(0x3C)}, {"\x1bOR", ext(0x3D)}, {"\x1bOS", ext(0x3E)},
        {"\x1b[11~", ext(0x3B)}, {"\x1b[12~", ext(0x3C)}, {"\x1b[13~", ext(0x3D)}, {"\x1b[14~", ext(0x3E)},
        {"\x1b[[A", ext(0x3B)}, {"\x1b[[B", ext(0x3C)}, {"\x1b[[C", ext(0x3D)}, {"\x1b[[D", ext(0x3E)},
        {"\x1b[[E", ext(0x3F)},
        {"\x1b[15~", ext(0x3F)}, {"\x1b[17~", ext(0x40)}, {"\x1b[18~", ext(0x41)},
        {"\x1b[19~", ext(0x42)}, {"\x1b[20~", ext(0x43)}, {"\x1b[21~", ext(0x44)},
        {"\x1b[23~", ext(0x85)}, {"\x1b[24~", ext(0x86)},
        {"\x1b[Z", ext(0x0F)}, {"\x1b\t", ext(0x0F)},
        {"\x1b[1;5D", ext(0x73)}, {"\x1b[1;5C", ext(0x74)}, {"\x1bOd", ext(0x73)}, {"\x1bOc", ext(0x74)},
        {"\x1b[1;5H", ext(0x77)}, {"\x1b[1;5F", ext(0x75)}, {"\x1b[7^", ext(0x77)}, {"\x1b[8^", ext(0x75)},
        {"\x1b[5;5~", ext(0x84)}, {"\x1b[6;5~", ext(0x76)}, {"\x1b[5^", ext(0x84)}, {"\x1b[6^", ext(0x76)},
        {"\x1b" "a", ext(0x1E)}, {"\x1bx", ext(0x2D)}, {"\x1bX", ext(0x2D)}, {"\x1b" "1", ext(0x78)},
        {"\x1b" "0", ext(0x81)},
        {"\x1b", {27, 0x01}},
        {"\x7f", {8, 0x0E}}, {"\x08", {8, 0x0E}},
        {"\r", {13, 0x1C}}, {"\n", {13, 0x1C}},
        {"\t", {9, 0x0F}},
        {"a", {'a', 0x1E}}, {"A", {'A', 0x1E}}, {" ", {' ', 0x39}}, {"\\", {'\\', 0x2B}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(show(decode(c.bytes)), show({c.key})) << printable(c.bytes);
    }
}

TEST(KeyDecoder, ModifierParameterPicksTheBiosKeyOrAnUnusedOne) {
    const Case cases[] = {
        {"\x1b[1;5A", ext(0x8D)},  // Ctrl-Up
        {"\x1b[1;3B", ext(0xA0)},  // Alt-Down
        {"\x1b[1;2P", ext(0x54)},  // Shift-F1
        {"\x1b[15;5~", ext(0x62)}, // Ctrl-F5
        {"\x1b[3;3~", ext(0xA3)},  // Alt-Del
        {"\x1b[1;1A", ext(0x48)},  // no modifier at all
        {"\x1b[1;2A", unknown_key},  // Shift-Up: the BIOS has no key of its own
        {"\x1b[1;6D", unknown_key},  // Ctrl-Shift-Left
        {"\x1b[2$", unknown_key},    // rxvt Shift-Ins
        {"\x1b[23$", ext(0x87)},     // rxvt Shift-F11
        {"\x1b[11;2~", ext(0x54)},
    };
    for (const Case& c : cases) EXPECT_EQ(show(decode(c.bytes)), show({c.key})) << printable(c.bytes);
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWholeNeverEscPlusText) {
    const Case cases[] = {
        {"\x1b[99~", unknown_key},   {"\x1b[1;5X", unknown_key}, {"\x1b[?1;2c", unknown_key},
        {"\x1bOx", unknown_key},     {"\x1b[[Z", unknown_key},   {"\x1b[25~", unknown_key},
        {"\x1b\x1b[A", unknown_key},  // Alt-Up as some terminals send it
        // Shift-Tab comes only as CSI Z: SS3 Z would end the line editor as Enter does.
        {"\x1bOZ", unknown_key},     {"\x1bO2Z", unknown_key},  {"\x1bO1;1Z", unknown_key},
        // The keypad in application mode, which the program never asks for: Enter, 5 and 1.
        {"\x1bOM", unknown_key},     {"\x1bOE", unknown_key},   {"\x1bOq", unknown_key},
        // Intermediate bytes: a terminal's reply, a cursor style.
        {"\x1b[?1;2$y", unknown_key}, {"\x1b[2 q", unknown_key}, {"\x1bO q", unknown_key},
    };
    for (const Case& c : cases) EXPECT_EQ(show(decode(c.bytes)), show({c.key})) << printable(c.bytes);
    // What follows the sequence is read afresh; a control byte cuts a sequence short.
    EXPECT_EQ(show(decode("\x1b[99~q")), show({unknown_key, {'q', 0x10}}));
    EXPECT_EQ(show(decode("\x1b[1\r")), show({unknown_key, {13, 0x1C}}));
    // rxvt's '$' ends its key when no final byte follows it.
    EXPECT_EQ(show(decode("\x1b[23$\x1b[23$")), show({ext(0x87), ext(0x87)}));
}

// Every final byte under both introducers, bare, with parameters and with an intermediate byte:
// one key or none, never text, Enter or Esc, and the unknown key unless the table knows that
// final byte under that introducer.
TEST(KeyDecoder, EveryFinalByteTheTableDoesNotKnowIsTheUnknownKey) {
    const struct {
        char introducer;
        std::string_view known_finals;
    } introducers[] = {{'[', "ABCDFHPQRSZ~^@"}, {'O', "ABCDFHPQRSabcd"}};
    const std::string_view params[] = {"", "1", "2", "5", "1;1", "1;2", "1;5", "2;5", "?1", ">1;2", "<1", "1 ", "$"};
    for (const auto& in : introducers) {
        for (const std::string_view p : params) {
            for (char final = 0x40; final <= 0x7E; ++final) {
                const std::string bytes = std::string("\x1b") + in.introducer + std::string(p) + final;
                const std::vector<BiosKey> keys = decode(bytes);
                const bool csi = in.introducer == '[';
                // Mouse reports and focus changes.
                const bool swallowed = csi && ((p.empty() && std::string_view("MIO").find(final) != std::string_view::npos) ||
                                               (p == "<1" && (final == 'M' || final == 'm')));
                const bool known = in.known_finals.find(final) != std::string_view::npos && !p.ends_with(' ') && p != "$";
                if (swallowed) {
                    EXPECT_EQ(show(keys), "") << printable(bytes);
                } else if (!known) {
                    EXPECT_EQ(show(keys), show({unknown_key})) << printable(bytes);
                } else {
                    EXPECT_TRUE(keys.size() == 1 && keys[0].ascii == 0) << printable(bytes) << show(keys);
                }
            }
        }
    }
}

TEST(KeyDecoder, PasteMarkersAndMouseReportsVanish) {
    EXPECT_EQ(show(decode("\x1b[200~ab\x1b[201~")), show({{'a', 0x1E}, {'b', 0x30}}));
    EXPECT_EQ(show(decode("\x1b[M !!")), "");
    EXPECT_EQ(show(decode("\x1b[<0;12;5M\x1b[<0;12;5m")), "");
    EXPECT_EQ(show(decode("\x1b[I\x1b[O")), "");
}

TEST(KeyDecoder, LoneEscWaitsForTheShortWait) {
    KeyDecoder decoder;
    std::vector<BiosKey> keys;
    decoder.feed(bytes_of("\x1b"), keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(decoder.holding());
    decoder.flush(keys);
    EXPECT_EQ(show(keys), show({{27, 0x01}}));
    EXPECT_FALSE(decoder.holding());

    // Esc pressed twice, and ESC [ or ESC O cut off by the wait: Esc, Alt-[ and Alt-O.
    EXPECT_EQ(show(decode("\x1b\x1b")), show({{27, 0x01}, {27, 0x01}}));
    EXPECT_EQ(show(decode("\x1b[")), show({ext(0x1A)}));
    EXPECT_EQ(show(decode("\x1bO")), show({ext(0x18)}));
    EXPECT_EQ(show(decode("\x1b[1;")), show({unknown_key}));
}

TEST(KeyDecoder, BytesOfOneSequenceMayComeInSeparateReads) {
    const std::string_view bursts[] = {"\x1b[1;5", "D", "\x1b", "[", "6", "~", "\x1b[<0;1", ";1M",
                                       "\xc3", "\xa9", "\x1b[M", " ", "!!", "x"};
    KeyDecoder decoder;
    std::vector<BiosKey> keys;
    for (std::string_view b : bursts) decoder.feed(bytes_of(b), keys);
    EXPECT_FALSE(decoder.holding());
    EXPECT_EQ(show(keys), show({ext(0x73), ext(0x51), {0x82, 0}, {'x', 0x2D}}));
}

TEST(KeyDecoder, Utf8InputGivesItsPcCodeOrAnUnusedKey) {
    EXPECT_EQ(show(decode("é")), show({{0x82, 0}}));
    EXPECT_EQ(show(decode("½")), show({{0xAB, 0}}));
    EXPECT_EQ(show(decode("€")), show({unknown_key}));
    // A glyph of the control range must not act as Enter or Esc.
    EXPECT_EQ(show(decode("♪←")), show({unknown_key, unknown_key}));
    EXPECT_EQ(show(decode("\xff" "a")), show({unknown_key, {'a', 0x1E}}));
    EXPECT_EQ(show(decode("\xc3")), show({unknown_key}));
}

TEST(KeyDecoder, InLinuxModeTypedTextIsItsUtf8BytesOneKeyEach) {
    KeyDecoder decoder;
    decoder.set_text_bytes(true);
    std::vector<BiosKey> keys;
    // Whole characters, split across reads or not; C1 controls, stray bytes and a character cut
    // off are no text.
    for (std::string_view burst : {"caf\xc3\xa9 \xe6\x97", "\xa5\xf0\x9f\x98\x80", "\xc2\x9b\xff", "\x1b[A\xe2\x82"})
        decoder.feed(bytes_of(burst), keys);
    decoder.flush(keys);
    EXPECT_EQ(show(keys), show({{'c', 0x2E}, {'a', 0x1E}, {'f', 0x21}, {0xC3, 0}, {0xA9, 0}, {' ', 0x39},
                                {0xE6, 0}, {0x97, 0}, {0xA5, 0}, {0xF0, 0}, {0x9F, 0}, {0x98, 0}, {0x80, 0},
                                unknown_key, unknown_key, ext(0x48), unknown_key}));
    // And back to code page 437 when asked.
    decoder.set_text_bytes(false);
    keys.clear();
    decoder.feed(bytes_of("\xc3\xa9"), keys);
    EXPECT_EQ(show(keys), show({{0x82, 0}}));
}

TEST(KeyDecoder, ControlStringsAreSwallowedWholeUpToTheirTerminator) {
    const struct {
        std::string bytes;
        std::vector<BiosKey> keys;
    } cases[] = {
        {"\x1b]2;quiet\x07q", {{'q', 0x10}}},                      // a title, ended by BEL
        {"\x1b]11;rgb:1c1c/1c1c/1c1c\x1b\\a", {{'a', 0x1E}}},      // a colour reply, by ST
        {"\x1bP1$r0m\x1b\\", {}},                                  // DCS
        {"\x1b_app\x1b\\x", {{'x', 0x2D}}},                         // APC
        {"\x1b^pm\x1b\\", {}},                                     // PM
        {"\x1bXsos\x1b\\", {}},                                    // SOS
        {"\x1bPa\x07q\x1b\\w", {{'w', 0x11}}},                      // BEL ends only an OSC
        {"\x1b]0;t\x1b[A", {ext(0x48)}},  // another ESC ends it and begins a sequence of its own
        {"\x1b]0;t\x18q", {{'q', 0x10}}},  // CAN cancels it
        {"\x1b]2;" + std::string(100000, 'q') + "\x07" "e", {{'e', 0x12}}},  // far past any bound
        // With nothing after it, ESC and the introducer were Alt with that key.
        {"\x1b]", {ext(0x1B)}},
        {"\x1bP", {ext(0x19)}},
    };
    for (const auto& c : cases) EXPECT_EQ(show(decode(c.bytes)), show(c.keys)) << printable(c.bytes.substr(0, 40));
}

TEST(KeyDecoder, AControlStringSplitAcrossReadsAndWaitsIsStillSwallowed) {
    KeyDecoder decoder;
    std::vector<BiosKey> keys;
    for (std::string_view part : {"\x1b", "]", "1", "1;rgb:1c1c"}) decoder.feed(bytes_of(part), keys);
    // The body is not held: no short wait ends it, and any number of them change nothing.
    EXPECT_FALSE(decoder.holding());
    decoder.flush(keys);
    decoder.feed(bytes_of("/1c1c/1c1c\x1b"), keys);
    decoder.flush(keys);
    decoder.feed(bytes_of("\\z"), keys);
    EXPECT_EQ(show(keys), show({{'z', 0x2C}}));
}

TEST(KeyDecoder, EndlessSequenceIsGivenUpWithoutOverflow) {
    KeyDecoder decoder;
    std::vector<BiosKey> keys;
    const std::string endless = "\x1b[" + std::string(200, '1');
    decoder.feed(bytes_of(endless), keys);
    // The digits of the overlong run never arrive as typed text.
    EXPECT_EQ(show(keys), show({unknown_key}));
    decoder.feed(bytes_of("~q"), keys);
    EXPECT_EQ(show(keys), show({unknown_key, {'q', 0x10}}));
}

}  // namespace
}  // namespace vantro::platform
