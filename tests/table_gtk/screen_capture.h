// The whole screen of the X server DISPLAY names, as a 24-bit cairo image (null on failure).
#pragma once

#include <cairo.h>

cairo_surface_t* CaptureScreen();
