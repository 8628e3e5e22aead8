/*
 * Answers polls about keys, mouse, axes, touches and cursor from the state the current engine's
 * InputDriver holds for this frame. Reads go through driver(), which may be null, and then fall
 * back to a resting value; the cursor setters use InputDriver::get(), which makes the driver if
 * needed. Key names and mouse buttons are first turned into a KeyCode, so they end in the same
 * reads as direct codes.
 */
#include "platform/input/Input.h"

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/input/InputDriver.h"

#include <string>
#include <utility>

namespace kx {
namespace {
// Pixels of pointer motion per unit of "Mouse X" / "Mouse Y".
constexpr float mouseAxisScale = 0.1f;

// Matched exactly, case included. Single letters and digits are not listed, because
// keyCodeFromName() computes them.
constexpr std::pair<std::string_view, KeyCode> namedKeys[] = {
    {"space", KeyCode::Space},
    {"return", KeyCode::Return},
    {"tab", KeyCode::Tab},
    {"escape", KeyCode::Escape},
    {"backspace", KeyCode::Backspace},
    {"delete", KeyCode::Delete},
    {"up", KeyCode::UpArrow},
    {"down", KeyCode::DownArrow},
    {"left", KeyCode::LeftArrow},
    {"right", KeyCode::RightArrow},
    {"left shift", KeyCode::LeftShift},
    {"right shift", KeyCode::RightShift},
    {"left ctrl", KeyCode::LeftControl},
    {"right ctrl", KeyCode::RightControl},
    {"left alt", KeyCode::LeftAlt},
    {"right alt", KeyCode::RightAlt},
    {"mouse 0", KeyCode::Mouse0},
    {"mouse 1", KeyCode::Mouse1},
    {"mouse 2", KeyCode::Mouse2},
};

// Reads never make the driver: without one no event was ever fed, so everything is at rest.
const InputDriver* driver() {
    return InputDriver::active();
}

// The kind is part of the remembered key, so "key:foo" and "axis:foo" are each logged once.
void warnOnce(std::string_view what, std::string_view name) {
    const std::string key = std::string(what) + ':' + std::string(name);
    // With no engine there is no driver to remember names, so the warning repeats on each call.
    // That test must come first, as get() goes through the current engine.
    if (!Engine::tryCurrent() || InputDriver::get().firstMention(key))
        Log::warning("input: unknown {} name '{}'", what, name);
}

bool keyByName(std::string_view name, bool (*read)(KeyCode)) {
    const KeyCode key = Input::keyCodeFromName(name);
    if (key == KeyCode::None) {
        warnOnce("key", name);
        return false;
    }
    return read(key);
}

// Relies on the mouse codes being consecutive: button 2 gives 323 + 2 = 325, Mouse2. Other numbers
// become None, which the driver reads as not held, without a warning.
KeyCode mouseKey(int button) {
    return button >= 0 && button <= 2 ? keyFromNumber(keyNumber(KeyCode::Mouse0) + button) : KeyCode::None;
}

// Opposite sides cancel: D and LeftArrow together give 1 - 1 = 0. Two keys of the same side still
// count as 1.
float keyAxis(KeyCode plus, KeyCode plusAlt, KeyCode minus, KeyCode minusAlt) {
    const bool up = Input::getKey(plus) || Input::getKey(plusAlt);
    const bool down = Input::getKey(minus) || Input::getKey(minusAlt);
    return static_cast<float>(up) - static_cast<float>(down);
}
} // namespace

bool Input::getKey(KeyCode key) {
    const InputDriver* d = driver();
    return d && d->held(key);
}

bool Input::getKeyDown(KeyCode key) {
    const InputDriver* d = driver();
    return d && d->wentDown(key);
}

bool Input::getKeyUp(KeyCode key) {
    const InputDriver* d = driver();
    return d && d->wentUp(key);
}

bool Input::getKey(std::string_view name) {
    return keyByName(name, [](KeyCode k) { return getKey(k); });
}

bool Input::getKeyDown(std::string_view name) {
    return keyByName(name, [](KeyCode k) { return getKeyDown(k); });
}

bool Input::getKeyUp(std::string_view name) {
    return keyByName(name, [](KeyCode k) { return getKeyUp(k); });
}

KeyCode Input::keyCodeFromName(std::string_view name) {
    // The character is the key code itself: 'a' is 97, KeyCode::A. An upper-case letter fails both
    // ranges and ends as None.
    if (name.size() == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9')))
        return keyFromNumber(name[0]);
    for (const auto& [keyName, key] : namedKeys)
        if (keyName == name)
            return key;
    return KeyCode::None;
}

bool Input::anyKey() {
    const InputDriver* d = driver();
    return d && d->anyHeld();
}

bool Input::anyKeyDown() {
    const InputDriver* d = driver();
    return d && d->anyDown();
}

bool Input::getMouseButton(int button) {
    return getKey(mouseKey(button));
}

bool Input::getMouseButtonDown(int button) {
    return getKeyDown(mouseKey(button));
}

bool Input::getMouseButtonUp(int button) {
    return getKeyUp(mouseKey(button));
}

Vector2 Input::mousePosition() {
    const InputDriver* d = driver();
    return d ? d->mousePosition() : Vector2::zero();
}

Vector2 Input::mouseScrollDelta() {
    const InputDriver* d = driver();
    return d ? d->scrollDelta() : Vector2::zero();
}

float Input::getAxis(std::string_view name) {
    return getAxisRaw(name);
}

float Input::getAxisRaw(std::string_view name) {
    const InputDriver* d = driver();
    // A missing driver must not end the call early: the known axes then read 0, but an unknown
    // name is still reported.
    const Vector2 motion = d ? d->mouseDelta() : Vector2::zero();
    if (name == "Mouse X")
        return motion.x * mouseAxisScale;
    if (name == "Mouse Y")
        return motion.y * mouseAxisScale;
    if (name == "Horizontal")
        return keyAxis(KeyCode::D, KeyCode::RightArrow, KeyCode::A, KeyCode::LeftArrow);
    if (name == "Vertical")
        return keyAxis(KeyCode::W, KeyCode::UpArrow, KeyCode::S, KeyCode::DownArrow);
    warnOnce("axis", name);
    return 0.0f;
}

int Input::touchCount() {
    const InputDriver* d = driver();
    return d ? static_cast<int>(d->touches().size()) : 0;
}

Touch Input::getTouch(int index) {
    const InputDriver* d = driver();
    // The default Touch has finger 0 and phase Began, so it looks like a new touch; callers should
    // compare the index with touchCount() first.
    if (!d || index < 0 || index >= touchCount())
        return Touch{};
    // Returned by value, so the caller's copy survives the driver changing its touches next frame.
    return d->touches()[static_cast<size_t>(index)];
}

bool Input::cursorVisible() {
    const InputDriver* d = driver();
    return d ? d->cursorVisible : true;
}

void Input::setCursorVisible(bool visible) {
    // The value lives in the driver, so unlike the reads this may add one to the engine.
    InputDriver::get().cursorVisible = visible;
}

CursorLockMode Input::cursorLockState() {
    const InputDriver* d = driver();
    return d ? d->cursorLockState : CursorLockMode::None;
}

void Input::setCursorLockState(CursorLockMode mode) {
    InputDriver::get().cursorLockState = mode;
}

// Asks Screen and not the driver, so the size does not depend on input having been set up.
int Input::screenWidth() {
    return Screen::width();
}

int Input::screenHeight() {
    return Screen::height();
}

} // namespace kx
