// Prompt input: a single key out of a set, and the one-line editor with insert and overwrite
// modes. Both read the BIOS keyboard directly and beep at every refused key.
#pragma once

#include <cstdint>

#include "ui/action.h"
#include "ui/edit_rules.h"
#include "ui/layout.h"

namespace vantro::ui {

class AnswerHistory;

// Waits for a key in `allowed` (upper-case characters; a byte of 128 or more stands for the
// extended key with scan code byte - 128). Returns the upper-cased character or 128 + scan.
uint8_t choose_key(const char* allowed);
// Edits `buffer` in place at the cursor (the field starts where the cursor stands). `allowed`
// empty accepts any byte from 32 to the rules' highest_free_byte. The buffer holds max_length + 1 bytes.
// Returns the text's length after Enter or Shift+Tab, -1 after Esc (changes are kept).
// `rules` say what a character is, how the text shows and which keys edit it (edit_rules.h);
// max_length counts bytes. `history`: the prompt's earlier answers, where the rules keep them
// (Up and Down show them, and an answer accepted joins them); it outlives the edit.
// `place`: where the field starts on a page laid out anew; empty: moved as the middle of the
// page moves (a dialogue's field).
using FieldPlace = Action<Place()>;
int16_t edit_line(char* buffer, const char* allowed, uint16_t max_length, uint16_t insert,
                  const EditRules& rules = mode_edit_rules(), AnswerHistory* history = nullptr,
                  FieldPlace place = {});
// Pre: text has room for one more character and index <= its length.
void insert_char(char* text, int index, char character);
// Pre: index + count <= the text's length.
void delete_chars(char* text, int index, int count);

}  // namespace vantro::ui
