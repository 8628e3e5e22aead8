#pragma once

#include "platform/audio/AudioClip.h"
#include "robots/files/TransformSoundRepo.h"

#include <array>
#include <string>
#include <string_view>

namespace kx {

// Text ids of the sound categories the editor's sound menus show.
namespace transform_sound_category {
inline constexpr int SERVO = 1201;
inline constexpr int HYDRAULICS = 1202;
inline constexpr int MECHANISM = 1203;
inline constexpr int ENGINE = 1204;
inline constexpr int METAL = 1205;
inline constexpr int ENERGY = 1206;
inline constexpr int ALARM = 1207;
inline constexpr int VOICE = 1208;
} // namespace transform_sound_category

struct TransformSoundClip {
    std::string_view name;
    float seconds = 0.0f;
    int category = 0; // text id
};

// The clips transformation sounds may name. Robot files store the index into this list, so a
// clip keeps its place for good: new clips go at the end, a dropped one leaves its row.
inline constexpr std::array<TransformSoundClip, 19> TRANSFORM_SOUND_CLIPS = {{
    {.name = "TransformServo1", .seconds = 0.8f, .category = transform_sound_category::SERVO},
    {.name = "TransformServo2", .seconds = 1.2f, .category = transform_sound_category::SERVO},
    {.name = "TransformServo3", .seconds = 0.5f, .category = transform_sound_category::SERVO},
    {.name = "TransformHydraulic1", .seconds = 1.0f, .category = transform_sound_category::HYDRAULICS},
    {.name = "TransformHydraulic2", .seconds = 1.6f, .category = transform_sound_category::HYDRAULICS},
    {.name = "TransformHydraulicRelease", .seconds = 0.7f, .category = transform_sound_category::HYDRAULICS},
    {.name = "TransformLockClick", .seconds = 0.2f, .category = transform_sound_category::MECHANISM},
    {.name = "TransformGearsTurn", .seconds = 1.4f, .category = transform_sound_category::MECHANISM},
    {.name = "TransformLatchOpen", .seconds = 0.4f, .category = transform_sound_category::MECHANISM},
    {.name = "TransformEngineStart", .seconds = 2.0f, .category = transform_sound_category::ENGINE},
    {.name = "TransformEngineRev", .seconds = 1.5f, .category = transform_sound_category::ENGINE},
    {.name = "TransformMetalClang", .seconds = 0.6f, .category = transform_sound_category::METAL},
    {.name = "TransformMetalSlide", .seconds = 0.9f, .category = transform_sound_category::METAL},
    {.name = "TransformPowerUp", .seconds = 1.8f, .category = transform_sound_category::ENERGY},
    {.name = "TransformPowerDown", .seconds = 1.5f, .category = transform_sound_category::ENERGY},
    {.name = "TransformAlarmBeep", .seconds = 0.5f, .category = transform_sound_category::ALARM},
    {.name = "TransformSiren", .seconds = 2.5f, .category = transform_sound_category::ALARM},
    {.name = "TransformVoiceReady", .seconds = 1.0f, .category = transform_sound_category::VOICE},
    {.name = "TransformVoiceEngage", .seconds = 1.2f, .category = transform_sound_category::VOICE},
}};

// The sandbox and the robot editor give their repository these clips, in this order.
inline void fillTransformSoundRepo(TransformSoundRepo& repo) {
    repo.audioClips.clear();
    repo.audioClipCategory.clear();
    for (const TransformSoundClip& clip : TRANSFORM_SOUND_CLIPS) {
        repo.audioClips.push_back(AudioClip::create(std::string(clip.name), clip.seconds));
        repo.audioClipCategory.push_back(clip.category);
    }
}

} // namespace kx
