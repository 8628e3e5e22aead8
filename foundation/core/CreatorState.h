#pragma once

namespace kx {

// Process-wide hand-off into the robot editor, owned and read by the editor's scene controller
// when its scene starts; the main menu writes it just before it loads the editor. It lives here
// because foundation code cannot see the editor.
class CreatorState {
public:
    // The editor opens in easy mode.
    static inline bool EASY_MODE = false;
};

} // namespace kx
