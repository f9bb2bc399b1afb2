// The Help command: one page of text inside the frame until a key is pressed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/program_state.h"

namespace vantro::app {

// One page of help: the rows it writes, each at column 3.
struct HelpLine {
    uint8_t row;
    const char* text;
};
struct HelpPage {
    const HelpLine* lines;
    std::size_t count;
};
extern const HelpPage dos_help_page;
// Linux mode's page: the same first paragraphs, then what holds for the host's names and sizes.
extern const HelpPage host_help_page;

// The run's mode's page until a key is pressed, then the summary line back.
void show_help(const ProgramState& state);

}  // namespace vantro::app
