#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

#include <string>
#include <vector>

namespace kx {

// The what's-new pop-up: shown once per installation, in the player's language. A build with new
// notes carries a new date, which is also its preference key, so it shows once more.
class UpdatePopUp : public Component {
public:
    Handle<GameObject> content;
    std::vector<Handle<GameObject>> texts; // one per language, entry 0 for language 1
    std::string date = "20-02-2026";

    void start() override;

private:
    // The text of the stored language; English for a language the list lacks.
    size_t textIndex() const;
};

} // namespace kx
