// The screen frame with the title, which every screen stands in.
#pragma once

namespace vantro::ui {

// Console attribute to normal_attr, the whole screen blanked, frame and title drawn.
void draw_frame();

}  // namespace vantro::ui
