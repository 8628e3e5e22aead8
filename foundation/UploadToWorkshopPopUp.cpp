/*
 * Empties the description field on every enable; an unset field is skipped.
 */
#include "foundation/UploadToWorkshopPopUp.h"

namespace kx {

void UploadToWorkshopPopUp::onEnable() {
    if (InputField* field = description.get())
        field->setText("");
}

} // namespace kx
