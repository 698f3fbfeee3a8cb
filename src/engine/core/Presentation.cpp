// The screen size.
#include "core/Presentation.h"

#include <algorithm>

namespace hr {

void Screen::SetSize(int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (w == width && h == height) return;
    width = w;
    height = h;
    ++epoch;
}

}  // namespace hr
