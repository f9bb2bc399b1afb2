// Finding a typed text in a file's bytes or a list's names: a text with no capital letter matches
// either case, one with a capital matches exactly. The cases known are those of the Latin, Greek
// and Cyrillic letters whose two forms take the same bytes in UTF-8 (A to Z, the Latin-1 and
// Latin Extended-A letters, the Greek and the basic Cyrillic alphabets). A skip table lets a
// search through a large file look at a fraction of its bytes.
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
    // The first match starting at or after `from`; npos when none lies wholly in `text`. An empty
    // text matches nowhere.
    std::size_t find(std::string_view text, std::size_t from = 0) const;
    // The last match that starts before `before`; npos when none does.
    std::size_t find_last(std::string_view text, std::size_t before) const;
    bool found_in(std::string_view text) const { return find(text) != std::string_view::npos; }

private:
    bool same_at(const char* at) const;

    char text_[max_length];   // as typed
    char other_[max_length];  // each character in its other case when folds_, else as typed
    uint8_t ends_[max_length];  // where each character of the text ends, in bytes
    std::size_t length_;
    std::size_t chars_ = 0;
    bool folds_;
    std::size_t skip_[256];  // how far the window moves on from its last byte
};

}  // namespace vantro::ui
