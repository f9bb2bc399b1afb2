// DOS 8.3 names: validity, VFAT-style aliases and wildcard matching.
#include "platform/dos/dos_names.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/dos/dos_naming_tables.h"
#include "platform/dos/dos_state.h"

namespace vantro::platform {

namespace {

constexpr std::size_t base_max = 8;
constexpr std::size_t ext_max = 3;

char upper_char(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The bytes DOS takes in a name: letters (either case, since names are upper-cased), digits and
// a few marks; each maps to itself upper-cased, every other byte to 0.
constexpr std::array<char, 256> name_chars = [] {
    std::array<char, 256> table{};
    for (int c = 'A'; c <= 'Z'; ++c)
        table[static_cast<std::size_t>(c)] = table[static_cast<std::size_t>(c - 'A' + 'a')] = static_cast<char>(c);
    for (int c = '0'; c <= '9'; ++c) table[static_cast<std::size_t>(c)] = static_cast<char>(c);
    for (char c : std::string_view("!#$%&'()-@^_`{}~")) table[static_cast<unsigned char>(c)] = c;
    return table;
}();

bool is_name_char(char c) { return name_chars[static_cast<unsigned char>(c)] != 0; }

// What an alias makes of each byte of a host name: a name character upper-cased, 0 for the
// space and the dot it drops, "_" for any other ASCII byte, and utf8_mark where a character of
// several bytes may start.
constexpr char utf8_mark = 1;
constexpr std::array<char, 256> alias_chars = [] {
    std::array<char, 256> table{};
    for (std::size_t c = 0; c < 256; ++c) table[c] = c >= 0x80 ? utf8_mark : name_chars[c] != 0 ? name_chars[c] : '_';
    table[' '] = table['.'] = 0;
    return table;
}();

bool is_valid_field(std::string_view field, std::size_t max) {
    if (field.empty() || field.size() > max) return false;
    for (char c : field) {
        if (!is_name_char(c)) return false;
    }
    return true;
}

// Length of the UTF-8 character at the start of `text`, or 0 when it is not one; each invalid
// byte then stands alone, so every broken sequence still gives one replacement per byte.
std::size_t utf8_length(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    if (length == 0 || text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
    }
    return length;
}

// The first `max` characters of one field of an alias into `out`: spaces and dots dropped, other
// characters DOS refuses become "_" (one per character, however many bytes it takes), letters
// upper-cased. An alias never uses more, so the rest of a long name is never looked at.
std::size_t alias_field(std::string_view raw, char* out, std::size_t max) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < raw.size() && length < max;) {
        const char c = alias_chars[static_cast<unsigned char>(raw[i])];
        if (c == utf8_mark) {
            out[length++] = '_';
            const std::size_t utf8 = utf8_length(raw.substr(i));
            i += utf8 == 0 ? 1 : utf8;
            continue;
        }
        if (c != 0) out[length++] = c;
        ++i;
    }
    return length;
}

// What an alias is made of: no more of the base than its first six characters are ever used
// (with "~N" after them), and the extension's first three. Both lie in one zeroed form of twelve
// bytes, the base from byte 0 and the extension from byte 8, which is also the stem's key.
constexpr std::size_t stem_base_max = base_max - 2;

struct AliasStem {
    std::array<char, 12> form{};
    std::size_t base_length = 0;
    std::size_t ext_length = 0;

    const char* ext() const { return form.data() + base_max; }
};

AliasStem alias_stem(std::string_view host_name) {
    const std::size_t first = host_name.find_first_not_of('.');
    const std::string_view name =
        first == std::string_view::npos ? std::string_view{} : host_name.substr(first);
    // memrchr, as a long name's last dot is most of its length from the start.
    const void* last_dot = name.empty() ? nullptr : memrchr(name.data(), '.', name.size());
    const std::size_t dot = last_dot == nullptr ? std::string_view::npos
                                                : static_cast<std::size_t>(static_cast<const char*>(last_dot) - name.data());
    AliasStem stem;
    stem.base_length = alias_field(name.substr(0, dot), stem.form.data(), stem_base_max);
    if (dot != std::string_view::npos)
        stem.ext_length = alias_field(name.substr(dot + 1), stem.form.data() + base_max, ext_max);
    // A name of nothing but dots and spaces still needs a base.
    if (stem.base_length == 0) stem.form[stem.base_length++] = '_';
    return stem;
}

// Numbers past this would leave no room for the "~" in eight characters; a folder would need ten
// million look-alike names to reach it, and its later ones then share the last alias.
constexpr unsigned alias_number_max = 9'999'999;

// The alias "BASE~N.EXT" of `stem`, its base shortened so that base, tilde and number fit eight
// characters.
DosName alias_for(const AliasStem& stem, unsigned n) {
    std::size_t count = 1;
    for (unsigned rest = n / 10; rest > 0; rest /= 10) ++count;
    // The stem's whole base field at once: past its length it is zero, and whatever the number
    // cuts off the base, tilde and digits write over.
    DosName alias;
    std::memcpy(alias.text.data(), stem.form.data(), base_max);
    char* out = alias.text.data() + std::min(stem.base_length, base_max - 1 - count);
    *out++ = '~';
    for (std::size_t i = count; i > 0; --i, n /= 10) out[i - 1] = static_cast<char>('0' + n % 10);
    out += count;
    if (stem.ext_length > 0) {
        *out++ = '.';
        // The extension field with its zero padding; the name's text has room for it.
        std::memcpy(out, stem.ext(), ext_max + 1);
        out += stem.ext_length;
    }
    alias.length = static_cast<uint8_t>(out - alias.text.data());
    return alias;
}

// `name` upper-cased into `upper` when it is a valid 8.3 name.
bool upper_if_valid(std::string_view name, DosName& upper) {
    const std::size_t size = name.size();
    if (size == 0 || size > base_max + 1 + ext_max) return false;
    const void* dot = std::memchr(name.data(), '.', size);
    const std::size_t base = dot == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(dot) - name.data());
    if (base == 0 || base > base_max || (dot != nullptr && (size - base - 1 == 0 || size - base - 1 > ext_max)))
        return false;
    upper = {};
    for (std::size_t i = 0; i < size; ++i) {
        // A second dot is no name character, so it fails here as well.
        const char c = i == base ? '.' : name_chars[static_cast<unsigned char>(name[i])];
        if (c == 0) return false;
        upper.text[i] = c;
    }
    upper.length = static_cast<uint8_t>(size);
    return true;
}

NameKey key_of(const char* twelve) {
    NameKey key;
    std::memcpy(&key.low, twelve, sizeof key.low);
    std::memcpy(&key.high, twelve + sizeof key.low, sizeof key.high);
    return key;
}

NameKey key_of(const DosName& name) { return key_of(name.text.data()); }
NameKey key_of(const AliasStem& stem) { return key_of(stem.form.data()); }

// The padded 8 + 3 form DOS compares: blanks in unused places, ? for each place a * covers.
std::array<char, base_max + ext_max> padded_form(std::string_view text) {
    std::array<char, base_max + ext_max> form;
    form.fill(' ');
    const std::size_t dot = text.find('.');
    const std::string_view fields[2] = {
        text.substr(0, dot), dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1)};
    const std::size_t starts[2] = {0, base_max};
    const std::size_t sizes[2] = {base_max, ext_max};
    for (int f = 0; f < 2; ++f) {
        for (std::size_t i = 0; i < fields[f].size() && i < sizes[f]; ++i) {
            if (fields[f][i] == '*') {
                for (std::size_t j = i; j < sizes[f]; ++j) form[starts[f] + j] = '?';
                break;
            }
            form[starts[f] + i] = upper_char(fields[f][i]);
        }
    }
    return form;
}

}  // namespace

std::string dos_upper(std::string_view name) {
    std::string upper(name);
    for (char& c : upper) c = upper_char(c);
    return upper;
}

bool dos_name_is_valid(std::string_view name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return is_valid_field(name, base_max);
    return is_valid_field(name.substr(0, dot), base_max) && is_valid_field(name.substr(dot + 1), ext_max);
}

DosName DosName::of(std::string_view name) {
    DosName dos;
    dos.length = static_cast<uint8_t>(std::min(name.size(), dos.text.size() - 1));
    std::memcpy(dos.text.data(), name.data(), dos.length);
    return dos;
}

void dos_name_folder(std::span<const std::string_view> host_names, std::span<const DosNamePair> before,
                     std::span<DosName> names) {
    dos_name_folder(dos_state().naming, host_names, before, names);
}

void dos_name_folder(NamingTables& tables, std::span<const std::string_view> host_names,
                     std::span<const DosNamePair> before, std::span<DosName> names) {
    tables.taken.reset(host_names.size() + before.size());
    tables.next.reset(host_names.size());
    // The names of `before` are all held, kept or not.
    for (const DosNamePair& pair : before) {
        const NameKey key = key_of(DosName::of(pair.dos));
        if (tables.taken.find(key) == nullptr) tables.taken.add(key, true);
    }
    std::size_t at_before = 0;
    for (std::size_t i = 0; i < host_names.size(); ++i) {
        const std::string_view host_name = host_names[i];
        DosName& name = names[i];
        // Both lists are in byte order, so one pass through `before` finds every host name in it.
        while (at_before < before.size() && before[at_before].host < host_name) ++at_before;
        if (at_before < before.size() && before[at_before].host == host_name) {
            name = DosName::of(before[at_before].dos);
            continue;
        }
        if (upper_if_valid(host_name, name)) {
            const NameKey key = key_of(name);
            if (tables.taken.find(key) == nullptr) {
                tables.taken.add(key, true);
                continue;
            }
        }
        // Names are only ever taken, so the smallest free number of a stem never goes down: each
        // stem's search starts after its last alias, which keeps large folders of look-alike
        // names from costing the square of their size. Stems that share their first six
        // characters and the extension try the same aliases in the same order, so they share it.
        const AliasStem stem = alias_stem(host_name);
        const NameKey stem_key = key_of(stem);
        unsigned* next = tables.next.find(stem_key);
        unsigned& n = next != nullptr ? *next : tables.next.add(stem_key, 1);
        name = alias_for(stem, n);
        NameKey key = key_of(name);
        while (tables.taken.find(key) != nullptr && n < alias_number_max) {
            name = alias_for(stem, ++n);
            key = key_of(name);
        }
        if (tables.taken.find(key) == nullptr) tables.taken.add(key, true);
        if (n < alias_number_max) ++n;
    }
}

std::vector<std::string> dos_names_for_folder(const std::vector<std::string_view>& host_names) {
    std::vector<DosName> names(host_names.size());
    dos_name_folder(host_names, {}, names);
    std::vector<std::string> texts;
    texts.reserve(names.size());
    for (const DosName& name : names) texts.emplace_back(name.view());
    return texts;
}

DosPattern dos_pattern(std::string_view pattern) {
    DosPattern compiled;
    compiled.form = padded_form(pattern);
    compiled.takes_all =
        std::all_of(compiled.form.begin(), compiled.form.end(), [](char c) { return c == '?'; });
    return compiled;
}

bool dos_pattern_matches(const DosPattern& pattern, std::string_view dos_name) {
    if (pattern.takes_all) return true;
    if (dos_name == "." || dos_name == "..") return false;
    const auto name = padded_form(dos_name);
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (pattern.form[i] != '?' && pattern.form[i] != name[i]) return false;
    }
    return true;
}

bool dos_name_matches(std::string_view pattern, std::string_view dos_name) {
    return dos_pattern_matches(dos_pattern(pattern), dos_name);
}

bool dos_names_equal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper_char(a[i]) != upper_char(b[i])) return false;
    }
    return true;
}

}  // namespace vantro::platform
