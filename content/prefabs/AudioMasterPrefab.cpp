/*
 * Builds one root object that carries the one-shot player, the audio master and four limiters for
 * looping sounds, with the pooled voices as its children. The master gets handles to the player
 * and to every voice, so both are made before they are handed over.
 */
#include "content/prefabs/AudioMasterPrefab.h"

#include "foundation/audio/AudioLord.h"
#include "foundation/audio/AudioMaster.h"
#include "foundation/audio/ShortSoundsPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

#include <string>

namespace kx {
namespace {

// Each pooled voice has its own object, so that every sound plays where it happened.
AudioSource& pooledSource(GameObject& master, int index, const AudioMasterSettings& settings) {
    GameObject& voice = GameObject::create("PooledSound " + std::to_string(index), master);
    auto& source = voice.addComponent<AudioSource>();
    // A voice has no sound of its own to start with or repeat: it stays silent until it is told to
    // play.
    source.setPlayOnAwake(false);
    source.setLoop(false);
    // Fully positional, so distance and direction count; without this the voice's place in the
    // scene would not be heard.
    source.setSpatialBlend(1.0f);
    source.setMaxDistance(settings.maxDistance);
    return source;
}

} // namespace

GameObject& createAudioMaster(const AudioMasterSettings& settings) {
    GameObject& object = GameObject::create("AudioMaster");
    auto& player = object.addComponent<ShortSoundsPlayer>();
    player.minSeparation = settings.minSeparation;
    auto& master = object.addComponent<AudioMaster>();
    master.shortSoundsPlayer = Handle<ShortSoundsPlayer>(&player);
    // The default settings make "PooledSound 0" to "PooledSound 23". A pool size of zero leaves
    // the list empty.
    for (int i = 0; i < settings.poolSize; ++i)
        master.audioSources.emplace_back(&pooledSource(object, i, settings));
    object.addComponent<JetAudioLord>();
    object.addComponent<WheelAudioLord>();
    object.addComponent<SawWheelAudioLord>();
    object.addComponent<SawGrindAudioLord>();
    return object;
}

} // namespace kx
