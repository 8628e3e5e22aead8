/*
 * Checks how the time states set the game's speed, the physics step and the pitch of sounds, and
 * which keys may change them. TimeManager keeps its state and its list of unit sounds in statics,
 * so SetUp resets them and TearDown returns to normal time. Scene sounds reach it through
 * AudioMaster and unit sounds through its own list, and the fixture has one of each. The battle
 * menu's pause is a separate layer that leaves the chosen state alone.
 */
#include "sandbox/TimeManager.h"
#include "foundation/audio/AudioMaster.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/InputDriver.h"
#include "sandbox/MapManager.h"
#include "sandbox/SandboxMainScript.h"

#include <gtest/gtest.h>

#include <memory>

namespace kx {
namespace {

constexpr float FRAME = 0.02f;

class TimeManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TimeManager::clearUnitAudioSources();
        TimeManager::timeState = TimeManager::TimeState::normal;
        // Set before the TimeManager is added, which takes it as the normal step:
        // fixedDeltaTimeInit holds 0.01 before any frame has run.
        Time::setFixedDeltaTime(0.01f);
        GameObject& object = GameObject::create("sandbox");
        manager = &object.addComponent<MapManager>();
        manager->map = std::make_shared<Map>("Test Map");
        object.addComponent<SandboxMainScript>().mapManager = Handle<MapManager>(*manager);
        time = &object.addComponent<TimeManager>();
        time->mapManager = Handle<MapManager>(*manager);
        popUp = &GameObject::create("locked");
        popUp->setActive(false);
        time->timeControlsDisabledPopUp = Handle<GameObject>(*popUp);

        AudioMaster& master = GameObject::create("AudioMaster").addComponent<AudioMaster>();
        sceneSound = &newSource("scene");
        master.audioSources.emplace_back(*sceneSound);
        unitSound = &newSource("unit");
        TimeManager::addUnitAudioSource(*unitSound);
    }

    // Runs while the engine still exists; time scale and battle mode would otherwise carry over
    // into the next test.
    void TearDown() override {
        TimeManager::setNormal();
        SandboxMainScript::IN_BATTLE_MODE = false;
    }

    AudioSource& newSource(const std::string& name) {
        AudioSource& source = GameObject::create(name).addComponent<AudioSource>();
        source.setClip(AudioClip::create(name, 10.0f));
        // Looping keeps the source playing however many frames a test runs, so a pause has
        // something to act on.
        source.setLoop(true);
        source.play();
        return source;
    }

    void press(KeyCode key) {
        // The tap is queued first, so the frame that follows finds the key pressed.
        InputDriver::get().tap(key);
        engine.runFrame(FRAME);
    }

    Engine engine;
    MapManager* manager = nullptr;
    TimeManager* time = nullptr;
    GameObject* popUp = nullptr;
    AudioSource* sceneSound = nullptr;
    AudioSource* unitSound = nullptr;
};

TEST_F(TimeManagerTest, StatesScaleTimePhysicsAndSound) {
    EXPECT_FLOAT_EQ(TimeManager::fixedDeltaTimeInit, 0.01f);
    TimeManager::setSlowMotion();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    // Half of 0.01, in step with the halved time scale.
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.005f); // as many steps per game second
    EXPECT_FLOAT_EQ(sceneSound->pitch(), 0.5f);
    EXPECT_FLOAT_EQ(unitSound->pitch(), 0.5f);

    TimeManager::setPaused();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.01f); // never a zero step
    EXPECT_TRUE(sceneSound->isPaused());
    EXPECT_TRUE(unitSound->isPaused());
    // Pausing halts the sounds but leaves their pitch at the slow motion value; setNormal brings
    // it back to 1.
    EXPECT_FLOAT_EQ(unitSound->pitch(), 0.5f);

    TimeManager::setNormal();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.01f);
    EXPECT_FALSE(unitSound->isPaused());
    EXPECT_FLOAT_EQ(unitSound->pitch(), 1.0f);
    EXPECT_EQ(TimeManager::timeState, TimeManager::TimeState::normal);
}

TEST_F(TimeManagerTest, BattleMenuStopsTimeOnItsOwnLayer) {
    TimeManager::setSlowMotion();
    TimeManager::pauseForMenu();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.01f);
    // The menu stops time without touching the state or the sounds, so closing it can restore 0.5
    // and 0.005 from the state.
    EXPECT_EQ(TimeManager::timeState, TimeManager::TimeState::slowMotion);
    EXPECT_FALSE(unitSound->isPaused());
    TimeManager::unpauseFromMenu();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.005f);
    EXPECT_FLOAT_EQ(unitSound->pitch(), 0.5f);

    TimeManager::setPaused();
    TimeManager::pauseForMenu();
    TimeManager::unpauseFromMenu();
    // A game paused before the menu opened stays paused once it closes.
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(TimeManagerTest, KeysWorkOnlyInBattleAndOnUnlockedMaps) {
    // Outside battle mode both keys are ignored.
    press(KeyCode::P);
    press(KeyCode::O);
    EXPECT_EQ(TimeManager::timeState, TimeManager::TimeState::normal);

    SandboxMainScript::IN_BATTLE_MODE = true;
    press(KeyCode::P);
    EXPECT_EQ(TimeManager::timeState, TimeManager::TimeState::paused);
    press(KeyCode::O); // paused goes straight to slow motion
    EXPECT_EQ(TimeManager::timeState, TimeManager::TimeState::slowMotion);
    press(KeyCode::O);
    EXPECT_EQ(TimeManager::timeState, TimeManager::TimeState::normal);
    EXPECT_FALSE(popUp->activeSelf());

    manager->map->setTimeControlsLock(true);
    press(KeyCode::P);
    // The method is called directly here, so the map's lock must hold for it as well as for the
    // key. Either way the pop-up is shown and the state stays normal.
    time->slowMotionTime();
    EXPECT_EQ(TimeManager::timeState, TimeManager::TimeState::normal);
    EXPECT_TRUE(popUp->activeSelf());
}

TEST_F(TimeManagerTest, UnitSoundsLeaveByFirstOccurrence) {
    AudioSource& other = newSource("other");
    TimeManager::addUnitAudioSource(other);
    TimeManager::addUnitAudioSource(*unitSound);
    // The list is unit, other, unit. Removing one occurrence from the front leaves other, unit, so
    // a source added twice needs two removals.
    TimeManager::removeUnitAudioSource(*unitSound);
    ASSERT_EQ(TimeManager::unitAudioSources.size(), 2u);
    EXPECT_EQ(TimeManager::unitAudioSources[0].get(), &other);
    EXPECT_EQ(TimeManager::unitAudioSources[1].get(), unitSound);
    TimeManager::removeUnitAudioSource(*sceneSound); // not listed: ignored
    EXPECT_EQ(TimeManager::unitAudioSources.size(), 2u);

    // A source destroyed before it was removed is skipped, not touched.
    Object::destroy(other.gameObject());
    engine.runFrame(FRAME);
    // The dead entry stands before unitSound in the list, so the changed pitch shows that the walk
    // went past it.
    TimeManager::setSlowMotion();
    EXPECT_FLOAT_EQ(unitSound->pitch(), 0.5f);
}

} // namespace
} // namespace kx
