// The round-result panel's skin pictures: its 217x334 background and its close button's four frames.
#pragma once

#include <cairo.h>

// Dark, with the title "本局结果"; magenta (the key) where the panel's own brush shows.
void DrawResultPanelPicture(cairo_t* cr, int w, int h);
// Four frames of w/4 side by side (normal, pressed, unused, under the mouse) reading "关闭".
void DrawResultCloseButton(cairo_t* cr, int w, int h);
