#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace kx {

// Asks for feedback once per run of the game: the first menu shows the notice, later ones don't.
class FeedbackCallNotification : public Component {
public:
    static inline bool shown = false;

    Handle<GameObject> content;

    void start() override;
};

} // namespace kx
