// The screens that show, lowest first (the frame, a list, a box over it, a message over that),
// each able to draw itself again whole. A page that follows the window is drawn again by them,
// lowest first, after each change of its size, so every screen reflows at once and a box saves
// the cells of the screens beneath it as they now stand.
#pragma once

#include <cstdint>

#include "ui/action.h"
#include "ui/layout.h"

namespace vantro::ui {

// Draws the screen again on the page as it is now (blank, or with the screens beneath it drawn
// again); `before` is the layout it was last drawn on.
using Redraw = Action<void(const Layout& before)>;
// Takes what the screen must carry over from the page as it still stands, before a new one.
using Keep = Action<void()>;

// One screen on the stack while it shows: on top from its construction to its destruction.
// Screens close in the reverse order of opening, as boxes do. The actions must outlive the layer.
class ScreenLayer {
public:
    explicit ScreenLayer(Redraw redraw, Keep keep = {});
    ~ScreenLayer();
    ScreenLayer(const ScreenLayer&) = delete;
    ScreenLayer& operator=(const ScreenLayer&) = delete;

    // Every layer's keep, lowest first, then the page of columns x rows, then every redraw.
    // Nothing happens when the page would keep its size.
    static void lay_out_again(int columns, int rows);

private:
    static void keep_from(ScreenLayer* layer);
    static void redraw_from(ScreenLayer* layer, const Layout& before);
    Redraw redraw_;
    Keep keep_;
    ScreenLayer* below_;
};

// The page takes the window's size from now on, at once and after every change of the window,
// and the layers draw it again after each change. Called once at start-up, before anything is
// drawn.
void lay_out_window();

// A place DOS fixes amid its page, moved from where it stood on `before` to where it stands now.
Place moved_since(Place place, const Layout& before);

// A part of the page amid it that a screen wrote as it went and would not know how to write
// again (a dialogue's questions and answers, its messages): its cells carried over to a new
// page, moved as the middle moves, from its column to the last text column. A layer from
// construction to destruction.
class KeptArea {
public:
    KeptArea(int column, int row, int height);
    ~KeptArea();
    KeptArea(const KeptArea&) = delete;
    KeptArea& operator=(const KeptArea&) = delete;

private:
    void keep();
    void redraw(const Layout& before);
    Place at_;
    int width_, height_;
    uint8_t* block_ = nullptr;  // the cells between keep and redraw, owned
    struct KeepCall {
        KeptArea* area;
        void operator()() const { area->keep(); }
    } keep_call_{this};
    struct RedrawCall {
        KeptArea* area;
        void operator()(const Layout& before) const { area->redraw(before); }
    } redraw_call_{this};
    ScreenLayer layer_{redraw_call_, keep_call_};
};

}  // namespace vantro::ui
