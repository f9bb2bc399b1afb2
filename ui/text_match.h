// Finding a typed text in a file's bytes or a list's names: a text with no capital letter matches
// either case of A to Z, one with a capital matches exactly. A skip table lets a search through a
// large file look at a fraction of its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vantro::ui {

class TextMatch {
public:
    // The longest text matched; the prompts that ask for one hold no more.
    static constexpr std::size_t max_length = 255;

    // `text` cut to max_length bytes.
    explicit TextMatch(std::string_view text);

    std::size_t length() const { return length_; }
    bool folds() const { return folds_; }
    // The first match starting at or after `from`; npos when none lies wholly in `text`. An empty
    // text matches nowhere.
    std::size_t find(std::string_view text, std::size_t from = 0) const;
    // The last match that starts before `before`; npos when none does.
    std::size_t find_last(std::string_view text, std::size_t before) const;
    bool found_in(std::string_view text) const { return find(text) != std::string_view::npos; }

private:
    bool same_at(const char* at) const;

    char text_[max_length];      // folded to lower case when folds_
    std::size_t length_;
    bool folds_;
    uint8_t fold_[256];          // each byte as it is compared
    std::size_t skip_[256];      // how far the window moves on from its last byte
};

}  // namespace vantro::ui
