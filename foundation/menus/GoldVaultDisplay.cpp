/*
 * Writes the amount, then takes the first layout whose limit lies above it and applies that
 * layout's box size and two positions.
 */
#include "foundation/menus/GoldVaultDisplay.h"

#include "platform/core/GameObject.h"

#include <string>

namespace kx {

namespace {

struct VaultLayout {
    int below; // amounts under this take the layout
    Vector2 size;
    Vector3 goldPosition;
    Vector3 buttonPosition;
};

// Kept in order of rising limits, since the search stops at the first match: 9 takes the 600 wide
// box and 10 the 700 wide one.
constexpr VaultLayout Layouts[] = {
    {10, {600, 207}, {-170, -7, 0}, {170, -9, 0}},
    {100, {700, 207}, {-220, -7, 0}, {220, -9, 0}},
    {1000, {800, 207}, {-266, -7, 0}, {270, -9, 0}},
    {10000, {910, 207}, {-315, -7, 0}, {322, -9, 0}},
};

// Interface widgets are placed by their rect, which the transform does not move: both follow.
void place(const Handle<Transform>& part, const Vector3& position) {
    // A part that is not set is skipped, so the other one is still placed.
    Transform* t = part.get();
    if (!t)
        return;
    t->setLocalPosition(position);
    if (auto* rect = t->gameObject().getComponent<RectTransform>())
        rect->setAnchoredPosition({position.x, position.y});
}

} // namespace

void GoldVaultDisplay::setAmount(int amount) {
    if (Text* label = amountText.get())
        label->setText(std::to_string(amount));
    for (const VaultLayout& layout : Layouts) {
        // 10000 passes every row, so only the label changes; a negative amount takes the first
        // row.
        if (amount >= layout.below)
            continue;
        if (RectTransform* box = background.get())
            box->setSizeDelta(layout.size);
        place(gold, layout.goldPosition);
        place(button, layout.buttonPosition);
        return;
    }
}

} // namespace kx
