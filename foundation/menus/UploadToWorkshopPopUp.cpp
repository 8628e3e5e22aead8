/*
 * Uses onEnable because it runs at every activation, where start would run just once.
 */
#include "foundation/menus/UploadToWorkshopPopUp.h"

namespace kx {

void UploadToWorkshopPopUp::onEnable() {
    if (InputField* field = description.get())
        field->setText("");
}

} // namespace kx
