// Placeholders until the toolkit's boxes, prompts, list browser and formatters land.
#include "ui/list_browser.h"

namespace vantro::ui {

int16_t browse_list(int16_t, int16_t, int16_t, int16_t, int16_t selection, int16_t, uint8_t, uint8_t,
                    DrawRow, OnEnter, OnHelp) { return selection; }
void no_enter(int16_t) {}
void no_help() {}

}  // namespace vantro::ui
