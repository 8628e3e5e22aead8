/*
 * Checks a visual effect's named values and its play state, which is driven by engine frames and a
 * set lifetime. Values outlive a restart and are copied on instantiation, while the play state is
 * not copied. The playback tests run frames before checking automatic start or expiry.
 */
#include "platform/effects/VisualEffect.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

#include <gtest/gtest.h>

#include <memory>

namespace kx {
namespace {

constexpr float kStep = 0.02f;

TEST(VisualEffectValues, NamedFloatsAndVectorsAreKeptApart) {
    Engine engine;
    auto& fx = GameObject::create("beam").addComponent<VisualEffect>();
    EXPECT_FALSE(fx.hasFloat("Intensity"));
    // Reading a name that was never set gives zero instead of failing, so hasFloat is needed to
    // tell an unset value from a zero one.
    EXPECT_EQ(fx.getFloat("Intensity"), 0.0f);
    EXPECT_TRUE(fx.getVector3("Target").exactlyEquals(Vector3::zero()));

    fx.setFloat("Intensity", 2.0f);
    fx.setFloat("Intensity", 3.0f);
    fx.setVector3("Target", {1, 2, 3});
    EXPECT_TRUE(fx.hasFloat("Intensity"));
    EXPECT_FALSE(fx.hasFloat("intensity")); // names are exact
    EXPECT_FALSE(fx.hasVector3("Intensity"));
    EXPECT_FALSE(fx.hasFloat("Target"));
    EXPECT_EQ(fx.getFloat("Intensity"), 3.0f);
    EXPECT_TRUE(fx.getVector3("Target").exactlyEquals({1, 2, 3}));

    // Curves drive only values the effect has.
    EXPECT_TRUE(fx.setAnimatedValue("Intensity", 0.5f));
    EXPECT_EQ(fx.getFloat("Intensity"), 0.5f);
    // The return value tells whether the name existed; a miss must not create it.
    EXPECT_FALSE(fx.setAnimatedValue("Missing", 1.0f));
    EXPECT_FALSE(fx.hasFloat("Missing"));
}

TEST(VisualEffectPlayback, StaysAliveForItsLifetimeAfterStop) {
    Engine engine;
    auto& fx = GameObject::create("shield").addComponent<VisualEffect>();
    fx.setLifetime(0.5f);
    EXPECT_FALSE(fx.isPlaying());
    engine.runFrame(kStep); // plays on awake, at its start
    EXPECT_TRUE(fx.isPlaying());
    fx.stop();
    // stop() does not end playing at once: the effect counts as playing until its 0.5 lifetime has
    // run out. 20 frames make 0.4 seconds, and 10 more make 0.6.
    EXPECT_TRUE(fx.isPlaying());
    for (int i = 0; i < 20; ++i)
        engine.runFrame(kStep);
    EXPECT_TRUE(fx.isPlaying());
    for (int i = 0; i < 10; ++i)
        engine.runFrame(kStep);
    EXPECT_FALSE(fx.isPlaying());

    fx.setFloat("Radius", 4.0f);
    fx.reinit();
    EXPECT_TRUE(fx.isPlaying());
    EXPECT_EQ(fx.getFloat("Radius"), 4.0f);
    // One play from the automatic start and one from reinit().
    EXPECT_EQ(fx.playCount(), 2);
}

TEST(VisualEffectPlayback, CopiesTakeValuesButNotThePlayState) {
    Engine engine;
    auto prefab = GameObject::createDormant("spark");
    auto& original = prefab->addComponent<VisualEffect>();
    // Copied along with the values, so a copy that plays after the frame below could only have
    // inherited the original's running state.
    original.setPlayOnAwake(false);
    original.setFloat("Size", 2.0f);
    original.play();

    auto& copy = *Object::instantiate(*prefab).getComponent<VisualEffect>();
    engine.runFrame(kStep);
    EXPECT_FALSE(copy.isPlaying());
    EXPECT_EQ(copy.getFloat("Size"), 2.0f);
    // Writing to the copy must leave the template alone, which shows that the two do not share
    // their values.
    copy.setFloat("Size", 5.0f);
    EXPECT_EQ(original.getFloat("Size"), 2.0f);
}

} // namespace
} // namespace kx
