// The answers given at one prompt in this run, oldest first, for the editor's Up and Down.
#pragma once

#include <string_view>

#include "platform/platform.h"

namespace vantro::ui {

class AnswerHistory {
public:
    static constexpr int capacity = 64;

    // Keeps `answer` as the newest, unless it is empty or the newest already; past the capacity
    // the oldest goes. Nothing is kept when the heap has no room for it.
    void add(std::string_view answer);
    int count() const { return count_; }
    // Pre: 0 <= index < count(). Valid until the next add.
    std::string_view at(int index) const;

private:
    struct Answer {
        platform::HeapPtr<char> text;
        std::size_t length = 0;
    };
    Answer answers_[capacity];
    int count_ = 0;
};

}  // namespace vantro::ui
