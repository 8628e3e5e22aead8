/*
 * Creates the objects and components that scene builders repeat, and returns references so callers
 * can finish the wiring. The larger helpers are composed of the smaller: uiButton uses uiRect,
 * addImage and addLabel, and addLabel uses fullRect.
 */
#include "content/scenes/SceneWidgets.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

#include <algorithm>
#include <memory>

namespace kx {
namespace {

// Clamping keeps the cast within 0 to 255, and adding 0.5 rounds to nearest: 0.05 gives 12.75 +
// 0.5 = 13.25, stored as 13.
uint8_t channel(float value) {
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

} // namespace

TextureRef shadedSprite(std::string name, int w, int h, Color bottom, Color top) {
    auto sprite = std::make_shared<Texture>();
    sprite->name = std::move(name);
    sprite->image = Image(w, h);
    for (int y = 0; y < h; ++y) {
        // Dividing by h - 1 makes the last row exactly the top colour: at height 64, row 63 gives
        // 1. A single row would divide by zero, so it takes the bottom colour.
        const Color c =
            Color::lerp(bottom, top, h > 1 ? static_cast<float>(y) / static_cast<float>(h - 1) : 0.0f);
        for (int x = 0; x < w; ++x) {
            uint8_t* p = sprite->image.pixel(x, y);
            p[0] = channel(c.r);
            p[1] = channel(c.g);
            p[2] = channel(c.b);
        }
    }
    return sprite;
}

GameObject& createCanvas(std::string name, int sortingOrder) {
    GameObject& object = GameObject::create(std::move(name));
    object.addComponent<RectTransform>();
    object.addComponent<Canvas>().setSortingOrder(sortingOrder);
    return object;
}

GameObject& uiRect(std::string name, GameObject& parent, Vector2 position, Vector2 size, Vector2 anchor) {
    GameObject& object = GameObject::create(std::move(name), parent);
    auto& rect = object.addComponent<RectTransform>();
    // With both anchors on one point, the size delta is the rect's full size and does not depend
    // on the parent's.
    rect.setAnchorMin(anchor);
    rect.setAnchorMax(anchor);
    rect.setAnchoredPosition(position);
    rect.setSizeDelta(size);
    return object;
}

GameObject& fullRect(std::string name, GameObject& parent) {
    GameObject& object = GameObject::create(std::move(name), parent);
    object.addComponent<RectTransform>().stretchToParent();
    return object;
}

UiImage& addImage(GameObject& object, TextureRef sprite, Color tint) {
    auto& image = object.addComponent<UiImage>();
    image.setTexture(std::move(sprite));
    image.setColor(tint);
    return image;
}

Text& addLabel(GameObject& parent, std::string text, float fontSize) {
    // The text gets its own child, so the object itself stays free for an image, as in uiButton.
    auto& label = fullRect("Text", parent).addComponent<Text>();
    label.setText(std::move(text));
    label.setFontSize(fontSize);
    // Labels never take the clicks meant for the button or panel below them.
    label.setRaycastTarget(false);
    return label;
}

// The returned button has no listeners yet; the caller adds them.
Button& uiButton(std::string name, GameObject& parent, Vector2 position, Vector2 size,
                 const TextureRef& sprite, std::string label) {
    GameObject& object = uiRect(std::move(name), parent, position, size);
    addImage(object, sprite);
    addLabel(object, std::move(label), 28.0f);
    return object.addComponent<Button>();
}

AudioSource& soundSource(std::string name, AudioClipRef clip, bool loop, bool playOnAwake) {
    auto& source = GameObject::create(std::move(name)).addComponent<AudioSource>();
    // Both flags are set before the source has a clip to play.
    source.setPlayOnAwake(playOnAwake);
    source.setLoop(loop);
    source.setClip(std::move(clip));
    return source;
}

} // namespace kx
