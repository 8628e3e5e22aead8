/*
 * Holds one process-wide screen size; setResolution raises each side to at least 1, so a request
 * for 0 x 600 gives 1 x 600.
 */
#include "platform/core/Screen.h"

#include <algorithm>

namespace kx {
namespace {

struct Size {
    int width = 1280;
    int height = 720;
};

Size& size() {
    static Size s;
    return s;
}

} // namespace

int Screen::width() {
    return size().width;
}
int Screen::height() {
    return size().height;
}

void Screen::setResolution(int width, int height) {
    size().width = std::max(1, width);
    size().height = std::max(1, height);
}

void Screen::reset() {
    size() = Size{};
}

} // namespace kx
