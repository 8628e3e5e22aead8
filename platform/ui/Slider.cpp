/*
 * Keeps a number within a range and turns presses and drags into new values. Setters, range
 * changes and the pointer all end in set(), which clamps, rounds and then drops the call if the
 * value stayed the same.
 */
#include "platform/ui/Slider.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace kx {

Slider::Slider(const Slider& other)
    : Component(other), onValueChanged(other.onValueChanged), minValue_(other.minValue_),
      maxValue_(other.maxValue_), value_(other.value_), wholeNumbers_(other.wholeNumbers_),
      interactable_(other.interactable_) {}

void Slider::set(float v, bool notify) {
    // The limits may be given in reverse, and std::clamp needs the lower one first.
    const float lo = std::min(minValue_, maxValue_);
    const float hi = std::max(minValue_, maxValue_);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers_)
        v = std::round(v);
    if (v == value_)
        return;
    // Stored before the listeners run, so one that reads value() sees the new number.
    value_ = v;
    if (notify)
        onValueChanged.invoke(value_);
}

void Slider::setMinValue(float v) {
    minValue_ = wholeNumbers_ ? std::round(v) : v;
    // Fits the current value to the new limit, which can notify listeners.
    setValue(value_);
}

void Slider::setMaxValue(float v) {
    maxValue_ = wholeNumbers_ ? std::round(v) : v;
    setValue(value_);
}

void Slider::setWholeNumbers(bool on) {
    wholeNumbers_ = on;
    setValue(value_);
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero. Reversed ones work: 7.5 between 10 and 0 gives 0.25.
    return maxValue_ == minValue_ ? 0.0f : (value_ - minValue_) / (maxValue_ - minValue_);
}

void Slider::setNormalizedValue(float t) {
    setValue(minValue_ + (maxValue_ - minValue_) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::setFromPointer(const PointerEventData& data) {
    const RectTransform* rt = getComponent<RectTransform>();
    if (!interactable_ || rt == nullptr || data.button != 0)
        return;
    const Rect r = rt->rect();
    if (r.width > 0.0f)
        setNormalizedValue((data.position.x - r.x) / r.width);
}

void Slider::onPointerDown(const PointerEventData& data) {
    setFromPointer(data);
}

void Slider::onDrag(const PointerEventData& data) {
    setFromPointer(data);
}

} // namespace kx
