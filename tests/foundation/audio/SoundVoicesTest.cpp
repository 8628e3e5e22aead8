/*
 * Runs the sound components inside a live Engine, steps it frame by frame, and reads back the
 * AudioSource states or what AudioSystem reports as heard. For looping sounds, a wrapper registers
 * with the lord of its kind when enabled, and the lord leaves on the sources nearest the camera.
 * One-shot sounds first have to pass a gap kept per clip and then take an idle source from the
 * master's pool. Lords and masters are found through static instances, so a test that needs one
 * creates it before the objects that look it up.
 */
#include "foundation/audio/AudioLord.h"
#include "foundation/audio/AudioMaster.h"
#include "foundation/audio/AudioWrapper.h"
#include "foundation/audio/PlayAudioButton.h"
#include "foundation/audio/PlaySoundOnEnable.h"
#include "foundation/audio/ShortSoundsPlayer.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace kx {
namespace {

constexpr float kFrame = 0.05f;

// A scene with the main camera (and its ears) at the origin.
class SoundTest : public ::testing::Test {
protected:
    SoundTest() : camera(GameObject::create("Main Camera")) {
        camera.setTag("MainCamera");
        camera.addComponent<Camera>();
        camera.addComponent<AudioListener>();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(kFrame);
    }

    // Declared above camera because members are initialised in this order: the engine must exist
    // when the constructor creates the camera object.
    Engine engine;
    GameObject& camera;
};

// ---- voice limiters ----

// A part with a looping sound, built switched off and then shown, as a template copy would be.
// The animator, when there is one, comes first: its own enable would undo the wrapper's fade.
template <typename Wrapper>
Wrapper& loopingSound(float x, const std::string& name = "loop", AnimatorControllerRef fades = nullptr) {
    GameObject& part = GameObject::create(name);
    // Switched off until everything is wired, so that the wrapper is not enabled while its handles
    // are still empty.
    part.setActive(false);
    part.transform().setPosition({x, 0, 0});
    if (fades)
        part.addComponent<Animator>().controller = std::move(fades);
    auto& source = part.addComponent<AudioSource>();
    source.setLoop(true);
    source.setClip(AudioClip::create(name, 2.0f));
    auto& wrapper = part.addComponent<Wrapper>();
    wrapper.audioSource = Handle<AudioSource>(&source);
    wrapper.audioAnimator = Handle<Animator>(part.getComponent<Animator>());
    // Enables the finished wrapper, which registers with the lord of its kind if there is one, so
    // its source may already be switched off when this function returns.
    part.setActive(true);
    return wrapper;
}

std::vector<bool> sourcesOn(const std::vector<AudioWrapper*>& wrappers) {
    std::vector<bool> on;
    for (const AudioWrapper* w : wrappers)
        on.push_back(w->audioSource->enabled());
    return on;
}

template <typename Lord, typename Wrapper>
void expectNearestKept(std::vector<bool> expected) {
    // The lord comes first because wrappers register as they are shown. No frame is run here, so
    // the result shows the sorting done at registration, not the timed check.
    GameObject::create(typeid(Lord).name()).addComponent<Lord>();
    std::vector<AudioWrapper*> wrappers;
    // The side must not matter: the distances are 5, 1, 4, 2 and 3, so a lord with two voices
    // keeps the second and fourth wrappers.
    for (float x : {5.0f, -1.0f, 4.0f, 2.0f, -3.0f})
        wrappers.push_back(&loopingSound<Wrapper>(x));
    EXPECT_EQ(sourcesOn(wrappers), expected) << typeid(Lord).name();
    // Switched-off sources stay registered, so they can win a voice later. The count stays at five
    // per kind although wrappers of earlier kinds are still in the scene.
    EXPECT_EQ(Lord::Instance()->audioWrappers.size(), 5u);
}

TEST_F(SoundTest, EachKindKeepsItsNearestVoicesOn) {
    //                                             5 m    1 m   4 m    2 m    3 m
    expectNearestKept<JetAudioLord, JetAudioWrapper>({false, true, false, true, true});
    expectNearestKept<WheelAudioLord, WheelAudioWrapper>({false, true, false, false, false});
    expectNearestKept<SawWheelAudioLord, SawWheelAudioWrapper>({false, true, false, true, false});
    expectNearestKept<SawGrindAudioLord, SawGrindAudioWrapper>({false, true, false, true, false});
}

class WheelVoiceTest : public SoundTest {
protected:
    // The initialisers run in member order, so lord has to stay declared above near and far, or
    // the wrappers would be shown with no limiter to register with. From the origin near is 3 m
    // away and far 5 m, so near holds the single voice a wheel lord grants.
    WheelVoiceTest()
        : lord(GameObject::create("Lords").addComponent<WheelAudioLord>()),
          near(loopingSound<WheelAudioWrapper>(3.0f, "near")),
          far(loopingSound<WheelAudioWrapper>(-5.0f, "far")) {
        frames(1); // the first timed check is due at once; the next one 0.25 to 0.5 s later
    }

    std::vector<bool> on() const { return sourcesOn({&near, &far}); }

    WheelAudioLord& lord;
    WheelAudioWrapper& near;
    WheelAudioWrapper& far;
};

TEST_F(WheelVoiceTest, TheChoiceFollowsTheCameraAtTheNextCheckNotInTheSameFrame) {
    EXPECT_EQ(on(), (std::vector<bool>{true, false}));
    // From x = -4, near is 7 m away and far 1 m, so the next check has to swap them.
    camera.transform().setPosition({-4, 0, 0});
    frames(1);
    EXPECT_EQ(on(), (std::vector<bool>{true, false}));
    // With the frame before, 0.55 s have passed since the move, more than the longest wait of 0.5
    // s, so a check must have run.
    frames(10);
    EXPECT_EQ(on(), (std::vector<bool>{false, true}));
    // Only the chosen one can be heard.
    ASSERT_NE(engine.system<AudioSystem>().heard("far"), nullptr);
    EXPECT_EQ(engine.system<AudioSystem>().heard("near"), nullptr);
}

TEST_F(WheelVoiceTest, NoCheckWhileTheGameIsPaused) {
    Time::setTimeScale(0.0f);
    camera.transform().setPosition({-4, 0, 0});
    // Two seconds of real time would hold several checks; the timer counts game time, which stands
    // still here.
    frames(40);
    EXPECT_EQ(on(), (std::vector<bool>{true, false}));
    Time::setTimeScale(1.0f);
    frames(11);
    EXPECT_EQ(on(), (std::vector<bool>{false, true}));
}

TEST_F(WheelVoiceTest, RegisteringAgainAddsNothingButResetsTheVolumeAndSortsAtOnce) {
    far.audioSource->setVolume(0.8f);
    camera.transform().setPosition({-4, 0, 0});
    lord.addAudioWrapper(far);
    EXPECT_EQ(lord.audioWrappers.size(), 2u);
    // Low but not zero: a source at volume 0 is left out of the choice, while far at 0.01 is
    // picked at once.
    EXPECT_FLOAT_EQ(far.audioSource->volume(), 0.01f);
    EXPECT_EQ(on(), (std::vector<bool>{false, true}));
}

TEST_F(WheelVoiceTest, DisablingAWrapperUnregistersItAndItsVoiceGoesToTheNextNearest) {
    near.setEnabled(false);
    ASSERT_EQ(lord.audioWrappers.size(), 1u);
    EXPECT_EQ(lord.audioWrappers[0].get(), &far);
    frames(11);
    EXPECT_TRUE(far.audioSource->enabled());

    // Back on, it registers again and takes the voice back at once.
    near.setEnabled(true);
    EXPECT_EQ(lord.audioWrappers.size(), 2u);
    EXPECT_EQ(on(), (std::vector<bool>{true, false}));

    // A hidden part leaves the limiter too.
    near.gameObject().setActive(false);
    EXPECT_EQ(lord.audioWrappers.size(), 1u);
}

TEST_F(WheelVoiceTest, ASilentSourceTakesNoPartAndKeepsItsState) {
    // A source at volume 0 is skipped, so near is neither counted nor switched off and far becomes
    // the nearest candidate. Both end up on although a wheel lord grants one voice.
    near.audioSource->setVolume(0.0f);
    frames(11);
    EXPECT_EQ(on(), (std::vector<bool>{true, true}));
    near.audioSource->setVolume(0.5f);
    frames(11);
    EXPECT_EQ(on(), (std::vector<bool>{true, false}));
}

TEST_F(SoundTest, TheFirstLiveLimiterOfAKindServesAndADestroyedOneCountsAsNone) {
    auto& first = GameObject::create("first").addComponent<JetAudioLord>();
    auto& second = GameObject::create("second").addComponent<JetAudioLord>();
    // A later lord of the same kind does not displace the first, unlike AudioMaster, where the
    // newest takes over.
    EXPECT_EQ(JetAudioLord::Instance(), &first);
    EXPECT_EQ(WheelAudioLord::Instance(), nullptr);
    Object::destroy(first.gameObject());
    Object::destroy(second.gameObject());
    frames(1);
    EXPECT_EQ(JetAudioLord::Instance(), nullptr);
    auto& third = GameObject::create("third").addComponent<JetAudioLord>();
    EXPECT_EQ(JetAudioLord::Instance(), &third);
}

TEST_F(SoundTest, AWrapperWithoutALimiterLeavesItsSourceAlone) {
    auto& wrapper = loopingSound<SawGrindAudioWrapper>(1.0f);
    // With no lord to register with, nothing resets the volume to 0.01 and nothing switches the
    // source off.
    EXPECT_TRUE(wrapper.audioSource->enabled());
    EXPECT_FLOAT_EQ(wrapper.audioSource->volume(), 1.0f);
}

AnimationClipRef volumeRamp(float from, float to) {
    auto clip = std::make_shared<AnimationClip>(1.0f);
    // The ramp ends at 0.3 s, which is six frames; tests that wait 20 frames read the value held
    // after the last key.
    clip->addCurve("", "volume", {{0.0f, from}, {0.3f, to}});
    return clip;
}

// The part template's fade states drive its source's volume.
AnimatorControllerRef volumeFades() {
    auto controller = std::make_shared<AnimatorController>();
    AnimatorLayer layer;
    layer.name = "Base";
    for (auto [name, from, to] : {std::tuple{"Off", 1.0f, 0.0f}, std::tuple{"On", 0.01f, 1.0f}}) {
        AnimatorState& state = layer.states.emplace_back();
        state.name = name;
        state.clip = volumeRamp(from, to);
    }
    controller->layers.push_back(layer);
    return controller;
}

TEST_F(SoundTest, EnableFadesOnAndDisableFadesOffOutOfTheOrdering) {
    GameObject::create("Lords").addComponent<JetAudioLord>();
    GameObject::create("Lords").addComponent<SawWheelAudioLord>();
    // The two wrappers belong to different lords, so neither can take the other's voice although
    // both are 2 m away.
    auto& jet = loopingSound<JetAudioWrapper>(2.0f, "jet", volumeFades());
    auto& saw = loopingSound<SawWheelAudioWrapper>(2.0f, "saw", volumeFades());
    EXPECT_TRUE(jet.audioAnimator->isCurrentState("On"));
    EXPECT_TRUE(jet.audioAnimator->isInTransition()); // jets and wheels cross-fade
    EXPECT_TRUE(saw.audioAnimator->isCurrentState("On"));
    EXPECT_FALSE(saw.audioAnimator->isInTransition()); // saws switch at once
    frames(20);
    EXPECT_FLOAT_EQ(jet.audioSource->volume(), 1.0f);
    EXPECT_FLOAT_EQ(saw.audioSource->volume(), 1.0f);

    jet.setEnabled(false);
    saw.setEnabled(false);
    EXPECT_TRUE(jet.audioAnimator->isCurrentState("Off"));
    EXPECT_TRUE(saw.audioAnimator->isCurrentState("Off"));
    frames(20);
    EXPECT_FLOAT_EQ(jet.audioSource->volume(), 0.0f);
    EXPECT_FLOAT_EQ(saw.audioSource->volume(), 0.0f);
}

// ---- one-shot pool ----

class OneShotTest : public SoundTest {
protected:
    // Sets up two pooled voices and a gap of 0.5 s per clip. The player sits on the master's own
    // object, so it can be added only once master is bound.
    OneShotTest() : master(GameObject::create("AudioMaster").addComponent<AudioMaster>()) {
        player = &master.gameObject().addComponent<ShortSoundsPlayer>();
        player->minSeparation = 0.5f;
        master.shortSoundsPlayer = Handle<ShortSoundsPlayer>(player);
        for (int i = 0; i < 2; ++i) {
            auto& source = GameObject::create("Pooled", master.gameObject()).addComponent<AudioSource>();
            source.setPlayOnAwake(false);
            master.audioSources.emplace_back(&source);
        }
    }

    AudioSource& pooled(size_t i) const { return *master.audioSources[i]; }
    // The clip each pooled source plays, "" for an idle one.
    std::vector<std::string> playing() const {
        std::vector<std::string> names;
        for (const auto& s : master.audioSources)
            names.push_back(s->isPlaying() ? s->clip()->name() : "");
        return names;
    }
    // Goes in through the static instance and its player, so a sound meets the gap check first and
    // the pool second. Volume and place are fixed values that tests can look for on the source.
    void shoot(const AudioClipRef& clip) {
        AudioMaster::instance->shortSoundsPlayer->playSound(clip, 0.7f, {1, 2, 3});
    }

    AudioMaster& master;
    ShortSoundsPlayer* player;
    AudioClipRef shot = AudioClip::create("shot", 0.2f);
    AudioClipRef hit = AudioClip::create("hit", 0.2f);
    AudioClipRef boom = AudioClip::create("boom", 0.2f);
};

TEST_F(OneShotTest, ThePoolTakesTheFirstIdleSourceAtTheSoundsPlace) {
    EXPECT_EQ(AudioMaster::Instance(), &master);
    shoot(shot);
    EXPECT_EQ(playing(), (std::vector<std::string>{"shot", ""}));
    EXPECT_FLOAT_EQ(pooled(0).volume(), 0.7f);
    EXPECT_TRUE(pooled(0).transform().position() == Vector3(1, 2, 3));
    shoot(hit);
    EXPECT_EQ(playing(), (std::vector<std::string>{"shot", "hit"}));
    frames(5); // both clips end
    shoot(boom);
    EXPECT_EQ(playing(), (std::vector<std::string>{"boom", ""}));
}

TEST_F(OneShotTest, OneClipWaitsItsGapInRealTimeEvenWhilePaused) {
    Time::setTimeScale(0.0f);
    shoot(shot);
    frames(2);
    shoot(shot);                                                  // 0.1 s later: too soon
    EXPECT_EQ(playing(), (std::vector<std::string>{"shot", ""})); // a paused clip holds its voice
    shoot(hit);                                                   // another clip is not held back
    EXPECT_EQ(playing(), (std::vector<std::string>{"shot", "hit"}));
    EXPECT_FLOAT_EQ(Time::timeSinceLevelLoad(), 0.0f);

    // Clips do not end while time is paused, so a voice has to be freed by hand before shot can
    // play again.
    pooled(1).stop();
    frames(9); // 0.55 s of real time, no game time
    // The first shot was 0.55 s ago, past the gap of 0.5 s. The refused try at 0.1 s did not
    // restart the gap, or just 0.45 s would count.
    shoot(shot);
    EXPECT_EQ(playing(), (std::vector<std::string>{"shot", "shot"}));
}

TEST_F(OneShotTest, AFullPoolDropsTheSoundButTheClipStillWaitsItsGap) {
    shoot(shot);
    shoot(hit);
    shoot(boom); // passes the gap, finds no voice
    EXPECT_EQ(playing(), (std::vector<std::string>{"shot", "hit"}));
    EXPECT_EQ(master.audioSources.size(), 2u);

    frames(6); // 0.3 s: the voices are free, boom's gap is not over
    shoot(boom);
    EXPECT_EQ(playing(), (std::vector<std::string>{"", ""}));
    // Now 0.55 s have passed since boom was dropped but 0.25 s since it was refused, so the gap
    // runs from the request that passed it, not from the refused one.
    frames(5);
    shoot(boom);
    EXPECT_EQ(playing(), (std::vector<std::string>{"boom", ""}));
}

TEST_F(OneShotTest, ANewSceneMasterReplacesTheOldOne) {
    auto& next = GameObject::create("NextMaster").addComponent<AudioMaster>();
    EXPECT_EQ(AudioMaster::Instance(), &next);
    // No player of its own and no pool: sounds are dropped quietly.
    next.playSound(shot, 1.0f, {});
    // This reads the old master's pool, which stays idle because the new instance does not fall
    // back on it.
    EXPECT_EQ(playing(), (std::vector<std::string>{"", ""}));
}

// ---- interface sounds ----

TEST_F(SoundTest, PanelAndButtonSoundsPlayOutsideThePool) {
    GameObject& panel = GameObject::create("Panel");
    auto& chime = panel.addComponent<AudioSource>();
    chime.setPlayOnAwake(false);
    chime.setClip(AudioClip::create("chime", 1.0f));
    panel.addComponent<PlaySoundOnEnable>().sound = Handle<AudioSource>(&chime);
    // Toggling the panel runs the component's enable again, this time with its handle set. Play on
    // awake is off, so the chime has no other cause to start.
    panel.setActive(false);
    panel.setActive(true);
    EXPECT_TRUE(chime.isPlaying());

    // Puts the camera 5 m from the button, so a click played at the button itself would lose
    // volume with distance.
    camera.transform().setPosition({0, 5, 0});
    auto& button = GameObject::create("Button").addComponent<PlayAudioButton>();
    button.sound = AudioClip::create("click", 1.0f);
    button.onPointerDown({});
    frames(1);
    const AudibleVoice* click = engine.system<AudioSystem>().heard("click");
    ASSERT_NE(click, nullptr);
    EXPECT_NEAR(click->volume, 0.2f, 1e-4f); // at the camera itself, so no distance loss
}

} // namespace
} // namespace kx
