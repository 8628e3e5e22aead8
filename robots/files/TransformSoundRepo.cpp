/*
 * Looks up clips and their categories by index through one bounds check, and makes the repository
 * that awoke last the shared instance.
 */
#include "robots/files/TransformSoundRepo.h"

#include <cstddef>

namespace kx {

namespace {

template <typename Item>
const Item* itemAt(const std::vector<Item>& items, int index) {
    // Each list is checked against its own size: with five clips and three categories, index 4 has
    // a clip but NO_CATEGORY.
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        return nullptr;
    return &items[static_cast<std::size_t>(index)];
}

} // namespace

void TransformSoundRepo::awake() {
    instance = Handle<TransformSoundRepo>(*this);
}

AudioClipRef TransformSoundRepo::getClip(int index) const {
    const AudioClipRef* clip = itemAt(audioClips, index);
    return clip ? *clip : nullptr;
}

int TransformSoundRepo::getClipCategory(int index) const {
    const int* category = itemAt(audioClipCategory, index);
    return category ? *category : NO_CATEGORY;
}

} // namespace kx
