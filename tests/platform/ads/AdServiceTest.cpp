/*
 * Drives the ad service and its offline provider through simulated engine frames and checks which
 * events come out, in what order and when. The fixture hooks listeners to the interstitial and
 * rewarded units that append to one shared event list, so a test calls load or show, steps the
 * engine and compares the list. Events have to arrive during a frame, not from within the call
 * that caused them, and a shared flag lets the listeners check this. A unit needs an initialised
 * service to load and a fresh load before each show. The last two tests do without the fixture:
 * one loads before initialising, the other exercises the listener list alone.
 */
#include "platform/ads/AdService.h"
#include "platform/ads/OfflineAdProvider.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace {

using Strings = std::vector<std::string>;

// An engine with the offline provider initialised; every unit event is written to `events`.
class AdServiceTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the engine exists before AdService::get() runs
    // for `ads`, and the log capture is in place before SetUp initialises the service.
    Engine engine;
    LogCapture log;
    AdService& ads = AdService::get();
    // Not owned: the service takes the provider in SetUp, and this pointer is kept to switch
    // failures on and off.
    OfflineAdProvider* offline = nullptr;
    Strings events;
    // Real time of each failed load, of either unit; the retry test measures its delays from the
    // gaps.
    std::vector<double> failTimes;
    bool insideCall = false; // set around calls into the service, to catch re-entrant listeners

    void SetUp() override {
        auto provider = std::make_unique<OfflineAdProvider>();
        // The raw pointer has to be taken before the move, which leaves `provider` empty.
        offline = provider.get();
        ads.setProvider(std::move(provider));
        AdConfiguration config;
        config.userPrivacyDialog = true;
        config.userAgreementUrl = "https://robots.example/terms";
        config.privacyPolicyUrl = "https://robots.example/privacy";
        ads.initialize(config);
        record(ads.interstitial());
        record(ads.rewarded());
    }

    // The listeners keep copies of the unit's name and of `note`, but `note` holds `this`, so they
    // write to the fixture and must not be called after it is gone.
    void record(AdUnit& unit) {
        const std::string n(adFormatName(unit.format()));
        auto note = [this](std::string what) {
            EXPECT_FALSE(insideCall) << what << " was called from inside the service call";
            EXPECT_TRUE(engine.inFrame()) << what << " was called outside the frame";
            events.push_back(std::move(what));
        };
        unit.loaded.add([=] { note(n + " loaded"); });
        unit.loadFailed.add([=, this](const AdError& e) {
            // The time is stored apart from the event text so that tests can compare events
            // exactly and still measure delays.
            failTimes.push_back(Time::realtimeAsDouble());
            note(n + " loadFailed " + std::string(adErrorName(e.code)));
        });
        unit.opened.add([=] { note(n + " opened"); });
        unit.openFailed.add(
            [=](const AdError& e) { note(n + " openFailed " + std::string(adErrorName(e.code))); });
        unit.rewardEarned.add([=](int amount) { note(n + " reward " + std::to_string(amount)); });
        unit.closed.add([=] { note(n + " closed"); });
    }

    // Holds the flag up just for the length of the call, so an event raised synchronously by
    // load() fails the check in `note`.
    void load(AdUnit& unit) {
        insideCall = true;
        unit.load();
        insideCall = false;
    }
    void show(AdUnit& unit, const char* placement) {
        insideCall = true;
        unit.show(placement);
        insideCall = false;
    }
};

TEST_F(AdServiceTest, ShowsInOrderWithRewardBeforeClose) {
    struct Case {
        AdFormat format;
        const char* placement;
        Strings expected;
    };
    const Case cases[] = {
        {AdFormat::Interstitial,
         "Sandbox Ad",
         {"interstitial loaded", "interstitial opened", "interstitial closed"}},
        {AdFormat::Rewarded,
         "Rewarded Ad Main Menu",
         {"rewarded loaded", "rewarded opened", "rewarded reward 1", "rewarded closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(adFormatName(c.format)));
        events.clear();
        AdUnit& unit = ads.unit(c.format);
        load(unit);
        EXPECT_TRUE(unit.isLoading());
        // The load delay is 0.5 s: nothing may arrive after 0.4 s, and the next two frames bring
        // the total to 0.6 s.
        engine.run(0.4f, 0.1f);
        EXPECT_TRUE(events.empty()) << "loaded before the provider's delay";
        engine.run(0.2f, 0.1f);
        ASSERT_TRUE(unit.isLoaded());

        show(unit, c.placement);
        EXPECT_FALSE(unit.isLoaded()) << "a shown ad is used up";
        // The one event so far is "loaded", although show() has already used up the ad.
        EXPECT_EQ(events.size(), 1u) << "opened must wait for the frame";
        engine.runFrame(0.1f);
        EXPECT_EQ(events.back(), std::string(adFormatName(c.format)) + " opened");
        // Counted from the frame that opened the ad, it still shows after 1.8 s and is closed by
        // 2.0 s.
        engine.run(1.8f, 0.1f);
        EXPECT_TRUE(unit.isShowing()) << "closed before the show time";
        engine.run(0.2f, 0.1f);
        EXPECT_EQ(events, c.expected);
        EXPECT_FALSE(unit.isShowing());
        EXPECT_EQ(unit.placement(), c.placement);
        EXPECT_TRUE(log.contains(std::string("Ads: ") + std::string(adFormatName(c.format)) + " closed"));
    }
    EXPECT_TRUE(log.contains("Ads: initialised"));
    EXPECT_TRUE(log.contains("Ads: interstitial opened (Sandbox Ad)"));
    EXPECT_TRUE(log.contains("Ads: rewarded reward earned 1"));
}

TEST_F(AdServiceTest, ShowWithoutLoadedAdFailsToOpen) {
    AdUnit& unit = ads.interstitial();
    // Both early shows fail, but their events wait for the first frame of the run below, which
    // puts them ahead of "loaded" in the list.
    show(unit, "Sandbox Ad"); // never loaded
    load(unit);
    show(unit, "Sandbox Ad"); // still loading
    engine.run(0.6f, 0.1f);
    show(unit, "Sandbox Ad");
    show(unit, "Sandbox Ad"); // already used by the show above
    engine.runFrame(0.1f);
    EXPECT_EQ(events,
              (Strings{"interstitial openFailed not loaded", "interstitial openFailed not loaded",
                       "interstitial loaded", "interstitial opened", "interstitial openFailed not loaded"}));
    engine.run(2.0f, 0.1f);
    EXPECT_EQ(events.back(), "interstitial closed") << "a failed second show must not stop the first";
    EXPECT_TRUE(log.contains("Ads: interstitial open failed (not loaded"));
}

TEST_F(AdServiceTest, FailedShowUsesUpTheAd) {
    AdUnit& unit = ads.rewarded();
    offline->failShows(true);
    load(unit);
    engine.run(0.6f, 0.1f);
    show(unit, "Rewarded Ad Main Menu");
    // Running well past the normal show time proves that no late reward or close follows a failed
    // show.
    engine.run(3.0f, 0.1f);
    EXPECT_EQ(events, (Strings{"rewarded loaded", "rewarded openFailed display failed"}));
    EXPECT_FALSE(unit.isLoaded());
    EXPECT_FALSE(unit.isShowing());

    offline->failShows(false);
    load(unit);
    engine.run(0.6f, 0.1f);
    EXPECT_TRUE(unit.isLoaded()) << "the unit must be free to load again";
}

TEST_F(AdServiceTest, FailedLoadsRetryWithDoublingDelayUpToTheCap) {
    const float frame = 0.05f;
    const double loadDelay = offline->settings().loadDelay;
    AdUnit& unit = ads.interstitial();
    offline->failLoads(OfflineAdProvider::Always);
    load(unit);
    engine.run(250.0f, frame);
    // With 0.5 s per load, failures fall at about 0.5, 3, 7.5, 16, 32.5, 65, 129.5 and 194 s. The
    // ninth would come near 258.5 s, so a 250 s run sees eight failures and seven gaps, the last
    // two at the cap.
    const double delays[] = {2, 4, 8, 16, 32, 64, 64};
    ASSERT_EQ(failTimes.size(), std::size(delays) + 1);
    // Each gap is one retry wait plus one load. Both can end up to a frame late because they are
    // noticed on frames, hence the tolerance of two frames.
    for (size_t i = 0; i < std::size(delays); ++i)
        EXPECT_NEAR(failTimes[i + 1] - failTimes[i], delays[i] + loadDelay, 2 * frame + 1e-3)
            << "retry " << i;
    // Waiting for the next retry counts as loading, so a unit between attempts still reports true.
    EXPECT_TRUE(unit.isLoading());

    // A success resets the delay: the next failure waits 2 s again.
    offline->failLoads(0);
    // The pending 64 s wait is not cut short by the changed setting; 70 s is enough to finish it
    // and the load after it.
    engine.run(70.0f, frame);
    ASSERT_TRUE(unit.isLoaded());
    show(unit, "Sandbox Ad");
    // Lets the shown ad close so that the unit is free for the next load.
    engine.run(2.5f, frame);
    failTimes.clear();
    offline->failLoads(1);
    load(unit);
    engine.run(0.6f, frame);
    ASSERT_EQ(failTimes.size(), 1u);
    const double failedAt = failTimes[0];
    // The time limit keeps a missing retry from looping forever. With the delay reset, the ad is
    // ready about 2 + 0.5 = 2.5 s after the failure.
    while (!unit.isLoaded() && Time::realtimeAsDouble() < failedAt + 10.0)
        engine.runFrame(frame);
    EXPECT_NEAR(Time::realtimeAsDouble() - failedAt, 2.0 + loadDelay, 2 * frame + 1e-3);
}

TEST_F(AdServiceTest, LoadsAfterFailingTheSetNumberOfTimes) {
    AdUnit& unit = ads.rewarded();
    offline->failLoads(3);
    load(unit);
    engine.run(15.9f, 0.1f); // 0.5 + 2 + 0.5 + 4 + 0.5 + 8 + 0.5 = 16 s
    EXPECT_EQ(events, (Strings(3, "rewarded loadFailed no fill")));
    EXPECT_FALSE(unit.isLoaded());
    // Passes the 16 s mark: the fourth attempt succeeds, which also puts the retry delay back to
    // its first value.
    engine.run(0.3f, 0.1f);
    EXPECT_TRUE(unit.isLoaded());
    EXPECT_EQ(offline->loadFailuresLeft(), 0);
    EXPECT_EQ(unit.retryDelay(), AdUnit::FirstRetryDelay);
}

// Calls into the service from game code inside the frame, as a menu button would.
class AdButton : public Component {
public:
    // Both pointers must be set before the first press; update() uses them without a check.
    AdUnit* unit = nullptr;
    bool* insideCall = nullptr;
    bool pressed = false;
    void update() override {
        if (!pressed)
            return;
        // Cleared before the call so that one press gives one load or show, not one on each later
        // frame.
        pressed = false;
        *insideCall = true;
        unit->isLoaded() ? unit->show("Sandbox Ad") : unit->load();
        *insideCall = false;
    }
};

TEST_F(AdServiceTest, ListenersRunFromTheFrameNotInsideCalls) {
    AdButton& button = GameObject::create("button").addComponent<AdButton>();
    button.unit = &ads.interstitial();
    button.insideCall = &insideCall;
    int initialised = 0;
    // SetUp has already called initialize(), yet a listener added now is still told, because the
    // event waits for the first frame.
    ads.initialised.add([&] { ++initialised; });
    EXPECT_EQ(initialised, 0) << "initialised must wait for the frame";
    engine.runFrame(0.1f);
    EXPECT_EQ(initialised, 1);

    button.pressed = true;
    engine.run(0.6f, 0.1f);
    button.pressed = true;
    engine.runFrame(0.1f); // shown from update, opened from the same frame's afterUpdate
    EXPECT_EQ(events, (Strings{"interstitial loaded", "interstitial opened"}));

    // A listener that shows the next ad does not get its events inside its own call.
    AdUnit& rewarded = ads.rewarded();
    // Added after the recording listener, so "rewarded loaded" is in the list before this one
    // shows the ad.
    rewarded.loaded.add([&] { show(rewarded, "Rewarded Ad Main Menu"); });
    load(rewarded);
    // isShowing() turns true inside the listener's show(), so the loop stops in the very frame
    // that delivered "loaded", with "opened" still pending.
    while (!rewarded.isShowing() && Time::realtimeAsDouble() < 5.0)
        engine.runFrame(0.1f);
    EXPECT_EQ(events.back(), "rewarded loaded") << "opened must wait for the next frame";
    engine.runFrame(0.1f);
    EXPECT_EQ(events.back(), "rewarded opened");
    engine.run(3.0f, 0.1f);
    EXPECT_EQ(initialised, 1);
    // The interstitial opened first and is still up while the rewarded ad loads and opens, so its
    // close falls between the rewarded ad's open and reward.
    EXPECT_EQ(events,
              (Strings{"interstitial loaded", "interstitial opened", "rewarded loaded", "rewarded opened",
                       "interstitial closed", "rewarded reward 1", "rewarded closed"}));
}

TEST_F(AdServiceTest, RunsOnRealTimeWhileTheGameIsPaused) {
    Time::setTimeScale(0.0f);
    engine.run(1.0f, 0.1f); // real time now ahead of game time
    AdUnit& unit = ads.rewarded();
    load(unit);
    engine.run(0.4f, 0.1f);
    EXPECT_FALSE(unit.isLoaded()) << "the load delay is real time from the request";
    engine.run(0.2f, 0.1f);
    show(unit, "Rewarded Ad Main Menu");
    engine.run(2.1f, 0.1f);
    EXPECT_EQ(events,
              (Strings{"rewarded loaded", "rewarded opened", "rewarded reward 1", "rewarded closed"}));
    EXPECT_EQ(Time::time(), 0.0f);

    // Retries wait in real time too.
    offline->failLoads(1);
    load(unit);
    // 0.5 s to fail, a 2 s wait and 0.5 s to load again add up to 3 s, all while game time stands
    // still.
    engine.run(3.0f, 0.1f);
    EXPECT_TRUE(unit.isLoaded());
}

TEST(AdServiceSetup, LoadBeforeInitialiseFailsWithoutRetry) {
    Engine engine;
    LogCapture log;
    AdService& ads = AdService::get();
    Strings events;
    ads.interstitial().loadFailed.add(
        [&](const AdError& e) { events.push_back(std::string(adErrorName(e.code))); });
    ads.interstitial().loaded.add([&] { events.push_back("loaded"); });
    ads.interstitial().load();
    // Not loading means that no retry was scheduled. The 10 s run below would show a second
    // failure if one had been.
    EXPECT_FALSE(ads.interstitial().isLoading());
    ads.initialize({});
    ads.interstitial().load(); // right after initialising is fine
    engine.run(10.0f, 0.1f);
    EXPECT_EQ(events, (Strings{"not initialised", "loaded"}));

    // A second initialize() just logs; it does not replace the service.
    ads.initialize({});
    EXPECT_TRUE(log.contains("Ads: already initialised"));
    EXPECT_EQ(&ads, &AdService::get()) << "one service per engine";
}

TEST(AdListenersTest, ListenersMayRemoveListenersWhileCalled) {
    AdListeners<int> listeners;
    Strings calls;
    AdListeners<int>::Id self = 0, later = 0;
    // The ids are captured by reference because `self` gets its value only once add() returns. The
    // body goes on using its captures after removing itself.
    self = listeners.add([&](int) {
        calls.push_back("self");
        listeners.remove(self);
        listeners.remove(later);
        listeners.add([&](int) { calls.push_back("added"); });
    });
    later = listeners.add([&](int) { calls.push_back("later"); });
    listeners.add([&](int v) { calls.push_back("last " + std::to_string(v)); });
    listeners.invoke(7);
    // "later" is removed before its turn and is skipped, while "added" joined during the call and
    // waits for the next one.
    EXPECT_EQ(calls, (Strings{"self", "last 7"}));
    calls.clear();
    listeners.invoke(8);
    // The new listener sits at the end of the list, after the one that stayed.
    EXPECT_EQ(calls, (Strings{"last 8", "added"}));
    EXPECT_EQ(listeners.size(), 2u);
}

} // namespace
} // namespace kx
