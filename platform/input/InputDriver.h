#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "platform/math/Vector2.h"

#include <bitset>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

// Where input comes from: scripted by tests and headless runs, fed by a window later. Events fed
// between frames (or during one) take effect at the start of the next frame, when this system turns
// them into that frame's held, down and up sets, mouse motion, scroll and touches. Game code reads the
// result through Input.
class InputDriver : public EngineSystem {
public:
    InputDriver();
    ~InputDriver() override;
    InputDriver(const InputDriver&) = delete;
    InputDriver& operator=(const InputDriver&) = delete;

    // The current engine's driver, made on first use.
    static InputDriver& get();
    // The current engine's driver if one was made, else null. Never makes one, so it is safe to call
    // from another system's hooks while the engine walks its systems.
    static InputDriver* active();

    int order() const override { return 0; }
    void beginFrame() override;

    // Events, queued for the next frame.
    void pressKey(KeyCode key);
    void releaseKey(KeyCode key);
    void tap(KeyCode key); // down in the next frame, up in the one after
    void setMousePosition(Vector2 position);
    void moveMouse(Vector2 delta);
    void pressMouseButton(int button); // 0 left, 1 right, 2 middle: the keys Mouse0 to Mouse2
    void releaseMouseButton(int button);
    void scroll(Vector2 notches);
    // A finger that begins and ends before the same frame reads Began in it and Ended in the next.
    void beginTouch(int fingerId, Vector2 position);
    void moveTouch(int fingerId, Vector2 position);
    void endTouch(int fingerId);
    void cancelTouch(int fingerId);
    // Takes effect at once: it is a property of the window, not an event.
    void setScreenSize(int width, int height);

    // This frame's state.
    bool held(KeyCode key) const { return valid(key) && held_.test(slot(key)); }
    bool wentDown(KeyCode key) const { return valid(key) && down_.test(slot(key)); }
    bool wentUp(KeyCode key) const { return valid(key) && up_.test(slot(key)); }
    bool anyHeld() const { return held_.any(); }
    bool anyDown() const { return down_.any(); }
    Vector2 mousePosition() const { return mousePosition_; }
    Vector2 mouseDelta() const { return mouseDelta_; }
    Vector2 scrollDelta() const { return scrollDelta_; }
    const std::vector<Touch>& touches() const { return touches_; }

    // Recorded for a front end to apply.
    bool cursorVisible = true;
    CursorLockMode cursorLockState = CursorLockMode::None;

    // True the first time a name is given, so that a bad name is logged once per engine.
    bool firstMention(std::string_view name);

private:
    static constexpr int keySlots = 512;
    using KeySet = std::bitset<keySlots>;

    struct Event {
        enum Kind { KeyDown, KeyUp, MouseTo, MouseBy, Scroll, TouchBegin, TouchMove, TouchEnd, TouchCancel };
        Kind kind;
        int code = 0; // key code or finger id
        Vector2 value;
    };

    static bool valid(KeyCode key) { return keyNumber(key) > 0 && keyNumber(key) < keySlots; }
    static size_t slot(KeyCode key) { return static_cast<size_t>(keyNumber(key)); }
    void queueKey(Event::Kind kind, KeyCode key);
    void apply(const Event& e);
    void applyTouch(const Event& e);
    Touch* findTouch(int fingerId);
    void ageTouches();

    std::vector<Event> queue_;
    std::vector<Event> nextQueue_; // events held back a frame (the up of a tap, a quick touch's end)
    KeySet held_, down_, up_;
    Vector2 mousePosition_;
    Vector2 mouseDelta_;
    Vector2 scrollDelta_;
    std::vector<Touch> touches_;
    std::set<std::string, std::less<>> mentioned_;
};

} // namespace kx
