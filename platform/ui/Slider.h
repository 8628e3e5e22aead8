#pragma once

#include "platform/core/Component.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/UiAction.h"

namespace kx {

// A value between minValue and maxValue, set from code or by pressing and dragging across the
// rect of the object's RectTransform (left is the minimum). Values are clamped, and rounded when
// wholeNumbers is on; onValueChanged fires only when the value actually changes.
class Slider : public Component, public PointerDownHandler, public DragHandler {
public:
    Slider() = default;
    Slider(const Slider& other);

    float value() const { return value_; }
    void setValue(float v) { set(v, true); }
    void setValueWithoutNotify(float v) { set(v, false); }
    float minValue() const { return minValue_; }
    void setMinValue(float v);
    float maxValue() const { return maxValue_; }
    void setMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool on);
    float normalizedValue() const;
    void setNormalizedValue(float t);
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }

    UiAction<float> onValueChanged;

    void onPointerDown(const PointerEventData& data) override;
    void onDrag(const PointerEventData& data) override;

private:
    void set(float v, bool notify);
    void setFromPointer(const PointerEventData& data);

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    float value_ = 0.0f;
    bool wholeNumbers_ = false;
    bool interactable_ = true;
};

} // namespace kx
