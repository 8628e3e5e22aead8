#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector2.h"
#include "platform/ui/Rect.h"

#include <vector>

namespace kx {

class Graphic;

// Root of a widget tree. Its rect is the screen; widgets are drawn in hierarchy order (depth
// first, later on top). Among canvases a higher sorting order is on top; ties go to the later one.
class Canvas : public Component {
public:
    Canvas() = default;
    Canvas(const Canvas& other);

    Vector2 screenSize() const { return screenSize_; }
    void setScreenSize(Vector2 size) { screenSize_ = size; }
    Rect screenRect() const { return {0.0f, 0.0f, screenSize_.x, screenSize_.y}; }
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    // No canvas above it.
    bool isRootCanvas() const;

    // Active, enabled graphics of the tree in drawing order (the last is on top).
    std::vector<Graphic*> graphicsInDrawOrder() const;

    void onEnable() override;
    void onDisable() override;

private:
    Vector2 screenSize_{1280.0f, 720.0f};
    int sortingOrder_ = 0;
};

} // namespace kx
