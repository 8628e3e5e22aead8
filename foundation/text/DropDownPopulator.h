#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <vector>

namespace kx {

class Dropdown;

// Fills a drop-down list with translated options, once: a list that already has options keeps
// them (and its selection), so a later language change does not reach it.
class DropDownPopulator : public Component {
public:
    Handle<Dropdown> dropDown;
    std::vector<int> items; // text ids, in option order

    void start() override;

    // Adds one option per id of items and selects option 0, unless the list has options already.
    void populate();
};

} // namespace kx
