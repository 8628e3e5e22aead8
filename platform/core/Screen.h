#pragma once

namespace kx {

// The size of the game's screen in pixels (1280 x 720 until set; each engine starts there).
// Cameras take their pixel size and aspect from it; input reports it.
class Screen {
public:
    static int width();
    static int height();
    // Sizes below one pixel are raised to one.
    static void setResolution(int width, int height);

private:
    friend class Engine;
    static void reset();
};

} // namespace kx
