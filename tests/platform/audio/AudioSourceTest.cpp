/*
 * Checks when audio sources play, how far they have got and how loudly they are heard. A test sets
 * up sources through the fixture, steps whole quarter-second frames and then asks two sides: the
 * source for its play state and position, and the audio system for the voices that reach the
 * listener. The two can differ, since a muted, distant or unheard source still advances. Clip
 * lengths are mostly multiples of a frame, so ends fall exactly on frame boundaries.
 */
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace kx {
namespace {

// Frames of a quarter second keep the clock arithmetic exact (and below the maximum delta).
constexpr float kFrame = 0.25f;

class AudioTest : public ::testing::Test {
protected:
    // `engine` is declared last but is still built before this body runs, so the object can be
    // created here. The listener is not moved, and distances in the tests are measured from it.
    AudioTest() { GameObject::create("Ears").addComponent<AudioListener>(); }

    AudioSource& source(const std::string& clipName = "shot", float length = 1.0f, bool playOnAwake = false) {
        auto& s = GameObject::create("Speaker").addComponent<AudioSource>();
        // A source plays on awake by default, so this is set before the clip is given; otherwise a
        // test that wants silence could get a voice of its own accord.
        s.setPlayOnAwake(playOnAwake);
        s.setClip(AudioClip::create(clipName, length));
        return s;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(kFrame);
    }
    // Null means that no voice of this clip is being heard, even if a source is playing it.
    const AudibleVoice* heard(std::string_view clip) { return engine.system<AudioSystem>().heard(clip); }

    Engine engine;
};

TEST_F(AudioTest, PauseHoldsPositionAndStopRewinds) {
    AudioSource& s = source();
    s.play();
    frames(1);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0.25f);
    ASSERT_NE(heard("shot"), nullptr);

    s.pause();
    // Two frames pass in pause without moving the position, so one frame after unPause() it is
    // 0.25 + 0.25 = 0.5.
    frames(2);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0.25f);
    EXPECT_EQ(heard("shot"), nullptr);

    s.unPause();
    frames(1);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0.5f);

    s.stop();
    frames(1);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
    EXPECT_EQ(heard("shot"), nullptr);

    // play() starts over, even after a pause.
    s.play();
    frames(1);
    s.pause();
    s.play();
    frames(1);
    // Had play() resumed from the pause, the position would be 0.5.
    EXPECT_FLOAT_EQ(s.time(), 0.25f);
}

TEST_F(AudioTest, VoiceEndsAtClipLengthScaledByPitch) {
    struct Case {
        bool loop;
        float pitch;
        int frames;
        bool playing;
        float time;
    };
    // The position is frames × 0.25 × pitch on a one-second clip. Seven frames at pitch 0.5 give
    // 0.875; the eighth reaches 1.0, which already counts as the end and rewinds to 0. Looping
    // wraps instead: 3 × 0.25 × 2 = 1.5 becomes 0.5. At pitch 0 the voice never moves and so never
    // ends.
    const Case cases[] = {
        {false, 1.0f, 3, true, 0.75f},  {false, 1.0f, 4, false, 0.0f}, {false, 0.5f, 4, true, 0.5f},
        {false, 0.5f, 7, true, 0.875f}, {false, 0.5f, 8, false, 0.0f}, {true, 1.0f, 5, true, 0.25f},
        {true, 2.0f, 3, true, 0.5f},    {false, 0.0f, 12, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "loop " << c.loop << " pitch " << c.pitch << " frames " << c.frames);
        AudioSource& s = source();
        s.setLoop(c.loop);
        s.setPitch(c.pitch);
        s.play();
        frames(c.frames);
        EXPECT_EQ(s.isPlaying(), c.playing);
        EXPECT_FLOAT_EQ(s.time(), c.time);
        // Removed, with a frame for the removal to take effect, so that this case's voice is not
        // heard in the next.
        Object::destroy(s.gameObject());
        frames(1);
    }
}

TEST_F(AudioTest, PlayDelayedWaitsInGameTimeThenPlaysTheRestOfTheFrame) {
    AudioSource& s = source();
    s.playDelayed(0.4f);
    frames(1);
    EXPECT_TRUE(s.isPlaying()); // busy while waiting
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
    EXPECT_EQ(heard("shot"), nullptr);

    // A paused wait holds.
    s.pause();
    // The first frame used 0.25 of the 0.4 s, and these four must not use up the remaining 0.15.
    frames(4);
    s.unPause();
    frames(1);
    ASSERT_NE(heard("shot"), nullptr);
    // Of this 0.25 s frame, 0.15 finishes the wait and the other 0.1 is played.
    EXPECT_NEAR(s.time(), 0.1f, 1e-6f);
}

TEST_F(AudioTest, OneShotIsItsOwnVoice) {
    AudioSource& s = source("engine", 2.0f);
    s.setVolume(0.8f);
    auto blip = AudioClip::create("blip", 0.75f);
    s.playOneShot(blip, 0.5f);
    frames(1);
    // A one-shot makes the source count as playing, while its clip and position still belong to
    // the main voice, which has not started.
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.clip()->name(), "engine");
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
    const AudibleVoice* v = heard("blip");
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->oneShot);
    // The source's volume times the one-shot's own scale: 0.8 × 0.5.
    EXPECT_FLOAT_EQ(v->volume, 0.4f);
    EXPECT_EQ(heard("engine"), nullptr);

    s.play();
    s.playOneShot(blip);
    frames(1);
    EXPECT_EQ(engine.system<AudioSystem>().audible().size(), 3u); // main voice and two blips

    // A blip lasts 0.75 s, or three frames. The second one has had one frame, so these two finish
    // it; the first ended a frame earlier.
    frames(2); // both blips over, the main voice plays on
    EXPECT_EQ(heard("blip"), nullptr);
    EXPECT_TRUE(s.isPlaying());
    s.stop();
    s.playOneShot(blip);
    frames(1);
    s.pause(); // holds one-shots too
    frames(4);
    EXPECT_FALSE(s.isPlaying());
    s.unPause();
    EXPECT_TRUE(s.isPlaying());
    // One of the blip's three frames was played before the pause, so two remain.
    frames(2);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, ClipAtPointRemovesItsObjectWhenTheClipEnds) {
    AudioSource::playClipAtPoint(AudioClip::create("boom", 0.5f), Vector3(0, 0, 4), 0.8f);
    frames(1);
    const AudibleVoice* v = heard("boom");
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v->volume, 0.2f); // 0.8 at 1/4 by distance
    EXPECT_NE(GameObject::find("One shot audio"), nullptr);

    // The clip is two frames long. Its object must be gone by the end of the frame in which the
    // clip ends, not a frame later.
    frames(1);
    EXPECT_EQ(GameObject::find("One shot audio"), nullptr);
    EXPECT_TRUE(engine.system<AudioSystem>().audible().empty());
}

TEST_F(AudioTest, DisabledSourceIsSilentAndPlaysAgainOnlyWithPlayOnAwake) {
    // Switching off the component and switching off its whole object must behave alike, so both
    // are run with each setting.
    for (bool byObject : {false, true}) {
        for (bool playOnAwake : {false, true}) {
            SCOPED_TRACE(testing::Message() << "byObject " << byObject << " playOnAwake " << playOnAwake);
            AudioSource& s = source("hum", 1.0f, playOnAwake);
            s.setLoop(true);
            s.play();
            frames(1);
            auto off = [&](bool on) { byObject ? s.gameObject().setActive(on) : s.setEnabled(on); };
            off(false);
            frames(2);
            EXPECT_FALSE(s.isPlaying());
            EXPECT_EQ(heard("hum"), nullptr);
            {
                // The capture covers this block alone, so the single line is the refusal of
                // play().
                LogCapture log;
                s.play(); // refused while off
                EXPECT_EQ(log.lines().size(), 1u);
            }
            EXPECT_FALSE(s.isPlaying());

            off(true);
            frames(1);
            EXPECT_EQ(s.isPlaying(), playOnAwake);
            // Playback starts over rather than resuming: one frame gives 0.25, where going on from
            // before would give 0.5.
            EXPECT_FLOAT_EQ(s.time(), playOnAwake ? 0.25f : 0.0f);
            Object::destroy(s.gameObject());
            frames(1);
        }
    }
}

TEST_F(AudioTest, SpatialVolumeFallsWithDistance) {
    struct Case {
        float distance;
        float blend;
        float expected; // 0: not heard
    };
    // Full spatial volume is 1 / distance, held at 1 for anything nearer than 1. It is still heard
    // at 400 but cut off by 600. The blend mixes it with the flat volume: at distance 4 and blend
    // 0.5, 0.5 × 1 + 0.5 × 0.25 = 0.625.
    const Case cases[] = {
        {0.5f, 1.0f, 1.0f},   {1.0f, 1.0f, 1.0f},   {4.0f, 1.0f, 0.25f},  {400.0f, 1.0f, 1.0f / 400.0f},
        {600.0f, 1.0f, 0.0f}, {600.0f, 0.0f, 1.0f}, {4.0f, 0.5f, 0.625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "distance " << c.distance << " blend " << c.blend);
        AudioSource& s = source();
        s.setSpatialBlend(c.blend);
        s.transform().setPosition(Vector3(c.distance, 0, 0));
        s.play();
        frames(1);
        const AudibleVoice* v = heard("shot");
        // Out of range means that there is no entry at all, not an entry with volume 0.
        if (c.expected == 0.0f) {
            EXPECT_EQ(v, nullptr);
        } else {
            ASSERT_NE(v, nullptr);
            EXPECT_NEAR(v->volume, c.expected, 1e-6f);
        }
        Object::destroy(s.gameObject());
        frames(1);
    }

    // Source and listener volume multiply; a muted source still advances but is not heard.
    AudioSource& s = source();
    s.setVolume(0.5f);
    AudioListener::setVolume(0.5f);
    s.play();
    frames(1);
    ASSERT_NE(heard("shot"), nullptr);
    // This source is where the listener is, so distance takes nothing off: 0.5 × 0.5.
    EXPECT_FLOAT_EQ(heard("shot")->volume, 0.25f);
    s.setMute(true);
    frames(1);
    EXPECT_EQ(heard("shot"), nullptr);
    EXPECT_FLOAT_EQ(s.time(), 0.5f);
}

TEST_F(AudioTest, NothingIsHeardWithoutAListener) {
    Object::destroy(*GameObject::find("Ears"));
    AudioSource& s = source();
    s.play();
    frames(1);
    EXPECT_TRUE(engine.system<AudioSystem>().audible().empty());
    // Playback goes on without a listener; just the hearing is missing.
    EXPECT_FLOAT_EQ(s.time(), 0.25f);
}

TEST_F(AudioTest, GlobalPauseHoldsEverySource) {
    AudioSource& a = source("a");
    AudioSource& b = source("b");
    a.play();
    b.playDelayed(0.25f);
    AudioListener::setPause(true);
    frames(3);
    EXPECT_TRUE(engine.system<AudioSystem>().audible().empty());
    EXPECT_FLOAT_EQ(a.time(), 0.0f);
    // Unlike a source's own pause(), the global one leaves isPlaying() true.
    EXPECT_TRUE(a.isPlaying());

    AudioListener::setPause(false);
    // `a` plays both frames. `b` spends the first on its delay, which the global pause held as
    // well, and plays the second.
    frames(2);
    EXPECT_FLOAT_EQ(a.time(), 0.5f);
    EXPECT_FLOAT_EQ(b.time(), 0.25f);
}

TEST_F(AudioTest, CopiesTakeSettingsNotVoices) {
    auto clip = AudioClip::create("loop", 1.0f);
    auto dormant = GameObject::createDormant("Template");
    auto& t = dormant->addComponent<AudioSource>();
    t.setClip(clip);
    t.setLoop(true);
    t.setVolume(0.3f);
    frames(1);
    EXPECT_TRUE(engine.system<AudioSystem>().audible().empty()); // a template makes no sound

    // Copying a component copies its object too and returns the matching component of the copy,
    // which leaves the dormant state and starts at once.
    auto& copy = Object::instantiate(t, Vector3(), Quaternion::identity());
    EXPECT_TRUE(copy.isPlaying()); // playOnAwake
    EXPECT_EQ(copy.clip(), clip);
    EXPECT_TRUE(copy.loop());

    // This does not stop the voice already playing, so the next copy is made from a source in
    // mid-clip and shows that playback state is not carried over.
    copy.setPlayOnAwake(false);
    frames(1);
    auto& second = Object::instantiate(copy, Vector3(), Quaternion::identity());
    EXPECT_FALSE(second.isPlaying());
    EXPECT_FLOAT_EQ(second.time(), 0.0f);
    // The volume set on the template survives a copy of a copy.
    EXPECT_FLOAT_EQ(second.volume(), 0.3f);
}

TEST_F(AudioTest, AnimatedVolumeAndRefusedValues) {
    AudioSource& s = source();
    // The result tells the animation whether the source has the property; "alpha" is refused.
    EXPECT_TRUE(s.setAnimatedValue("volume", 0.25f));
    EXPECT_FLOAT_EQ(s.volume(), 0.25f);
    EXPECT_FALSE(s.setAnimatedValue("alpha", 1.0f));
    // Too large a volume is clamped to 1, whereas a pitch that is not a number is refused below:
    // the old pitch stays and one line is logged.
    s.setVolume(3.0f);
    EXPECT_FLOAT_EQ(s.volume(), 1.0f);
    LogCapture log;
    s.setPitch(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(s.pitch(), 1.0f);
    EXPECT_EQ(log.lines().size(), 1u);
}

} // namespace
} // namespace kx
