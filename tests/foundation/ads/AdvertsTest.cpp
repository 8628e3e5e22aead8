/*
 * Steps the advert timers, the fallback panel, the rewarded-advert menu and the logging components
 * frame by frame, with an offline provider or with no ad service at all. Time and battle counts
 * live in Preferences, while gold and the daily advert count live in the shared shop registry,
 * which is checked both in memory and on disk. A test that wants a real advert calls startAds
 * first and then runs about 0.6 s of frames so that loading can finish. Tests that skip startAds
 * exercise what happens when nothing is loaded.
 */
#include "foundation/ads/InterstitialAdIniter.h"
#include "foundation/ads/KranixCreatorReklamaManager.h"
#include "foundation/ads/RewardAdIniter.h"
#include "foundation/ads/RewardedVideosManager.h"
#include "foundation/ads/SandboxReklamaManager.h"
#include "foundation/ads/SteamAd.h"
#include "foundation/menus/GoldVaultDisplay.h"
#include "foundation/progress/ShopManager.h"
#include "platform/ads/AdService.h"
#include "platform/ads/OfflineAdProvider.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/io/FileSystem.h"
#include "platform/io/Preferences.h"
#include "platform/serialization/RecordStream.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include "tests/support/PersistentFolder.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace {

namespace fs = std::filesystem;

constexpr float Frame = 0.02f;

class AdvertsTest : public ::testing::Test {
protected:
    // The registry is static, so it is cleared before the ShopManager is created; otherwise gold
    // and keys from an earlier test could carry over.
    void SetUp() override {
        ShopManager::shopRegistry = nullptr;
        GameObject::create("ShopManager").addComponent<ShopManager>();
        // The lambda reads the member each time it is called, so a test moves the calendar just by
        // assigning to day.
        RewardedVideosManager::today = [this] { return day; };
    }
    // The date hook is static and captures this fixture, so it has to be put back before the
    // fixture is destroyed, or a later call would go through a dangling pointer.
    void TearDown() override {
        RewardedVideosManager::today = &RewardedVideosManager::localDayOfYear;
        ShopManager::shopRegistry = nullptr;
    }

    // The offline provider, kept for setting failures; the service owns it.
    OfflineAdProvider& startAds() {
        auto provider = std::make_unique<OfflineAdProvider>();
        // Taken before the move, since the pointer is empty afterwards. The object itself does not
        // move, so the reference stays good for as long as the service keeps this provider.
        OfflineAdProvider& kept = *provider;
        AdService::get().setProvider(std::move(provider));
        AdService::get().initialize({});
        return kept;
    }
    static AdUnit& interstitial() { return AdService::get().interstitial(); }
    static AdUnit& rewarded() { return AdService::get().rewarded(); }

    // Builds the panel switched off, so that finding it active later proves a timer turned it on.
    // initTime is the length of the countdown in seconds.
    static SteamAd& fallbackPanel(float initTime = 3.0f) {
        GameObject& panel = GameObject::create("SteamAd");
        panel.setActive(false);
        auto& ad = panel.addComponent<SteamAd>();
        ad.initTime = initTime;
        ad.textField = GameObject::create("Countdown", panel).addComponent<Text>();
        return ad;
    }

    // Plain pointers into scene objects: they must not be used once the object that carries the
    // component has been destroyed.
    struct Menu {
        RewardedVideosManager* manager;
        GoldVaultDisplay* vault;
    };
    // A main menu's rewarded-advert pieces, started.
    Menu openMenu() {
        // The pop-ups start hidden, so each one found visible was opened by the manager. One frame
        // is run at the end so that the components have started before a test calls them.
        GameObject& vaultObject = GameObject::create("GoldVault");
        auto& vault = vaultObject.addComponent<GoldVaultDisplay>();
        vault.background = vaultObject.addComponent<RectTransform>();
        vault.amountText = GameObject::create("Amount", vaultObject).addComponent<Text>();
        GameObject& host = GameObject::create("RewardedVideosManager");
        host.addComponent<InterstitialAdIniter>();
        host.addComponent<RewardAdIniter>();
        auto& manager = host.addComponent<RewardedVideosManager>();
        manager.vault = vault;
        manager.rewardForAdsMenuPopUp = hidden("Offer");
        manager.rewardForAdsPopUp = hidden("GoldReceived");
        manager.outOfAdsPopUp = hidden("OutOfAds");
        manager.couldNotLoadAdPopUp = hidden("CouldNotLoad");
        engine.runFrame(Frame);
        return {&manager, &vault};
    }
    static GameObject& hidden(const std::string& name) {
        GameObject& o = GameObject::create(name);
        o.setActive(false);
        return o;
    }
    // An empty handle counts as not shown. Only the object's own switch is looked at, not whether
    // its parents are active.
    static bool shown(const Handle<GameObject>& o) { return o && o->activeSelf(); }

    static int storedInt(const std::string& key) { return ShopManager::shopRegistry->GetInt(key); }
    // Reads the saved file instead of the registry in memory, so a value found here proves that a
    // save took place. A failed read is reported as a test failure and returned as null.
    std::shared_ptr<ShopRegistry> onDisk() const {
        auto stored = RecordStream::readFile<ShopRegistry>(root + "/zarodadoveza");
        EXPECT_TRUE(stored.ok()) << stored.error();
        return stored.ok() ? stored.value() : nullptr;
    }
    // Our own lines, without the service's "Ads:" ones.
    static std::vector<std::string> glueLines(const LogCapture& log) {
        std::vector<std::string> lines;
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test.
        for (const auto& [level, line] : log.lines())
            if (line.rfind("Ads:", 0) != 0)
                lines.push_back(line);
        return lines;
    }

    // Member order matters: root is bound from folder, so folder comes first. Destruction runs in
    // reverse, so the engine is gone before the folder is.
    test::PersistentFolder folder;

    const std::string& root = folder.path();
    int day = 100;
    Engine engine;
};

// ---- the editor's and the sandbox's timers ----

TEST_F(AdvertsTest, EditorShowsAnAdvertTheFrameAfterItsCountPasses360) {
    startAds();
    auto& timer = GameObject::create("Reklama").addComponent<KranixCreatorReklamaManager>();
    // Long enough for the load to finish, yet under one second, so the timer has not counted
    // anything by itself.
    engine.run(0.6f, Frame);
    ASSERT_TRUE(interstitial().isLoaded());

    // The limit is strict: at exactly 360 nothing is shown. The count also stays at 360, because
    // one 0.02 s frame does not complete a second.
    Preferences::setFloat(KranixCreatorReklamaManager::TIME_COUNT, 360.0f);
    engine.runFrame(Frame);
    EXPECT_FALSE(interstitial().isShowing());
    EXPECT_FLOAT_EQ(Preferences::getFloat(KranixCreatorReklamaManager::TIME_COUNT), 360.0f);

    Preferences::setFloat(KranixCreatorReklamaManager::TIME_COUNT, 361.0f);
    engine.runFrame(Frame);
    EXPECT_TRUE(interstitial().isShowing());
    EXPECT_EQ(interstitial().placement(), "Kranix Creator Ad");
    // Showing the advert starts the count over, so the next one needs the full wait again.
    EXPECT_FLOAT_EQ(Preferences::getFloat(KranixCreatorReklamaManager::TIME_COUNT), 0.0f);
    (void)timer;
}

// Both timers sit on one object and get the same frames, so a single expected value checks that
// they count alike.
TEST_F(AdvertsTest, TimersCountWholeSecondsOfGameTime) {
    struct Case {
        const char* name;
        float timeScale;
        float maximumDelta; // the engine's cap on one frame's game time
        std::vector<float> frames;
        float counted;
    };
    // A count is added when the running time goes past one second, and the running time then
    // restarts from zero. Frames of 0.75 s give 0.75, then 1.5 (one count), then 0.75 again, so 1;
    // keeping the spare 0.5 would have given 2. With 0.02 s frames each count takes 51 frames, so
    // 150 frames give 2 with 48 left over, and at half speed their 1.5 s give 1.
    const std::vector<Case> cases = {
        {"a long frame counts one second, not two", 1.0f, 2.0f, {1.5f}, 1.0f},
        {"exactly one second is not yet past one", 1.0f, 2.0f, {0.5f, 0.5f}, 0.0f},
        {"the part past one second is dropped", 1.0f, 2.0f, {0.75f, 0.75f, 0.75f}, 1.0f},
        {"nothing counts while paused", 0.0f, 2.0f, std::vector<float>(300, Frame), 0.0f},
        {"slow motion counts at half speed", 0.5f, 2.0f, std::vector<float>(150, Frame), 1.0f},
        {"full speed over the same frames", 1.0f, 2.0f, std::vector<float>(150, Frame), 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Preferences::setFloat(SandboxReklamaManager::TIME_COUNT, 0.0f);
        Preferences::setFloat(KranixCreatorReklamaManager::TIME_COUNT, 0.0f);
        GameObject& host = GameObject::create("Timers");
        host.addComponent<SandboxReklamaManager>();
        host.addComponent<KranixCreatorReklamaManager>();
        engine.runFrame(0.0f); // started, nothing counted yet
        // The cap is raised to 2 s so that the 1.5 s frame reaches the timers whole.
        Time::setMaximumDeltaTime(c.maximumDelta);
        Time::setTimeScale(c.timeScale);
        for (float frame : c.frames)
            engine.runFrame(frame);
        EXPECT_FLOAT_EQ(Preferences::getFloat(SandboxReklamaManager::TIME_COUNT), c.counted);
        EXPECT_FLOAT_EQ(Preferences::getFloat(KranixCreatorReklamaManager::TIME_COUNT), c.counted);
        Object::destroy(host);
        Time::setTimeScale(1.0f);
        // The destroyed timers need a frame to go away. Without it they could still be counting
        // into the same keys when the next case starts its own.
        engine.runFrame(0.0f);
    }
}

TEST_F(AdvertsTest, TimersCreateTheirCountsOncePerRun) {
    // The flags are static and may already be set by timers in earlier tests; clearing them makes
    // these timers behave as the first of a run.
    KranixCreatorReklamaManager::init = false;
    SandboxReklamaManager::init = false;
    GameObject::create("Editor").addComponent<KranixCreatorReklamaManager>();
    GameObject::create("Sandbox").addComponent<SandboxReklamaManager>();
    // No frame has run yet, so the keys must be created while the component is being added, not
    // when it starts.
    EXPECT_TRUE(Preferences::hasKey(KranixCreatorReklamaManager::TIME_COUNT));
    EXPECT_TRUE(Preferences::hasKey(SandboxReklamaManager::TIME_COUNT));
    EXPECT_TRUE(Preferences::hasKey(SandboxReklamaManager::BATTLES_COUNT));

    // Counts that exist are kept.
    Preferences::setInt(SandboxReklamaManager::BATTLES_COUNT, 2);
    // Clearing the flag sends the next timer through the first-run setup again, this time with the
    // key already present, so a 2 that survives shows that existing counts are not overwritten.
    SandboxReklamaManager::init = false;
    GameObject::create("Sandbox again").addComponent<SandboxReklamaManager>();
    EXPECT_EQ(Preferences::getInt(SandboxReklamaManager::BATTLES_COUNT), 2);
}

TEST_F(AdvertsTest, SandboxShowsAnAdvertWhenTheThirdBattleEnds) {
    startAds();
    auto& timer = GameObject::create("Reklama").addComponent<SandboxReklamaManager>();
    engine.run(0.6f, Frame);
    ASSERT_TRUE(interstitial().isLoaded());

    for (int battle = 1; battle <= 2; ++battle) {
        SandboxReklamaManager::incrementBattleNumber();
        engine.runFrame(Frame);
        // process stands for the end of a battle; incrementBattleNumber stands for its start.
        timer.process();
        EXPECT_FALSE(interstitial().isShowing()) << "battle " << battle;
    }
    SandboxReklamaManager::incrementBattleNumber();
    // Not while the battle runs: only its end shows the advert.
    engine.run(0.5f, Frame);
    EXPECT_FALSE(interstitial().isShowing());
    timer.process();
    EXPECT_TRUE(interstitial().isShowing());
    EXPECT_EQ(interstitial().placement(), "Sandbox Ad");
    // Both counts go back to zero, not just the one that triggered the advert.
    EXPECT_EQ(Preferences::getInt(SandboxReklamaManager::BATTLES_COUNT), 0);
    EXPECT_FLOAT_EQ(Preferences::getFloat(SandboxReklamaManager::TIME_COUNT), 0.0f);
}

TEST_F(AdvertsTest, SandboxPastThreeBattlesWaitsForItsTimeAndForABattleEnd) {
    startAds();
    auto& timer = GameObject::create("Reklama").addComponent<SandboxReklamaManager>();
    engine.run(0.6f, Frame);
    ASSERT_TRUE(interstitial().isLoaded());

    // Four battles started with no end between the third and the fourth.
    Preferences::setInt(SandboxReklamaManager::BATTLES_COUNT, 3);
    SandboxReklamaManager::incrementBattleNumber();
    // Three is matched exactly. Once the count has slipped past it to four, a battle end shows an
    // advert only if the time count is over 180 as well, so nothing happens here and the count is
    // kept.
    timer.process();
    EXPECT_FALSE(interstitial().isShowing());
    EXPECT_EQ(Preferences::getInt(SandboxReklamaManager::BATTLES_COUNT), 4);

    Preferences::setFloat(SandboxReklamaManager::TIME_COUNT, 180.0f);
    timer.process();
    EXPECT_FALSE(interstitial().isShowing()) << "180 s is not past 180";

    Preferences::setFloat(SandboxReklamaManager::TIME_COUNT, 500.0f);
    // Frames alone must not show it, even with the count far over the limit: the check is made in
    // process, not in the per-frame update.
    engine.run(1.0f, Frame);
    EXPECT_FALSE(interstitial().isShowing()) << "however long the count, only a battle end shows it";
    timer.process();
    EXPECT_TRUE(interstitial().isShowing());
    EXPECT_EQ(Preferences::getInt(SandboxReklamaManager::BATTLES_COUNT), 0);
    EXPECT_FLOAT_EQ(Preferences::getFloat(SandboxReklamaManager::TIME_COUNT), 0.0f);
}

TEST_F(AdvertsTest, FallbackPanelTakesTheAdvertsPlaceAndCountsDown) {
    // No ad service set up, so nothing ever loads.
    SteamAd& panel = fallbackPanel(3.0f);
    auto& timer = GameObject::create("Reklama").addComponent<SandboxReklamaManager>();
    timer.steamAd = panel;
    engine.runFrame(Frame);
    Preferences::setInt(SandboxReklamaManager::BATTLES_COUNT, 3);
    // A time count that is neither zero nor near the limit, so that the reset to zero below can be
    // seen.
    Preferences::setFloat(SandboxReklamaManager::TIME_COUNT, 42.0f);

    timer.process();
    EXPECT_TRUE(panel.gameObject().activeSelf());
    // The panel counts as an advert shown: both counts are reset just as they are for a real one.
    EXPECT_EQ(Preferences::getInt(SandboxReklamaManager::BATTLES_COUNT), 0);
    EXPECT_FLOAT_EQ(Preferences::getFloat(SandboxReklamaManager::TIME_COUNT), 0.0f);

    // Seconds left to the nearest whole one, halves to the even one.
    engine.runFrame(0.25f);
    EXPECT_EQ(panel.textField->text(), "3"); // 2.75
    // The two halves tell the rounding rules apart: 2.5 goes down to 2, where rounding halves up
    // would print 3, and 1.5 below goes up to 2.
    engine.runFrame(0.25f);
    EXPECT_EQ(panel.textField->text(), "2"); // 2.5
    engine.run(1.0f, 0.25f);
    EXPECT_EQ(panel.textField->text(), "2"); // 1.5
    // From 1.5 s left, 1.4 s more leaves about 0.1 s, so the panel must still be up. The next 0.2
    // s takes it past zero and it switches itself off.
    engine.run(1.4f, 0.02f);
    EXPECT_TRUE(panel.gameObject().activeSelf());
    engine.run(0.2f, 0.02f);
    EXPECT_FALSE(panel.gameObject().activeSelf());

    // Shown again, it counts its full time again.
    Preferences::setInt(SandboxReklamaManager::BATTLES_COUNT, 3);
    timer.process();
    // No frame has run since the panel was shown again, so none of the restored 3 s has been used.
    EXPECT_FLOAT_EQ(panel.time, 3.0f);
}

TEST_F(AdvertsTest, EditorFallsBackToThePanelToo) {
    SteamAd& panel = fallbackPanel();
    auto& timer = GameObject::create("Reklama").addComponent<KranixCreatorReklamaManager>();
    timer.steamAd = panel;
    Preferences::setFloat(KranixCreatorReklamaManager::TIME_COUNT, 400.0f);
    // This is the timer's first frame, so it has to start, see that 400 is past 360, find no
    // advert loaded and switch to the panel all in one step.
    engine.runFrame(Frame);
    EXPECT_TRUE(panel.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(Preferences::getFloat(KranixCreatorReklamaManager::TIME_COUNT), 0.0f);
}

// ---- rewarded adverts ----

TEST_F(AdvertsTest, NewDayResetsTheDailyCountOnlyWhenTheDayOfTheYearChanges) {
    struct Case {
        const char* name;
        bool stored;
        int storedDay;
        int today;
        int usedAfter;
    };
    // The new-year case goes from 366 down to 1, so the check has to be for a different day, not a
    // later one.
    const std::vector<Case> cases = {
        {"first run", false, 0, 100, 0},
        {"same day", true, 100, 100, 3},
        {"next day", true, 100, 101, 0},
        {"new year", true, 366, 1, 0},
        // The year is not stored: a year later on the same date the count goes on.
        {"same date a year later", true, 100, 100, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The registry is shared by all the cases, so the day and count written by the one before
        // have to go first.
        ShopManager::shopRegistry->keyValues.clear();
        if (c.stored) {
            ShopManager::shopRegistry->SetInt(RewardedVideosManager::DAY_KEY, c.storedDay);
            ShopManager::shopRegistry->SetInt(RewardedVideosManager::ADS_USED, 3);
        }
        // Set before the manager exists, because the manager compares the dates when it starts up.
        day = c.today;
        GameObject& host = GameObject::create("Rewarded");
        host.addComponent<RewardedVideosManager>();
        engine.runFrame(Frame);
        EXPECT_EQ(storedInt(RewardedVideosManager::DAY_KEY), c.today);
        EXPECT_EQ(storedInt(RewardedVideosManager::ADS_USED), c.usedAfter);
        // Zero marks the cases that had a reset, and a reset must reach the disk at once. The
        // same-day cases are not compared with the file.
        if (c.usedAfter == 0) {
            auto saved = onDisk();
            ASSERT_TRUE(saved);
            EXPECT_EQ(saved->GetInt(RewardedVideosManager::DAY_KEY), c.today);
            EXPECT_EQ(saved->GetInt(RewardedVideosManager::ADS_USED), 0);
        }
        // The old manager has to be gone before the next case creates its own, so a frame follows
        // the destroy.
        Object::destroy(host);
        engine.runFrame(Frame);
    }
}

TEST_F(AdvertsTest, FifthAttemptCountsWithoutAnAdvertAndThenTheDayIsUsedUp) {
    Menu menu = openMenu(); // no ad service: nothing loads
    ShopManager::shopRegistry->SetInt(RewardedVideosManager::ADS_USED, 4);

    menu.manager->openRewardForAdsMenu();
    EXPECT_TRUE(shown(menu.manager->rewardForAdsMenuPopUp));
    menu.manager->playRewardedVideo();
    EXPECT_FALSE(shown(menu.manager->rewardForAdsMenuPopUp));
    EXPECT_TRUE(shown(menu.manager->couldNotLoadAdPopUp));
    // The attempt is counted and saved even though no advert could be shown, taking the count from
    // 4 to 5. That uses up the day, so opening the menu again leads to the out-of-adverts pop-up
    // instead of the offer.
    EXPECT_EQ(storedInt(RewardedVideosManager::ADS_USED), 5);
    EXPECT_EQ(onDisk()->GetInt(RewardedVideosManager::ADS_USED), 5);

    menu.manager->openRewardForAdsMenu();
    EXPECT_TRUE(shown(menu.manager->outOfAdsPopUp));
    EXPECT_FALSE(shown(menu.manager->rewardForAdsMenuPopUp));
}

TEST_F(AdvertsTest, WatchedAdvertPays20GoldAndWidensTheGoldBox) {
    startAds();
    ShopManager::shopRegistry->goldAmount = 95;
    Menu menu = openMenu();
    menu.vault->setAmount(95);
    engine.run(0.6f, Frame);
    ASSERT_TRUE(rewarded().isLoaded());

    // Capturing begins after the first load, so the list below starts with the advert being
    // opened.
    LogCapture log;
    menu.manager->playRewardedVideo();
    EXPECT_EQ(rewarded().placement(), "Rewarded Ad Main Menu");
    // Long enough for the advert to play, pay and close, and for the next one to load, which is
    // the last line expected.
    engine.run(3.0f, Frame);

    EXPECT_EQ(ShopManager::shopRegistry->goldAmount, 115);
    EXPECT_EQ(onDisk()->goldAmount, 115);
    EXPECT_EQ(menu.vault->amountText->text(), "115");
    // The amount has gone from two digits (95) to three (115), and the background must have been
    // resized to suit.
    EXPECT_EQ(menu.vault->background->sizeDelta().x, 800.0f);
    EXPECT_TRUE(shown(menu.manager->rewardForAdsPopUp));
    EXPECT_EQ(storedInt(RewardedVideosManager::ADS_USED), 1);
    const std::vector<std::string> expected = {"Reward ad opened", "Reward ad earned", "Reward ad closed",
                                               "Reward ad loaded"};
    EXPECT_EQ(glueLines(log), expected);
}

TEST_F(AdvertsTest, RewardEarnedAfterTheMenuIsGoneStillPays) {
    startAds();
    ShopManager::shopRegistry->goldAmount = 50;
    Menu menu = openMenu();
    engine.run(0.6f, Frame);
    ASSERT_TRUE(rewarded().isLoaded());
    menu.manager->playRewardedVideo();
    // One frame gets the advert under way, so that the menu is destroyed while it is playing and
    // before the reward is earned.
    engine.runFrame(Frame);

    Object::destroy(menu.manager->gameObject());
    engine.runFrame(Frame);
    ASSERT_EQ(RewardedVideosManager::Instance(), nullptr);
    engine.run(2.5f, Frame);

    // 50 + 20 = 70: paying and saving must not depend on the menu's manager still being alive.
    EXPECT_EQ(ShopManager::shopRegistry->goldAmount, 70);
    EXPECT_EQ(onDisk()->goldAmount, 70);
}

TEST_F(AdvertsTest, SecondMainMenuDoesNotPayTwice) {
    startAds();
    ShopManager::shopRegistry->goldAmount = 0;
    SceneManager::registerScene("RewardedAdsTwiceMenu", [] {
        GameObject::create("ShopManager").addComponent<ShopManager>();
        GameObject& host = GameObject::create("Menu");
        host.addComponent<InterstitialAdIniter>();
        host.addComponent<RewardAdIniter>();
        host.addComponent<RewardedVideosManager>();
    });
    // Loading the same scene twice creates its advert components twice. If each set added its own
    // handlers and the first set's stayed in place, one advert would pay 40.
    SceneManager::loadScene("RewardedAdsTwiceMenu");
    engine.runFrame(Frame);
    SceneManager::loadScene("RewardedAdsTwiceMenu");
    engine.run(0.6f, Frame);
    ASSERT_TRUE(rewarded().isLoaded());

    LogCapture log;
    RewardedVideosManager::Instance()->playRewardedVideo();
    engine.run(2.5f, Frame);
    EXPECT_EQ(ShopManager::shopRegistry->goldAmount, 20);
    // The log is counted as well as the gold, so an event handled twice shows up even if the
    // payment itself happened once.
    int earned = 0;
    for (const std::string& line : glueLines(log))
        earned += line == "Reward ad earned" ? 1 : 0;
    EXPECT_EQ(earned, 1);
}

// ---- the glue's log lines ----

TEST_F(AdvertsTest, GlueLogsEveryEventAndAsksForTheNextAdvert) {
    OfflineAdProvider& provider = startAds();
    // Only the first load fails, so the retry can succeed without any change to the provider.
    provider.failLoads(1);
    GameObject& host = GameObject::create("Glue");
    host.addComponent<InterstitialAdIniter>();
    host.addComponent<RewardAdIniter>();
    LogCapture log;

    interstitial().load();
    engine.run(0.6f, Frame);
    interstitial().show("Sandbox Ad"); // nothing loaded yet: it is waiting to retry
    engine.run(2.5f, Frame);           // the retry loads
    ASSERT_TRUE(interstitial().isLoaded());
    interstitial().show("Sandbox Ad");
    // The advert has closed by now, but the load that follows has not finished. Its "loaded" line
    // therefore comes after the first rewarded failure in the expected list.
    engine.run(2.1f, Frame);
    EXPECT_TRUE(interstitial().isLoading()) << "a closed advert asks for the next";

    // No rewarded advert has been requested in this test so far, so there is nothing to open.
    rewarded().show("Rewarded Ad Main Menu");
    engine.runFrame(Frame);
    EXPECT_TRUE(rewarded().isLoading()) << "a failed open asks for a new advert";
    // Set only now so that the advert loads normally and then fails to open, which is a different
    // failure from having none loaded.
    provider.failShows(true);
    engine.run(0.6f, Frame);
    rewarded().show("Rewarded Ad Main Menu");
    engine.runFrame(Frame);
    EXPECT_TRUE(rewarded().isLoading());

    // Lines from both kinds of advert in the order they happen, so a handler that is missing,
    // doubled or out of turn breaks the comparison.
    const std::vector<std::string> expected = {
        "Interstitial ad failed to load with error code: offline provider set to fail loads",
        "Interstitial ad failed to open with error code: no interstitial ad loaded for \"Sandbox Ad\"",
        "Interstitial ad loaded",
        "Interstitial ad opened",
        "Interstitial ad closed",
        "Reward ad failed to open with error code: no rewarded ad loaded for \"Rewarded Ad Main Menu\"",
        "Interstitial ad loaded",
        "Reward ad loaded",
        "Reward ad failed to open with error code: offline provider set to fail shows",
    };
    EXPECT_EQ(glueLines(log), expected);
}

TEST_F(AdvertsTest, LoadBeforeTheServiceIsUpFailsOnceWithoutRetrying) {
    GameObject::create("Glue").addComponent<InterstitialAdIniter>();
    LogCapture log;
    // There is no provider here, so the load can only fail. Unlike the provider's failure in the
    // test above, it leaves no retry behind: after a second there is still one line and no load in
    // progress.
    interstitial().load();
    engine.run(1.0f, Frame);
    EXPECT_EQ(glueLines(log).size(), 1u);
    EXPECT_FALSE(interstitial().isLoading());
}

} // namespace
} // namespace kx
