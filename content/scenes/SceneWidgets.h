#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/render/Texture.h"

#include <string>

namespace kx {

class AudioSource;
class Button;
class GameObject;
class Text;
class UiImage;

// Small builders the scenes share for their interface: placed rects, images with their sprites,
// labels, buttons and sound sources.

// A sprite of w x h pixels shaded from bottom to top, so it reads as a drawn panel in captures.
TextureRef shadedSprite(std::string name, int w, int h, Color bottom, Color top);

GameObject& createCanvas(std::string name, int sortingOrder = 0);
// A rect of the given size whose centre sits at position from the anchor (fractions of the
// parent's rect; (0.5, 0.5) is its centre).
GameObject& uiRect(std::string name, GameObject& parent, Vector2 position, Vector2 size,
                   Vector2 anchor = {0.5f, 0.5f});
// A rect covering its whole parent.
GameObject& fullRect(std::string name, GameObject& parent);
UiImage& addImage(GameObject& object, TextureRef sprite, Color tint = Color::white());
// A label filling its parent, on a child named "Text".
Text& addLabel(GameObject& parent, std::string text, float fontSize);
// An image button with its label.
Button& uiButton(std::string name, GameObject& parent, Vector2 position, Vector2 size,
                 const TextureRef& sprite, std::string label);
// A silent source holding clip, at the scene root.
AudioSource& soundSource(std::string name, AudioClipRef clip, bool loop, bool playOnAwake);

} // namespace kx
