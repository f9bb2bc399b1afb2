// DOS 8.3 names: validity, VFAT-style aliases and wildcard matching.
#include "platform/dos/dos_names.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

namespace vantro::platform {

namespace {

constexpr std::size_t base_max = 8;
constexpr std::size_t ext_max = 3;

char upper_char(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The bytes DOS takes in a name: letters (either case, since names are upper-cased), digits and
// a few marks.
constexpr std::array<bool, 256> name_chars = [] {
    std::array<bool, 256> table{};
    for (int c = 'A'; c <= 'Z'; ++c)
        table[static_cast<std::size_t>(c)] = table[static_cast<std::size_t>(c - 'A' + 'a')] = true;
    for (int c = '0'; c <= '9'; ++c) table[static_cast<std::size_t>(c)] = true;
    for (char c : std::string_view("!#$%&'()-@^_`{}~")) table[static_cast<unsigned char>(c)] = true;
    return table;
}();

bool is_name_char(char c) { return name_chars[static_cast<unsigned char>(c)]; }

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

// One field of an alias: spaces and dots dropped, other characters DOS refuses become "_" (one
// per character, however many bytes it takes), letters upper-cased.
std::string alias_field(std::string_view raw) {
    std::string field;
    for (std::size_t i = 0; i < raw.size();) {
        const char c = raw[i];
        if (c == ' ' || c == '.') {
            ++i;
        } else if (is_name_char(c)) {
            field.push_back(upper_char(c));
            ++i;
        } else {
            field.push_back('_');
            const std::size_t length = utf8_length(raw.substr(i));
            i += length == 0 ? 1 : length;
        }
    }
    return field;
}

struct AliasStem {
    std::string base;
    std::string ext;
};

AliasStem alias_stem(std::string_view host_name) {
    const std::size_t first = host_name.find_first_not_of('.');
    const std::string_view name =
        first == std::string_view::npos ? std::string_view{} : host_name.substr(first);
    const std::size_t dot = name.rfind('.');
    AliasStem stem;
    if (dot == std::string_view::npos) {
        stem.base = alias_field(name);
    } else {
        stem.base = alias_field(name.substr(0, dot));
        stem.ext = alias_field(name.substr(dot + 1)).substr(0, ext_max);
    }
    // A name of nothing but dots and spaces still needs a base.
    if (stem.base.empty()) stem.base.push_back('_');
    return stem;
}

std::string alias_for(const AliasStem& stem, unsigned n) {
    const std::string number = std::to_string(n);
    std::string alias;
    alias.reserve(base_max + 1 + ext_max);
    alias.append(stem.base, 0, base_max - 1 - number.size());
    alias.push_back('~');
    alias.append(number);
    if (!stem.ext.empty()) {
        alias.push_back('.');
        alias.append(stem.ext);
    }
    return alias;
}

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

// The DOS names given so far in one folder, as an open-addressed table of indexes into the
// folder's name list: one allocation per folder, where a node-based set would take one per name.
template <typename Name>
class TakenNames {
public:
    TakenNames(const std::vector<Name>& names, std::size_t expected) : names_(names) {
        std::size_t size = 16;
        while (size < expected * 2) size *= 2;
        slots_.assign(size, empty);
    }

    bool contains(std::string_view name) const { return slots_[find(name)] != empty; }
    // Pre: names_[index] is not in the table yet.
    void add(std::size_t index) {
        if ((count_ + 1) * 2 > slots_.size()) grow();
        slots_[find(names_[index])] = static_cast<uint32_t>(index);
        ++count_;
    }

private:
    static constexpr uint32_t empty = UINT32_MAX;

    std::size_t find(std::string_view name) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = std::hash<std::string_view>{}(name)&mask;
        while (slots_[at] != empty && names_[slots_[at]] != name) at = (at + 1) & mask;
        return at;
    }
    void grow() {
        std::vector<uint32_t> old = std::move(slots_);
        slots_.assign(old.size() * 2, empty);
        for (uint32_t index : old) {
            if (index != empty) slots_[find(names_[index])] = index;
        }
    }

    const std::vector<Name>& names_;
    std::vector<uint32_t> slots_;
    std::size_t count_ = 0;
};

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

std::vector<std::string> dos_names_for_folder(const std::vector<std::string_view>& host_names) {
    return dos_names_for_folder(host_names, {});
}

std::vector<std::string> dos_names_for_folder(const std::vector<std::string_view>& host_names,
                                              const std::vector<DosNamePair>& before) {
    std::vector<std::string> names;
    names.reserve(host_names.size());
    // The new names only; the names of `before` are all held apart, kept or not.
    TakenNames<std::string> taken(names, host_names.size());
    std::vector<std::string_view> held_names;
    held_names.reserve(before.size());
    for (const DosNamePair& pair : before) held_names.push_back(pair.dos);
    // Made only for a folder named before, so the first naming of a folder costs nothing more.
    std::optional<TakenNames<std::string_view>> held;
    if (!held_names.empty()) {
        held.emplace(held_names, held_names.size());
        for (std::size_t i = 0; i < held_names.size(); ++i) held->add(i);
    }
    const auto is_taken = [&](std::string_view name) {
        return taken.contains(name) || (held && held->contains(name));
    };
    // Names are only ever taken, so the smallest free number of a stem never goes down: each
    // stem's search starts after its last alias, which keeps large folders of look-alike names
    // from costing the square of their size.
    std::unordered_map<std::string, unsigned> next_number;
    std::size_t at_before = 0;
    for (std::string_view host_name : host_names) {
        // Both lists are in byte order, so one pass through `before` finds every host name in it.
        while (at_before < before.size() && before[at_before].host < host_name) ++at_before;
        if (at_before < before.size() && before[at_before].host == host_name) {
            names.emplace_back(before[at_before].dos);
            continue;
        }
        if (dos_name_is_valid(host_name)) {
            std::string upper = dos_upper(host_name);
            if (!is_taken(upper)) {
                names.push_back(std::move(upper));
                taken.add(names.size() - 1);
                continue;
            }
        }
        const AliasStem stem = alias_stem(host_name);
        // Aliases use no more of the base than its first six characters, so stems that share
        // those and the extension try the same aliases in the same order.
        std::string key = stem.base.substr(0, base_max - 2);
        key.push_back('.');
        key.append(stem.ext);
        unsigned& n = next_number.try_emplace(std::move(key), 1).first->second;
        std::string alias = alias_for(stem, n);
        while (is_taken(alias)) alias = alias_for(stem, ++n);
        names.push_back(std::move(alias));
        taken.add(names.size() - 1);
        ++n;
    }
    return names;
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
