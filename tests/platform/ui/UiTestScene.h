#pragma once

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx::test {

// An engine with one 1280x720 canvas and helpers for widgets placed by their bottom-left corner.
class UiTest : public ::testing::Test {
protected:
    UiTest() : canvas(GameObject::create("Canvas")) {
        canvas.addComponent<RectTransform>();
        canvas.addComponent<Canvas>();
    }

    // An object under parent whose rect is (x, y, w, h) inside the parent's rect.
    static GameObject& place(GameObject& object, float x, float y, float w, float h) {
        auto& rt = object.addComponent<RectTransform>();
        rt.setAnchorMin({0, 0});
        rt.setAnchorMax({0, 0});
        rt.setPivot({0, 0});
        rt.setAnchoredPosition({x, y});
        rt.setSizeDelta({w, h});
        return object;
    }

    // A raycast target image at (x, y, w, h).
    GameObject& panel(const std::string& name, float x, float y, float w, float h,
                      GameObject* parent = nullptr) {
        GameObject& o = place(GameObject::create(name, parent ? *parent : canvas), x, y, w, h);
        o.addComponent<UiImage>();
        return o;
    }

    EventSystem& events() { return EventSystem::current(); }
    void click(Vector2 at) {
        events().pointerMove(at);
        events().pointerDown(at);
        events().pointerUp(at);
    }

    Engine engine;
    GameObject& canvas;
};

} // namespace kx::test
