#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <vector>

namespace kx {

class AudioSource;
class GameObject;
class MapManager;

// The only code that changes the game's time scale: battles run at normal speed, in slow motion
// or paused, with the physics step kept in proportion and every scene and unit sound re-pitched or
// paused along. The battle menu stops time on its own layer, leaving the state and sounds alone.
class TimeManager : public Component {
public:
    enum class TimeState { normal = 0, slowMotion = 1, paused = 2 };

    static constexpr float slowMotionRate = 0.5f;
    // Sound sources of the units, registered when they start. Weak: a destroyed source reads as
    // null and is skipped.
    static inline std::vector<Handle<AudioSource>> unitAudioSources;
    static inline TimeState timeState = TimeState::normal;
    // The physics step when the sandbox's time manager was made.
    static inline float fixedDeltaTimeInit = 0.02f;

    // Set in the scene.
    Handle<AudioSource> buttonPing;
    Handle<MapManager> mapManager; // for the current map's time-control lock
    Handle<GameObject> timeControlsDisabledPopUp;
    Handle<GameObject> pauseButtonOn;
    Handle<GameObject> pauseButtonOff;
    Handle<GameObject> slowMoButtonOn;
    Handle<GameObject> slowMoButtonOff;

    // Engine scale, and the physics step scaled with it (kept at its start length at 0).
    static void setTimeScale(float scale);
    static void setNormal();
    static void setSlowMotion();
    static void setPaused();
    // The battle menu: time stops, state and sounds are left as they are.
    static void pauseForMenu();
    // Back to the scale of the kept state.
    static void unpauseFromMenu();
    static float timeScaleOf(TimeState state);

    static void addUnitAudioSource(AudioSource& audioSource);
    // The first occurrence; an absent source is ignored.
    static void removeUnitAudioSource(const AudioSource& audioSource);
    // By reference, also once the source itself has been freed.
    static void removeUnitAudioSource(const Handle<AudioSource>& audioSource);
    static void clearUnitAudioSources() { unitAudioSources = {}; }

    // Buttons, only in battle mode.
    void pauseTime();
    void slowMotionTime();

    void awake() override;
    void update() override;

private:
    // Shows the pop-up and answers true when the current map locks time controls.
    bool refusedByMap();
    void click();
};

} // namespace kx
