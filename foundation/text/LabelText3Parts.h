#pragma once

#include "foundation/text/LabelText.h"

#include <string>

namespace kx {

// Up to three translated words joined by single spaces, each time it is enabled; an id of 0 is
// an empty part, and both spaces are written all the same.
class LabelText3Parts : public LocalisedLabel {
public:
    int index1 = 0;
    int index2 = 0;
    int index3 = 0;

    void onEnable() override;

    // "" for id 0, otherwise the text in the current language.
    static std::string getText(int index);
};

} // namespace kx
