/*
 * Polls input once a frame, hit-tests the canvases and delivers the results to components that
 * implement the pointer handler interfaces. A press or release at a new position first goes
 * through pointerMove, so hover is up to date before the event is sent. A press records its
 * receivers in handles, which the matching release reads and clears; until then held_ blocks a
 * second press.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"

#include <algorithm>

namespace kx {

namespace {

template <typename H>
bool hasHandler(const GameObject& object) {
    for (size_t i = 0; i < object.componentCount(); ++i) {
        Component& c = object.componentAt(i);
        if (c.isActiveAndEnabled() && dynamic_cast<H*>(&c))
            return true;
    }
    return false;
}

// The object itself or its nearest ancestor with an enabled handler of this kind.
template <typename H>
GameObject* findHandler(GameObject* from) {
    // An object whose handlers of this kind are all disabled is passed over, so the event can
    // still reach an ancestor.
    for (GameObject* o = from; o; o = o->parent())
        if (hasHandler<H>(*o))
            return o;
    return nullptr;
}

template <typename H, typename F>
void send(GameObject* object, F call) {
    if (object == nullptr)
        return;
    // By index: a handler may add components.
    for (size_t i = 0; i < object->componentCount(); ++i) {
        Component& c = object->componentAt(i);
        // The enabled check is made just before each call, so a handler switched off by an earlier
        // one in this loop is skipped.
        if (auto* h = dynamic_cast<H*>(&c); h && c.isActiveAndEnabled())
            call(*h);
    }
}

// What this frame's key presses type, as typeText reads it.
std::string typedThisFrame() {
    std::string typed;
    const bool shift = Input::getKey(KeyCode::LeftShift) || Input::getKey(KeyCode::RightShift);
    for (int k = keyNumber(KeyCode::Backspace); k <= keyNumber(KeyCode::Z); ++k) {
        const KeyCode key = keyFromNumber(k);
        if (!Input::getKeyDown(key))
            continue;
        // For space, digits and letters the key number doubles as the character code: with shift,
        // 98 ('b') becomes 98 - 97 + 65 = 66 ('B'). The last branch needs no upper bound because
        // the loop ends at Z.
        if (key == KeyCode::Backspace)
            typed += '\b';
        else if (key == KeyCode::Return)
            typed += '\n';
        else if (key == KeyCode::Space || (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9))
            typed += static_cast<char>(k);
        else if (key >= KeyCode::A)
            typed += static_cast<char>(shift ? k - 'a' + 'A' : k);
    }
    return typed;
}

std::vector<GameObject*> chainOf(GameObject* object) {
    std::vector<GameObject*> chain;
    for (GameObject* o = object; o; o = o->parent())
        chain.push_back(o);
    return chain;
}

bool contains(const std::vector<GameObject*>& v, const GameObject* o) {
    return std::find(v.begin(), v.end(), o) != v.end();
}

} // namespace

GameObject* EventSystem::hovered() const {
    return hovered_.get();
}

EventSystem& EventSystem::current() {
    return Engine::current().system<EventSystem>();
}

void EventSystem::beginFrame() {
    if (!readsInput_)
        return;
    // Typing comes before the pointer, so keys that go down in the same frame as a press elsewhere
    // still reach the field losing focus.
    if (InputField::focused())
        if (const std::string typed = typedThisFrame(); !typed.empty())
            typeText(typed);
    if (Input::touchCount() > 0) {
        const Touch touch = Input::getTouch(0);
        if (touch.phase == Touch::Began)
            pointerDown(touch.position, 0);
        else if (touch.phase == Touch::Ended || touch.phase == Touch::Canceled)
            pointerUp(touch.position, 0);
        else if (touch.position != position_)
            pointerMove(touch.position);
        // The mouse is not read while a touch exists. polledMouse_ stays as it was, so a mouse
        // that ends up elsewhere counts as a move once the touches are gone.
        return;
    }
    const Vector2 mouse = Input::mousePosition();
    if (mouse != polledMouse_) {
        polledMouse_ = mouse;
        pointerMove(mouse);
    }
    // Down is tested before up, so a press and release within one frame still make a click.
    for (int button = 0; button < 3; ++button) {
        if (Input::getMouseButtonDown(button))
            pointerDown(mouse, button);
        if (Input::getMouseButtonUp(button))
            pointerUp(mouse, button);
    }
}

void EventSystem::sceneUnloading(Scene&) {
    InputField::clearFocus();
    reset();
}

void EventSystem::sceneLoaded(Scene&) {
    InputField::clearFocus();
    reset();
}

// Forgets hover and press without sending exit, up or end-drag events. The pointer position and
// the registered canvases stay.
void EventSystem::reset() {
    hovered_.reset();
    pressTarget_.reset();
    upTarget_.reset();
    clickTarget_.reset();
    dragTarget_.reset();
    held_ = false;
    dragging_ = false;
}

void EventSystem::addCanvas(Canvas& canvas) {
    // Removing first keeps one entry per canvas and moves a re-enabled one to the end, where it
    // wins ties in sorting order.
    removeCanvas(canvas);
    canvases_.emplace_back(&canvas);
}

void EventSystem::removeCanvas(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Handle<Canvas>& h) { return !h || h.get() == &canvas; });
}

Graphic* EventSystem::raycast(Vector2 point) const {
    std::vector<Canvas*> order;
    for (const auto& h : canvases_)
        if (Canvas* c = h.get(); c && c->isActiveAndEnabled() && !c->isPendingDestroy() && c->isRootCanvas())
            order.push_back(c);
    // Later registration first among equal sorting orders.
    std::reverse(order.begin(), order.end());
    // Must be stable to keep the reversed order among ties: A(0), B(5), C(0) registered in that
    // order reverse to C, B, A and sort to B, C, A.
    std::stable_sort(order.begin(), order.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() > b->sortingOrder(); });
    for (const Canvas* canvas : order) {
        const std::vector<Graphic*> graphics = canvas->graphicsInDrawOrder();
        for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
            if ((*it)->raycastTarget() && !(*it)->isPendingDestroy() && (*it)->raycast(point))
                return *it;
    }
    return nullptr;
}

GameObject* EventSystem::hitObject(Vector2 point) const {
    Graphic* g = raycast(point);
    return g ? &g->gameObject() : nullptr;
}

PointerEventData EventSystem::eventAt(Vector2 position) const {
    PointerEventData data;
    data.position = position;
    // Measured from the stored position, so a move has to build its event before it updates
    // position_, or delta would be zero.
    data.delta = position - position_;
    data.button = button_;
    data.pressPosition = pressPosition_;
    data.dragging = dragging_;
    return data;
}

// Compares both ancestor chains so that shared ancestors hear nothing: going from Panel/A to
// Panel/B exits A and enters B. Exits run from the innermost object outwards, enters from the
// outermost inwards.
void EventSystem::updateHover(GameObject* target, const PointerEventData& data) {
    GameObject* previous = hovered_.get();
    if (previous == target)
        return;
    const std::vector<GameObject*> oldChain = chainOf(previous);
    const std::vector<GameObject*> newChain = chainOf(target);
    // Stored before any handler runs, so handlers that ask for hovered() get the new target.
    hovered_ = Handle<GameObject>(target);
    for (GameObject* o : oldChain)
        if (!contains(newChain, o))
            send<PointerExitHandler>(o, [&](PointerExitHandler& h) { h.onPointerExit(data); });
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
        if (!contains(oldChain, *it))
            send<PointerEnterHandler>(*it, [&](PointerEnterHandler& h) { h.onPointerEnter(data); });
}

void EventSystem::pointerMove(Vector2 position) {
    PointerEventData data = eventAt(position);
    position_ = position;
    updateHover(hitObject(position), data);
    if (!held_ || !dragTarget_)
        return;
    // Distance counts from the press point, not from the last move. With a threshold of 5, a press
    // at x = 0 and moves to 3 and 6 begin the drag at 6, where delta is 3; that same move also
    // sends onDrag.
    if (!dragging_ && Vector2::distance(position, pressPosition_) > dragThreshold_) {
        dragging_ = true;
        data.dragging = true;
        send<DragHandler>(dragTarget_.get(), [&](DragHandler& h) { h.onBeginDrag(data); });
    }
    if (dragging_ && data.delta != Vector2::zero())
        send<DragHandler>(dragTarget_.get(), [&](DragHandler& h) { h.onDrag(data); });
}

void EventSystem::pointerDown(Vector2 position, int button) {
    if (held_)
        return;
    if (position != position_)
        pointerMove(position);
    // These fields are set before eventAt(), which copies them into the event.
    button_ = button;
    pressPosition_ = position;
    held_ = true;
    dragging_ = false;
    const PointerEventData data = eventAt(position);
    GameObject* target = hitObject(position);

    // Done before the press is dispatched, so the old field's onEndEdit runs ahead of anything the
    // press handlers do.
    if (InputField* field = InputField::focused(); field && !(target && target->isUnder(field->gameObject())))
        field->deactivate();

    // Each kind is looked up separately because the nearest handlers may sit on different
    // ancestors, such as a clickable item inside a draggable list.
    GameObject* down = findHandler<PointerDownHandler>(target);
    pressTarget_ = Handle<GameObject>(down);
    upTarget_ = Handle<GameObject>(findHandler<PointerUpHandler>(target));
    clickTarget_ = Handle<GameObject>(findHandler<PointerClickHandler>(target));
    dragTarget_ = Handle<GameObject>(findHandler<DragHandler>(target));
    send<PointerDownHandler>(down, [&](PointerDownHandler& h) { h.onPointerDown(data); });
}

void EventSystem::pointerUp(Vector2 position, int button) {
    if (!held_ || button != button_)
        return;
    if (position != position_)
        pointerMove(position);
    const PointerEventData data = eventAt(position);
    GameObject* target = hitObject(position);
    send<PointerUpHandler>(upTarget_.get(), [&](PointerUpHandler& h) { h.onPointerUp(data); });
    if (dragging_)
        send<DragHandler>(dragTarget_.get(), [&](DragHandler& h) { h.onEndDrag(data); });
    // The lookup is repeated from the object under the release, so pressing a button's label and
    // releasing on its background still clicks. A drag does not cancel the click; the event's
    // dragging flag tells the handler about it.
    GameObject* click = clickTarget_.get();
    if (click && findHandler<PointerClickHandler>(target) == click)
        send<PointerClickHandler>(click, [&](PointerClickHandler& h) { h.onPointerClick(data); });
    // Cleared after the handlers, so during them pointerHeld() is still true and a nested
    // pointerDown() is ignored.
    held_ = false;
    dragging_ = false;
    pressTarget_.reset();
    upTarget_.reset();
    clickTarget_.reset();
    dragTarget_.reset();
}

void EventSystem::typeText(const std::string& text) {
    if (InputField* field = InputField::focused())
        field->typeText(text);
}

} // namespace kx
