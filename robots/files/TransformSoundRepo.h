#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <vector>

namespace kx {

// The scene's clips that transformation sounds may name. A robot file stores a clip by its index
// in audioClips, so every scene with robots holds a repository with the same clip order.
class TransformSoundRepo : public Component {
public:
    static constexpr int NO_CATEGORY = -1; // category of an index outside the list

    std::vector<AudioClipRef> audioClips;
    std::vector<int> audioClipCategory; // text id of each clip's category, same index

    // The repository created last; null once it is gone (a scene without one plays no sounds).
    static inline Handle<TransformSoundRepo> instance;
    static TransformSoundRepo* Instance() { return instance.get(); }

    void awake() override;

    // Null, or NO_CATEGORY, for an index outside the lists: indexes come from robot files.
    AudioClipRef getClip(int index) const;
    int getClipCategory(int index) const;
};

} // namespace kx
