// Host text: UTF-8 taken apart into the pieces that show, their widths, cutting, and the writing
// of pieces into the page and its text cells.
#include "ui/host_text.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "ui/char_widths.h"
#include "ui/colours.h"
#include "ui/screen.h"
#include "ui/unprintable_chars.h"

namespace vantro::ui {

namespace pf = vantro::platform;

namespace {

// ---- UTF-8 ------------------------------------------------------------------------------------

// A lead byte's sequence: its length, its own bits, and the range its first continuation byte
// must fall in, which is what rules out overlong forms, surrogates and code points past U+10FFFF.
struct LeadForm {
    uint8_t first, last;  // the lead bytes of this form
    uint8_t length;
    uint8_t bits;
    uint8_t low, high;
};
constexpr LeadForm lead_forms[] = {
    {0xC2, 0xDF, 2, 0x1F, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0x0F, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x0F, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x0F, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x0F, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x07, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x07, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x07, 0x80, 0x8F},
};

struct Decoded {
    char32_t c;
    uint32_t length;  // 0: the first byte starts no valid sequence
};

uint8_t byte_at(std::string_view text, std::size_t i) { return static_cast<uint8_t>(text[i]); }

Decoded decode(std::string_view text) {
    const uint8_t lead = byte_at(text, 0);
    if (lead < 0x80) return {lead, 1};
    for (const LeadForm& form : lead_forms) {
        if (lead < form.first || lead > form.last) continue;
        if (text.size() < form.length || byte_at(text, 1) < form.low || byte_at(text, 1) > form.high) return {0, 0};
        char32_t c = lead & form.bits;
        for (std::size_t i = 1; i < form.length; ++i) {
            if ((byte_at(text, i) & 0xC0) != 0x80) return {0, 0};
            c = c << 6 | (byte_at(text, i) & 0x3Fu);
        }
        return {c, form.length};
    }
    return {0, 0};
}

// ---- What shows -------------------------------------------------------------------------------

enum class Class : uint8_t { printable, mark, control, unprintable };

Class class_of(const Decoded& d) {
    if (d.length == 0) return Class::unprintable;
    if (d.c < 0x20 || d.c == 0x7F) return Class::control;
    if (d.c < 0x80) return Class::printable;
    if (char_unprintable(d.c)) return Class::unprintable;  // C1 controls among them
    return char_width(d.c) == 0 ? Class::mark : Class::printable;
}

constexpr char hex_digits[] = "0123456789abcdef";

HostChar escape_of(uint8_t b) {
    HostChar piece{1, 4, true, {'\\', 'x', hex_digits[b >> 4], hex_digits[b & 0x0F], '\0'}};
    return piece;
}

// U+2400 + byte for C0 and U+2421 for DEL, each three bytes of UTF-8.
HostChar control_picture(uint8_t b) {
    const char32_t c = b == 0x7F ? 0x2421 : 0x2400 + b;
    return {1, 1, false,
            {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
             static_cast<char>(0x80 | (c & 0x3F)), '\0'}};
}

constexpr char replacement[] = "\uFFFD";
constexpr char dotted_circle[] = "\u25CC";

bool append(HostChar& piece, std::string_view bytes) {
    const std::size_t used = std::strlen(piece.shown);
    if (used + bytes.size() >= sizeof piece.shown) return false;
    std::memcpy(piece.shown + used, bytes.data(), bytes.size());
    piece.shown[used + bytes.size()] = '\0';
    return true;
}

// The combining marks after the piece's character, as many as its text holds.
void take_marks(HostChar& piece, std::string_view text) {
    while (piece.length < text.size()) {
        const std::string_view rest = text.substr(piece.length);
        const Decoded d = decode(rest);
        if (class_of(d) != Class::mark || !append(piece, rest.substr(0, d.length))) return;
        piece.length += d.length;
        piece.plain = false;
    }
}

// Printable ASCII but the backslash, with no combining mark after it: the most of any path, shown
// as it is without a piece being made.
bool lone_ascii(std::string_view text, std::size_t at) {
    const uint8_t b = byte_at(text, at);
    return b >= 0x20 && b < 0x7F && b != '\\' && (at + 1 == text.size() || byte_at(text, at + 1) < 0x80);
}

}  // namespace

HostChar next_host_char(std::string_view text, Unprintable how) {
    const bool escaped = how == Unprintable::escaped;
    const uint8_t first = byte_at(text, 0);
    if (first == '\\' && escaped) return {1, 2, true, {'\\', '\\', '\0'}};
    const Decoded d = decode(text);
    HostChar piece{};
    switch (class_of(d)) {
    case Class::control: return escaped ? escape_of(first) : control_picture(first);
    case Class::unprintable:
        if (escaped) return escape_of(first);
        piece = {d.length == 0 ? 1u : d.length, 1, false, {}};
        append(piece, replacement);
        return piece;
    case Class::mark:
        // Nothing to stand on: its bytes escaped, or the mark over a dotted circle.
        if (escaped) return escape_of(first);
        piece = {d.length, 1, false, {}};
        append(piece, dotted_circle);
        append(piece, text.substr(0, d.length));
        break;
    case Class::printable:
        piece = {d.length, static_cast<uint8_t>(d.c < 0x80 ? 1 : char_width(d.c)), d.c < 0x80, {}};
        append(piece, text.substr(0, d.length));
        break;
    }
    take_marks(piece, text);
    return piece;
}

uint32_t host_text_width(std::string_view text, Unprintable how) {
    uint32_t width = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (lone_ascii(text, at)) {
            ++width;
            ++at;
            continue;
        }
        const HostChar piece = next_host_char(text.substr(at), how);
        width += piece.width;
        at += piece.length;
    }
    return width;
}

HostFit fit_host_text(std::string_view text, uint32_t columns, Cut cut, Unprintable how) {
    if (columns == 0) return {0, 0, 0, !text.empty()};
    const uint32_t room = columns - 1;  // beside the marker
    if (cut == Cut::keep_start) {
        uint32_t width = 0;
        HostFit kept{0, 0, 0, true};
        for (std::size_t at = 0; at < text.size();) {
            const HostChar piece = next_host_char(text.substr(at), how);
            if (width + piece.width > columns) return kept;
            width += piece.width;
            at += piece.length;
            if (width <= room) kept = {0, at, width, true};
        }
        return {0, text.size(), width, false};
    }
    const uint32_t total = host_text_width(text, how);
    if (total <= columns) return {0, text.size(), total, false};
    uint32_t left = total;
    std::size_t at = 0;
    while (left > room) {
        const HostChar piece = next_host_char(text.substr(at), how);
        left -= piece.width;
        at += piece.length;
    }
    return {at, text.size(), left, true};
}

namespace {

// Writes cells from a column onward in one attribute, never past the page's last column.
class CellPen {
public:
    CellPen(int column, int row, uint8_t attr)
        : page_(pf::video_memory(ui::video_segment)),
          cells_(pf::video_text_cells(ui::video_segment)),
          columns_(pf::page_columns()),
          rows_(pf::page_rows()),
          column_(column),
          row_(row),
          attr_(attr) {}

    int column() const { return column_; }

    void put(const HostChar& piece) {
        if (piece.plain) {
            for (const char* c = piece.shown; *c != '\0'; ++c) plain(*c);
            return;
        }
        text(piece.shown, piece.width == 2 ? pf::TextCell::wide : pf::TextCell::glyph);
        if (piece.width == 2) text("", pf::TextCell::right_half);
    }
    void marker() { text(cut_marker, pf::TextCell::glyph); }
    void blanks_to(int column) {
        while (column_ < column) plain(' ');
    }

private:
    bool on_page() const { return column_ >= 1 && column_ <= columns_ && row_ >= 1 && row_ <= rows_; }
    std::size_t index() const { return static_cast<std::size_t>((row_ - 1) * columns_ + column_ - 1); }

    void plain(char c) { cell(static_cast<uint8_t>(c), pf::TextCell::plain, nullptr); }
    // The page byte under a text cell shows only where the cell's text is not whole (half a wide
    // character written over): blank, as a terminal shows the other half then.
    void text(const char* utf8, pf::TextCell::Kind kind) { cell(' ', kind, utf8); }
    void cell(uint8_t character, pf::TextCell::Kind kind, const char* utf8) {
        if (on_page()) {
            page_[index() * 2] = character;
            page_[index() * 2 + 1] = attr_;
            pf::TextCell& c = cells_[index()];
            if (utf8 != nullptr) {
                const std::size_t length = strnlen(utf8, sizeof c.utf8 - 1);
                std::memcpy(c.utf8, utf8, length);
                c.utf8[length] = '\0';
            }
            c.kind = kind;
        }
        ++column_;
    }

    uint8_t* page_;
    pf::TextCell* cells_;
    int columns_, rows_;  // the page's
    int column_, row_;
    uint8_t attr_;
};

}  // namespace

void put_host_text(int column, int row, std::string_view text, int columns, Cut cut, uint8_t attr, Unprintable how) {
    if (columns <= 0) return;
    const HostFit fit = fit_host_text(text, static_cast<uint32_t>(columns), cut, how);
    CellPen pen(column, row, attr);
    if (fit.cut && cut == Cut::keep_end) pen.marker();
    for (std::size_t at = fit.begin; at < fit.end;) {
        const HostChar piece = next_host_char(text.substr(at, fit.end - at), how);
        pen.put(piece);
        at += piece.length;
    }
    if (fit.cut && cut == Cut::keep_start) pen.marker();
    pen.blanks_to(column + columns);
}

void put_centred_host_text(int column, int row, int columns, std::string_view text, Cut cut, uint8_t attr) {
    if (text.empty() || columns <= 0) return;
    const HostFit fit = fit_host_text(text, static_cast<uint32_t>(columns), cut);
    const int shown = static_cast<int>(fit.width) + (fit.cut ? 1 : 0);
    put_host_text(column + (columns - shown) / 2, row, text, shown, cut, attr);
}

void put_text_columns(int column, int row, std::string_view line, int skip, int columns, uint8_t attr) {
    CellPen pen(column, row, attr);
    const int last = column + columns;  // the first column past the window
    int at_column = 0;                  // of the line, where the next piece starts
    for (std::size_t at = 0; at < line.size() && at_column < skip + columns;) {
        if (line[at] == '\t') {
            const int next = (at_column / tab_columns + 1) * tab_columns;
            pen.blanks_to(std::min(column + next - skip, last));
            at_column = next;
            ++at;
            continue;
        }
        const HostChar piece = next_host_char(line.substr(at), Unprintable::pictured);
        at += piece.length;
        const int starts = at_column;
        at_column += piece.width;
        if (at_column <= skip) continue;
        if (starts < skip || at_column > skip + columns) {
            pen.blanks_to(std::min(column + at_column - skip, last));  // half of it is outside
            continue;
        }
        pen.put(piece);
    }
    pen.blanks_to(last);
}

int line_columns(std::string_view start) {
    int column = 0;
    for (std::size_t at = 0; at < start.size();) {
        if (start[at] == '\t') {
            column = (column / tab_columns + 1) * tab_columns;
            ++at;
            continue;
        }
        const HostChar piece = next_host_char(start.substr(at), Unprintable::pictured);
        at += piece.length;
        column += piece.width;
    }
    return column;
}

uint32_t escape_host_text(std::string_view text, TextSink sink) {
    std::size_t run = 0;  // where the bytes that go out as they are began
    std::size_t at = 0;
    uint32_t width = 0;
    while (at < text.size()) {
        if (lone_ascii(text, at)) {
            ++at;
            ++width;
            continue;
        }
        const HostChar piece = next_host_char(text.substr(at), Unprintable::escaped);
        width += piece.width;
        if (std::strlen(piece.shown) == piece.length && std::memcmp(piece.shown, text.data() + at, piece.length) == 0) {
            at += piece.length;
            continue;
        }
        if (at > run) sink(text.substr(run, at - run));
        sink(piece.shown);
        at += piece.length;
        run = at;
    }
    if (at > run) sink(text.substr(run, at - run));
    return width;
}

}  // namespace vantro::ui
