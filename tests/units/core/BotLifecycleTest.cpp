/*
 * Follows units from creation to destruction: joining and leaving the static repo, registering
 * their sounds, waking for battle, handing control to the player, and showing health bars. It also
 * covers the shared transform sound and the walking target taken from the camera keys. Units do
 * their start work in the first frame after they are made, so tests set handles and settings
 * before that frame and look at the results after it. Destruction is likewise followed by a frame
 * before its effects are checked.
 */
#include "tests/support/UnitTestKit.h"

#include "foundation/core/Utils.h"
#include "foundation/settings/GameSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/InputDriver.h"
#include "platform/render/Camera.h"
#include "sandbox/TimeManager.h"
#include "tests/support/PersistentFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kx::test {
namespace {

constexpr float FRAME = 0.01f;

class BotLifecycleTest : public ::testing::Test {
protected:
    // Both lists are static and can carry entries over from an earlier test, so they are emptied
    // before each one.
    void SetUp() override {
        Bot::clearRepo();
        TimeManager::clearUnitAudioSources();
    }

    Engine engine;
};

TEST_F(BotLifecycleTest, UnitsJoinTheRepoWhenTheyStartAndStayFrozen) {
    TestBot& first = makeUnit("first", 0);
    TestBot& second = makeUnit("second", 1);
    EXPECT_TRUE(Bot::getRepo().empty()); // initialised, not started
    engine.runFrame(FRAME);
    ASSERT_EQ(Bot::getUnits(), (std::vector<Bot*>{&first, &second}));
    EXPECT_TRUE(first.mainRgBody->isKinematic());
    EXPECT_FLOAT_EQ(first.mainRgBody->maxAngularVelocity(), 99.0f);
    engine.run(0.2f, FRAME);
    // A unit that has not been woken still gets its frame and physics callbacks; only its AI is
    // held back.
    EXPECT_EQ(first.aiTicks, 0);
    EXPECT_GT(first.frames, 0);
    EXPECT_GT(first.steps, 0);

    // A copy, so it still holds two entries after the repo itself has been emptied.
    const std::vector<Handle<Bot>> before = Bot::getRepo();
    Bot::removeFromRepo(&first);
    Bot::removeFromRepo(&first); // not listed any more: ignored
    EXPECT_EQ(Bot::getUnits(), (std::vector<Bot*>{&second}));
    Bot::clearRepo();
    EXPECT_TRUE(Bot::getRepo().empty());
    EXPECT_EQ(before.size(), 2u);
}

TEST_F(BotLifecycleTest, DestroyedUnitsReadAsGoneAndSceneLoadsEmptyTheRepo) {
    TestBot& doomed = makeUnit("doomed", 0);
    TestBot& kept = makeUnit("kept", 0);
    engine.runFrame(FRAME);
    Object::destroy(doomed.gameObject());
    engine.runFrame(FRAME);
    EXPECT_EQ(Bot::getRepo().size(), 1u); // a destroyed unit leaves the registry
    EXPECT_EQ(Bot::getUnits(), (std::vector<Bot*>{&kept}));

    SceneManager::registerScene("Test/UnitsScene", [] { makeUnit("new", 2); });
    ASSERT_TRUE(SceneManager::loadScene("Test/UnitsScene"));
    // The load has dropped the old units, and the new one has not started yet; it joins during the
    // next frame.
    EXPECT_TRUE(Bot::getRepo().empty());
    engine.runFrame(FRAME);
    ASSERT_EQ(Bot::getUnits().size(), 1u);
    EXPECT_EQ(Bot::getUnits()[0]->team, 2);
}

TEST_F(BotLifecycleTest, UnitSoundsAreRegisteredWhileTheUnitLives) {
    TestBot& unit = makeUnit("unit", 0);
    AudioSource& mid = unit.gameObject().addComponent<AudioSource>();
    AudioSource& close = GameObject::create("feet", unit.gameObject()).addComponent<AudioSource>();
    // Both handles are set before the first frame, since the sources are registered when the unit
    // starts. One sits on the unit and one on a child, and both must be gone from the list once
    // the unit is destroyed.
    unit.midRangeAudioSource = Handle<AudioSource>(mid);
    unit.closeRangeAudioSource = Handle<AudioSource>(close);
    engine.runFrame(FRAME);
    ASSERT_EQ(TimeManager::unitAudioSources.size(), 2u);
    Object::destroy(unit.gameObject());
    engine.runFrame(FRAME);
    EXPECT_TRUE(TimeManager::unitAudioSources.empty());
}

TEST_F(BotLifecycleTest, BattleWakesEveryUnitWithinHalfASecond) {
    // A fixed seed makes the random wake delays the same on each run, which keeps the check on
    // their spread repeatable.
    Random::global().seed(1234);
    std::vector<TestBot*> units;
    for (int i = 0; i < 12; ++i)
        units.push_back(&makeUnit("unit", i % 4));
    engine.runFrame(FRAME);
    const float start = Time::timeSinceLevelLoad();
    for (TestBot* unit : units)
        unit->activateForBattle();
    // -1 marks a unit not yet seen awake. One that never wakes keeps it and fails the check for a
    // positive time below.
    std::vector<float> wokeAfter(units.size(), -1.0f);
    // Runs a little past the half second, so that a unit waking at the very end is still seen.
    while (Time::timeSinceLevelLoad() < start + 0.6f) {
        engine.runFrame(FRAME);
        for (size_t i = 0; i < units.size(); ++i) {
            TestBot& unit = *units[i];
            if (!unit.active) {
                EXPECT_TRUE(unit.mainRgBody->isKinematic());
                EXPECT_EQ(unit.aiTicks, 0);
            } else if (wokeAfter[i] < 0.0f) {
                wokeAfter[i] = Time::timeSinceLevelLoad() - start;
                EXPECT_FALSE(unit.mainRgBody->isKinematic());
                EXPECT_EQ(unit.activations, 1);
            }
        }
    }
    for (float t : wokeAfter) {
        EXPECT_GT(t, 0.0f);
        // Waking is only noticed after a whole frame, so a frame and a half, 0.015 s, is allowed
        // on top of the longest delay.
        EXPECT_LE(t, Bot::MAX_ACTIVATION_DELAY + FRAME * 1.5f);
    }
    // Not all at once.
    const auto [earliest, latest] = std::minmax_element(wokeAfter.begin(), wokeAfter.end());
    EXPECT_GT(*latest - *earliest, 0.1f);
}

TEST_F(BotLifecycleTest, DirectControlStopsTheAI) {
    TestBot& unit = makeUnit("unit", 0);
    unit.activateForBattleImmediate();
    engine.run(0.1f, FRAME);
    ASSERT_GT(unit.aiTicks, 0);
    unit.takeControl();
    // Taken after control has passed over, so any later tick would show the AI still running.
    const int ticks = unit.aiTicks;
    engine.run(0.1f, FRAME);
    EXPECT_EQ(unit.aiTicks, ticks);
    unit.releaseControl();
    engine.run(0.1f, FRAME);
    EXPECT_GT(unit.aiTicks, ticks);
}

TEST_F(BotLifecycleTest, HealthBarsFollowTheControllerWhenTheMapAllowsThem) {
    Map& map = makeSandbox();
    // The sandbox has to exist before its instance is used. Unit bars are switched on and part
    // bars off, so the two kinds can be told apart.
    SandboxMainScript::instance->showHealth = true;
    SandboxMainScript::instance->showComponentHealth = false;
    TestBot& unit = makeUnit("unit", 0);
    GameObject& bar = GameObject::create("bar", unit.gameObject());
    bar.setActive(false);
    unit.healthBar = Handle<GameObject>(bar);
    TestPart& part = addPart(unit, "arm");
    engine.runFrame(FRAME);
    EXPECT_TRUE(bar.activeSelf());
    EXPECT_FALSE(part.healthBar->activeSelf());

    // With bars disabled for the map the settings are no longer applied, so the part's bar stays
    // on although showComponentHealth is false.
    map.disableHealthBars();
    TestBot& other = makeUnit("other", 0);
    TestPart& otherPart = addPart(other, "arm");
    engine.runFrame(FRAME);
    EXPECT_TRUE(otherPart.healthBar->activeSelf()); // left as the template has it
}

TEST_F(BotLifecycleTest, LikeUnitsTransformingTogetherAreHeardOnce) {
    struct Case {
        float apart;
        int heard;
    };
    // Two units 10 apart share one sound, while at 20 apart both are heard.
    for (const Case c : {Case{10.0f, 1}, Case{20.0f, 2}}) {
        Bot::clearRepo();
        std::vector<AudioSource*> voices;
        std::vector<TestBot*> units;
        for (const float x : {0.0f, c.apart}) {
            TestBot& unit = makeUnit("unit", 0, {x, 0.0f, 0.0f});
            // Both units get the same index, which makes them count as alike.
            unit.prefabIndex = 5;
            unit.transformSound = AudioClip::create("transform", 1.0f);
            AudioSource& voice = unit.gameObject().addComponent<AudioSource>();
            // Keeps the source silent at start, so a playing voice can only come from
            // playTransformSound.
            voice.setPlayOnAwake(false);
            unit.midRangeAudioSource = Handle<AudioSource>(voice);
            voices.push_back(&voice);
            units.push_back(&unit);
        }
        engine.runFrame(FRAME);
        for (TestBot* unit : units)
            unit->playTransformSound();
        const auto heard =
            std::count_if(voices.begin(), voices.end(), [](AudioSource* v) { return v->isPlaying(); });
        EXPECT_EQ(heard, c.heard) << c.apart;
        for (TestBot* unit : units)
            Object::destroy(unit->gameObject());
        engine.runFrame(FRAME);
    }
}

TEST_F(BotLifecycleTest, WalkingTargetFollowsTheCameraKeys) {
    PersistentFolder folder;
    GameSettings::setCamForwardKey("w");
    GameSettings::setCamBackKey("s");
    GameSettings::setCamLeftKey("a");
    GameSettings::setCamRightKey("d");
    TestBot& unit = makeUnit("unit", 0, {1.0f, 0.0f, 1.0f});
    Camera& camera = GameObject::create("camera").addComponent<Camera>();
    camera.transform().setRotation(Quaternion::euler({30.0f, 90.0f, 0.0f})); // looking down along +x
    // The camera is pitched down, so its axes are flattened to keep the target level with the
    // unit. With a yaw of 90 degrees, f points along +x and r along -z. Holding D and A then gives
    // (1, 0, 1) + (0, 0, -10) = (1, 0, -9).
    const Vector3 f = Utils::convToHoz(camera.transform().forward());
    const Vector3 r = Utils::convToHoz(camera.transform().right());
    struct Case {
        std::vector<KeyCode> keys;
        Vector3 offset;
    };
    const Case cases[] = {
        {{}, {}},
        {{KeyCode::W, KeyCode::D}, f * 10.0f + r * 10.0f},
        {{KeyCode::W, KeyCode::S}, f * 10.0f}, // forward wins
        {{KeyCode::D, KeyCode::A}, r * 10.0f}, // right wins
        {{KeyCode::S, KeyCode::A}, f * -10.0f - r * 10.0f},
    };
    for (const Case& c : cases) {
        for (KeyCode key : c.keys)
            InputDriver::get().pressKey(key);
        engine.runFrame(FRAME);
        const Vector3 target = unit.getTargetPosFromControls(camera);
        EXPECT_LT((target - (unit.getPos() + c.offset)).magnitude(), 1e-4f) << c.keys.size();
        // Keys are let go and a frame is run, so that none is still held in the next case.
        for (KeyCode key : c.keys)
            InputDriver::get().releaseKey(key);
        engine.runFrame(FRAME);
    }
}

} // namespace
} // namespace kx::test
