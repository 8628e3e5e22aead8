#pragma once

#include <string>

namespace kx {

// Process-wide values of the sandbox that other scenes read or write before a scene change. The
// sandbox's battle controller owns inBattleMode (set for a battle, kept across scene changes); its
// initialiser owns the rest: timeTillCanMoveCam (a time on the scene clock before which the camera
// keys and mouse do nothing, set when the sandbox opens) and the open mode with its map, campaign,
// instructions and budget, which the main menu, the campaign menus and the robot editor write just
// before they load the sandbox. They live here because foundation code cannot see the sandbox.
class SandboxState {
public:
    enum class OpenMode { Standard = 0, Campaign = 1, CustomKranixQuickTest = 2, KranixCreatorCampaign = 3 };

    static constexpr const char* DUMMY_MAP_KEY = "DummyMapKey";
    static constexpr int STANDARD_BUDGET = 1000000;

    static inline bool inBattleMode = false;
    static inline float timeTillCanMoveCam = 0.0f;

    static inline OpenMode openMode = OpenMode::Standard;
    static inline std::string mapKey = DUMMY_MAP_KEY;
    static inline std::string currentCampaignName;
    // Template path of the map's instruction script; empty for none.
    static inline std::string campaignInstructions;
    static inline int budget = STANDARD_BUDGET;

    // A new empty map with the big budget, as the main menu's sandbox button opens it.
    static void SetStandardOpenMode() {
        openMode = OpenMode::Standard;
        mapKey = DUMMY_MAP_KEY;
        currentCampaignName.clear();
        campaignInstructions.clear();
        budget = STANDARD_BUDGET;
    }
    static void resetCampaignName() { currentCampaignName.clear(); }
};

} // namespace kx
