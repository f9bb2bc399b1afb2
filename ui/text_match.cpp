// Boyer-Moore-Horspool over bytes, with A to Z folded when the text asks for either case.
#include "ui/text_match.h"

#include <algorithm>

namespace vantro::ui {

namespace {

bool is_capital(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

TextMatch::TextMatch(std::string_view text) : length_(std::min(text.size(), max_length)) {
    text = text.substr(0, length_);
    folds_ = std::none_of(text.begin(), text.end(), is_capital);
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<char>(b);
        fold_[b] = static_cast<uint8_t>(folds_ && is_capital(c) ? c - 'A' + 'a' : c);
    }
    for (std::size_t i = 0; i < length_; ++i) text_[i] = static_cast<char>(fold_[static_cast<uint8_t>(text[i])]);
    // Indexed by the folded byte first, then spread to every byte that folds to it.
    std::size_t folded_skip[256];
    std::fill(std::begin(folded_skip), std::end(folded_skip), length_);
    for (std::size_t i = 0; i + 1 < length_; ++i) folded_skip[static_cast<uint8_t>(text_[i])] = length_ - 1 - i;
    for (int b = 0; b < 256; ++b) skip_[b] = folded_skip[fold_[b]];
}

bool TextMatch::same_at(const char* at) const {
    for (std::size_t i = 0; i < length_; ++i)
        if (fold_[static_cast<uint8_t>(at[i])] != static_cast<uint8_t>(text_[i])) return false;
    return true;
}

std::size_t TextMatch::find(std::string_view text, std::size_t from) const {
    if (length_ == 0 || text.size() < length_) return std::string_view::npos;
    const char* data = text.data();
    const std::size_t last = length_ - 1;
    const auto final_byte = static_cast<uint8_t>(text_[last]);
    for (std::size_t at = from; at <= text.size() - length_;) {
        const auto b = static_cast<uint8_t>(data[at + last]);
        if (fold_[b] == final_byte && same_at(data + at)) return at;
        at += skip_[b];
    }
    return std::string_view::npos;
}

std::size_t TextMatch::find_last(std::string_view text, std::size_t before) const {
    std::size_t found = std::string_view::npos;
    for (std::size_t at = find(text); at != std::string_view::npos && at < before; at = find(text, at + 1)) found = at;
    return found;
}

}  // namespace vantro::ui
