// One prompt's answers, each in a heap block of its own.
#include "ui/answer_history.h"

#include <cstring>
#include <utility>

namespace vantro::ui {

namespace pf = vantro::platform;

void AnswerHistory::add(std::string_view answer) {
    // Only the newest is compared: "a", "b", "a" keeps all three.
    if (answer.empty() || (count_ > 0 && at(count_ - 1) == answer)) return;
    // Allocated before the oldest is dropped, so a failure leaves the history unchanged.
    pf::HeapPtr<char> text(static_cast<char*>(pf::heap_alloc(answer.size())));
    if (text == nullptr) return;
    std::memcpy(text.get(), answer.data(), answer.size());
    if (count_ == capacity) {
        // Ownership shifts down one slot, freeing index 63 for the new answer.
        for (int i = 1; i < capacity; ++i) answers_[i - 1] = std::move(answers_[i]);
        --count_;
    }
    answers_[count_++] = {std::move(text), answer.size()};
}

std::string_view AnswerHistory::at(int index) const {
    const Answer& answer = answers_[index];
    // The stored bytes have no terminating null; the length bounds them.
    return {answer.text.get(), answer.length};
}

}  // namespace vantro::ui
