#pragma once

#include "platform/input/KeyCode.h"
#include "platform/math/Vector2.h"

#include <string_view>
#include <vector>

namespace kx {

enum class CursorLockMode { None, Locked, Confined };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    enum Phase { Began, Moved, Stationary, Ended, Canceled } phase = Began;
};

// Keyboard, mouse and touch state as of the current frame. "Down" and "up" are true only in the
// frame the key went down or up. A driver (the scripted InputDriver in tests and headless runs, a
// window later) feeds events between frames; the engine turns them into this frame's state at the
// start of each frame. Mouse buttons are keys too (Mouse0 to Mouse2).
class Input {
public:
    static bool getKey(KeyCode key);
    static bool getKeyDown(KeyCode key);
    static bool getKeyUp(KeyCode key);
    // By engine name: "a", "1", "space", "return", "tab", "escape", "left shift", "right shift",
    // "left ctrl", "right ctrl", "left alt", "right alt", "up", "down", "left", "right",
    // "mouse 0", "mouse 1", "mouse 2", ... An unknown name reads as not held (logged once).
    static bool getKey(std::string_view name);
    static bool getKeyDown(std::string_view name);
    static bool getKeyUp(std::string_view name);
    static KeyCode keyCodeFromName(std::string_view name); // None when unknown
    static bool anyKey();
    static bool anyKeyDown();

    static bool getMouseButton(int button); // 0 left, 1 right, 2 middle
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);
    static Vector2 mousePosition();    // pixels, bottom-left origin
    static Vector2 mouseScrollDelta(); // y: wheel notches this frame
    // "Mouse X", "Mouse Y": this frame's pointer motion in pixels times 0.1 (so a flick of some tens of
    // pixels reads a few units, whatever the frame rate); "Horizontal", "Vertical": -1, 0 or 1 from the
    // arrows and WASD, unsmoothed. Both read the same raw. Unknown names read 0 (logged once).
    static float getAxis(std::string_view name);
    static float getAxisRaw(std::string_view name);

    static int touchCount();
    static Touch getTouch(int index);

    static bool cursorVisible();
    static void setCursorVisible(bool visible);
    static CursorLockMode cursorLockState();
    static void setCursorLockState(CursorLockMode mode);

    static int screenWidth();
    static int screenHeight();
};

} // namespace kx
