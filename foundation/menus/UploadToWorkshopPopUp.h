#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/InputField.h"

namespace kx {

// The upload pop-up starts with an empty description each time it opens.
class UploadToWorkshopPopUp : public Component {
public:
    Handle<InputField> description;

    void onEnable() override;
};

} // namespace kx
