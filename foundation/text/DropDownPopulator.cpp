/*
 * Turns a list of text ids into the entries of a drop-down list at start, in the language current
 * at that time.
 */
#include "foundation/text/DropDownPopulator.h"

#include "foundation/text/TextRepo.h"
#include "platform/base/Log.h"
#include "platform/ui/Dropdown.h"

#include <string>

namespace kx {

void DropDownPopulator::start() {
    populate();
}

void DropDownPopulator::populate() {
    if (!dropDown) {
        Log::warning("drop-down populator \"{}\" has no drop-down list", name());
        return;
    }
    // A second call stops here; otherwise it would append the same items again.
    if (!dropDown->options().empty())
        return;
    std::vector<std::string> options;
    options.reserve(items.size());
    for (int id : items)
        options.push_back(TextRepo::getTextTranslation(id));
    dropDown->addOptions(options);
    dropDown->setValue(0);
}

} // namespace kx
