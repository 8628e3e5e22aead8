/*
 * Turns fed input events into the state of one frame. Feeding only queues; beginFrame() clears
 * what lasts a single frame, applies the queue in order, then makes the events held back in
 * nextQueue_ the start of the next queue. Held keys, the pointer position and live touches carry
 * over between frames. The screen size and the cursor fields bypass the queue.
 */
#include "platform/input/InputDriver.h"

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"

#include <algorithm>
#include <utility>

namespace kx {
namespace {
// The engine owns the driver; this only lets Input peek at it without making one.
InputDriver* activeDriver = nullptr;

// Such a touch stays listed for the rest of its frame, until ageTouches() drops it.
bool ended(const Touch& t) {
    return t.phase == Touch::Ended || t.phase == Touch::Canceled;
}
} // namespace

InputDriver::InputDriver() {
    activeDriver = this;
}

InputDriver::~InputDriver() {
    // If a newer driver has registered itself since, its pointer must stay.
    if (activeDriver == this)
        activeDriver = nullptr;
}

InputDriver& InputDriver::get() {
    return Engine::current().system<InputDriver>();
}

InputDriver* InputDriver::active() {
    return Engine::tryCurrent() ? activeDriver : nullptr;
}

void InputDriver::beginFrame() {
    down_.reset();
    up_.reset();
    mouseDelta_ = Vector2::zero();
    scrollDelta_ = Vector2::zero();
    ageTouches();

    std::vector<Event> events = std::move(queue_);
    queue_.clear();
    for (const Event& e : events)
        apply(e);
    // Has to follow the loop, which may add to nextQueue_. Held-back events now stand ahead of
    // anything fed later, so a tap's release precedes a later press of that key.
    queue_ = std::move(nextQueue_);
    nextQueue_.clear();
}

void InputDriver::apply(const Event& e) {
    switch (e.kind) {
    case Event::KeyDown:
        // A repeat of a held key is no new press.
        if (!held_.test(e.code)) {
            held_.set(e.code);
            down_.set(e.code);
        }
        break;
    case Event::KeyUp:
        // A press and release fed before the same frame set both down_ and up_ and leave the key
        // not held, so a quick press is still seen.
        if (held_.test(e.code)) {
            held_.reset(e.code);
            up_.set(e.code);
        }
        break;
    case Event::MouseTo:
        // Measured before the position changes, so moves add up: from x = 10 to 15 and then 12
        // gives 5 - 3 = 2.
        mouseDelta_ += e.value - mousePosition_;
        mousePosition_ = e.value;
        break;
    case Event::MouseBy:
        mouseDelta_ += e.value;
        mousePosition_ += e.value;
        break;
    case Event::Scroll:
        scrollDelta_ += e.value;
        break;
    default:
        applyTouch(e);
        break;
    }
}

void InputDriver::applyTouch(const Event& e) {
    // Once one event of a finger waits for the next frame, its later ones wait too, to keep their order.
    auto defer = [&] { nextQueue_.push_back(e); };
    // Relies on the touch kinds standing last in Event::Kind. Without the kind test, a tap's
    // waiting release of key 97 would hold up finger 97.
    const bool waiting = std::any_of(nextQueue_.begin(), nextQueue_.end(), [&](const Event& n) {
        return n.kind >= Event::TouchBegin && n.code == e.code;
    });
    if (waiting) {
        defer();
        return;
    }

    // Points into touches_, so it must not be used after the push_back below, which may
    // reallocate.
    Touch* t = findTouch(e.code);
    if (e.kind == Event::TouchBegin) {
        if (!t)
            touches_.push_back(Touch{e.code, e.value, Vector2::zero(), Touch::Began});
        else if (ended(*t))
            defer(); // the old touch of this finger still shows its end this frame
        else
            Log::warning("input: finger {} began while already down", e.code);
        return;
    }
    if (!t || ended(*t)) {
        Log::warning("input: finger {} is not down", e.code);
        return;
    }
    if (e.kind == Event::TouchMove) {
        // A touch that began this frame has no motion yet: it simply starts where it got to.
        if (t->phase != Touch::Began) {
            t->deltaPosition += e.value - t->position;
            t->phase = Touch::Moved;
        }
        t->position = e.value;
    } else if (t->phase == Touch::Began) {
        // Next frame ageTouches() has made the touch Stationary, so the same event then gets past
        // this test and sets the end phase.
        defer(); // let the touch be seen beginning before it ends
    } else {
        t->phase = e.kind == Event::TouchEnd ? Touch::Ended : Touch::Canceled;
    }
}

Touch* InputDriver::findTouch(int fingerId) {
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.fingerId == fingerId; });
    return it == touches_.end() ? nullptr : &*it;
}

void InputDriver::ageTouches() {
    // Ended touches go first; the loop would otherwise turn them Stationary and keep them alive.
    std::erase_if(touches_, ended);
    for (Touch& t : touches_) {
        t.phase = Touch::Stationary;
        t.deltaPosition = Vector2::zero();
    }
}

void InputDriver::queueKey(Event::Kind kind, KeyCode key) {
    // Checked before queueing, because apply() passes the code to std::bitset, whose test() throws
    // for 512 and above.
    if (!valid(key)) {
        Log::warning("input: {} is not a key code", keyNumber(key));
        return;
    }
    queue_.push_back(Event{kind, keyNumber(key), {}});
}

void InputDriver::pressKey(KeyCode key) {
    queueKey(Event::KeyDown, key);
}

void InputDriver::releaseKey(KeyCode key) {
    queueKey(Event::KeyUp, key);
}

void InputDriver::tap(KeyCode key) {
    queueKey(Event::KeyDown, key);
    // Skips queue_, so the release is applied a frame after the press. The key is tested again
    // because queueKey() does not report a refusal.
    if (valid(key))
        nextQueue_.push_back(Event{Event::KeyUp, keyNumber(key), {}});
}

void InputDriver::setMousePosition(Vector2 position) {
    queue_.push_back(Event{Event::MouseTo, 0, position});
}

void InputDriver::moveMouse(Vector2 delta) {
    queue_.push_back(Event{Event::MouseBy, 0, delta});
}

void InputDriver::pressMouseButton(int button) {
    // valid() would not catch this: button 3 gives 326, which is within the key range.
    if (button < 0 || button > 2)
        Log::warning("input: no mouse button {}", button);
    else
        pressKey(keyFromNumber(keyNumber(KeyCode::Mouse0) + button));
}

void InputDriver::releaseMouseButton(int button) {
    if (button < 0 || button > 2)
        Log::warning("input: no mouse button {}", button);
    else
        releaseKey(keyFromNumber(keyNumber(KeyCode::Mouse0) + button));
}

void InputDriver::scroll(Vector2 notches) {
    queue_.push_back(Event{Event::Scroll, 0, notches});
}

void InputDriver::beginTouch(int fingerId, Vector2 position) {
    queue_.push_back(Event{Event::TouchBegin, fingerId, position});
}

// The finger is not checked here; applyTouch() warns if it is not down when the event is applied.
void InputDriver::moveTouch(int fingerId, Vector2 position) {
    queue_.push_back(Event{Event::TouchMove, fingerId, position});
}

void InputDriver::endTouch(int fingerId) {
    queue_.push_back(Event{Event::TouchEnd, fingerId, {}});
}

void InputDriver::cancelTouch(int fingerId) {
    queue_.push_back(Event{Event::TouchCancel, fingerId, {}});
}

void InputDriver::setScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::warning("input: screen size {}x{} ignored", width, height);
        return;
    }
    Screen::setResolution(width, height);
}

bool InputDriver::firstMention(std::string_view name) {
    // One call both records the name and tells whether it was new; names are kept as long as the
    // driver lives.
    return mentioned_.emplace(name).second;
}

} // namespace kx
