// The screen frame with the title, which every screen stands in.
#pragma once

namespace vantro::ui {

// The version the title shows.
inline constexpr char program_version[] = "1.3";

// Console attribute to normal_attr, the whole screen blanked, frame and title drawn.
void draw_frame();

}  // namespace vantro::ui
