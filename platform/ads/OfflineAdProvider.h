#pragma once

#include "platform/ads/AdProvider.h"

#include <array>

namespace kx {

// A provider that never leaves the machine: an ad "loads" a little after it is asked for and
// "shows" for a set time, both on the real-time clock so they run while the game is paused.
// A rewarded ad earns its reward when it finishes, just before it closes: opened, rewardEarned,
// closed. Loads and shows can be made to fail, for tests and for trying the game's fallbacks.
class OfflineAdProvider : public AdProvider {
public:
    struct Settings {
        float loadDelay = 0.5f;    // real seconds from load to loaded
        float showDuration = 2.0f; // real seconds from opened to closed
        int rewardAmount = 1;
    };
    static constexpr int Always = -1;

    OfflineAdProvider() = default;
    explicit OfflineAdProvider(const Settings& settings) : settings_(settings) {}

    const Settings& settings() const { return settings_; }

    // The next count loads (of any format) fail with no fill; Always makes every load fail, 0 none.
    void failLoads(int count) { loadFailures_ = count; }
    int loadFailuresLeft() const { return loadFailures_; }
    // While on, every show fails to open.
    void failShows(bool on) { failShows_ = on; }

    void initialize(const AdConfiguration& config, Reporter reporter) override;
    void load(AdFormat format) override;
    void show(AdFormat format, std::string_view placement) override;
    void poll(double realNow) override;

private:
    struct Slot {
        bool loading = false;
        double loadReadyAt = 0.0;
        bool showing = false;
        double showEndsAt = 0.0;
    };

    Slot& slot(AdFormat format) { return slots_[static_cast<size_t>(format)]; }
    void finishLoad(AdFormat format);
    void finishShow(AdFormat format);
    void report(AdProvider::Notice::Kind kind, AdFormat format, AdError error = {}, int amount = 0);

    Settings settings_;
    Reporter report_;
    std::array<Slot, 2> slots_{};
    int loadFailures_ = 0;
    bool failShows_ = false;
};

} // namespace kx
