// The screen frame with the title, which every screen stands in.
#pragma once

namespace vantro::ui {

// The version the title shows.
inline constexpr char program_version[] = "1.3";

// Console attribute to normal_attr, the whole screen blanked, frame and title drawn.
void draw_frame();
// A screen's key footer centred in the frame's bottom edge; an empty text gives the edge back
// whole.
void show_frame_footer(const char* text);
// A note of what a screen shows (its order, its figures) in the frame's top edge, near its right
// corner; an empty text gives the edge back whole.
void show_frame_note(const char* text);

}  // namespace vantro::ui
