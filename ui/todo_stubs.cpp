// Placeholders until the toolkit's boxes, prompts, list browser and formatters land.
#include "ui/list_browser.h"
#include "ui/prompt.h"

namespace vantro::ui {

uint8_t choose_key(const char*) { return 'N'; }
int16_t edit_line(char*, const char*, uint16_t, uint16_t) { return -1; }
void insert_char(char*, int, char) {}
void delete_chars(char*, int, int) {}
int16_t browse_list(int16_t, int16_t, int16_t, int16_t, int16_t selection, int16_t, uint8_t, uint8_t,
                    DrawRow, OnEnter, OnHelp) { return selection; }
void no_enter(int16_t) {}
void no_help() {}

}  // namespace vantro::ui
