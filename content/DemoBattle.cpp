/*
 * Runs one seeded battle from construction to final score, in its own engine. The constructor
 * resets the shared counters, builds the field, places the units, runs one settling frame and
 * wakes them; each step() then advances one fixed frame until over() holds. runDemoBattle drives
 * that loop and turns result() into text lines through the describe functions. The random
 * generator, the battle flags, the unit list and BattleStats are static state, so battles must run
 * one after another.
 */
#include "content/DemoBattle.h"

#include "content/Content.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "sandbox/SandboxMainScript.h"
#include "units/core/Bot.h"
#include "units/weapons/BattleStats.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <set>

namespace kx {
namespace {

constexpr int64_t REPORT_FRAMES = 250; // 5 s of game time

class Fnv1a {
public:
    // Takes the word's bytes lowest first by shifting, so the hash doesn't depend on the machine's
    // byte order. Each byte changes all later steps, which makes the order of the calls part of
    // the checksum.
    void add(uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            hash_ ^= (word >> (8 * i)) & 0xFFu;
            hash_ *= 0x100000001B3ull;
        }
    }
    // Hashes the bit pattern, not the number: 0.0 and -0.0 compare equal but give different
    // checksums.
    void add(float value) { add(std::bit_cast<uint32_t>(value)); }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 0xCBF29CE484222325ull;
};

} // namespace

DemoBattle::DemoBattle(const DemoBattleOptions& options)
    : options_(options), engine_(std::make_unique<Engine>()) {
    // Must come before the scene and the units are built, so that random draws made while building
    // also repeat with the seed.
    Random::global().seed(options.seed);
    registerContent();
    Time::setFixedDeltaTime(STEP);
    // Bots and counts are kept statically, so those of an earlier battle in this process would
    // otherwise carry over into this one.
    Bot::clearRepo();
    BattleStats::reset();
    if (!buildDemoBattleScene())
        return;
    for (Bot* unit : placeDemoBattleTeams(options.setup))
        units_.emplace_back(unit);
    // With no units, ready() stays false and start() never runs, so the battle flags are not
    // raised.
    if (units_.empty())
        return;
    // Units register and freeze when they start, before they may be woken.
    engine_->runFrame(STEP);
    // The frame just run is not counted in frames_, so game time starts at zero here.
    start();
}

// The flags are static and outlive this object, so they are lowered here; engine_ is destroyed
// after this body has run.
DemoBattle::~DemoBattle() {
    SandboxMainScript::IN_BATTLE_MODE = false;
    SandboxMainScript::BATTLE_IN_PROGRESS = false;
}

// As the sandbox starts a battle: battle mode on, the timer set, every unit woken after its own
// random delay.
void DemoBattle::start() {
    SandboxMainScript::IN_BATTLE_MODE = true;
    SandboxMainScript::BATTLE_IN_PROGRESS = true;
    if (SandboxMainScript* script = SandboxMainScript::Instance()) {
        script->timeBattleStarted = Time::timeSinceLevelLoad();
        // The script's own timer. over() measures time by frames_ instead and doesn't read this
        // value.
        script->timeRemaining = options_.timeLimit;
    }
    for (const Handle<Bot>& unit : units_)
        if (Bot* u = unit.get())
            u->activateForBattle();
}

void DemoBattle::step() {
    if (!ready())
        return;
    engine_->runFrame(STEP);
    ++frames_;
}

float DemoBattle::gameSeconds() const {
    return static_cast<float>(frames_) * STEP;
}

// Counts distinct teams, not units: three living reds and one living blue give 2. Dead units and
// empty handles add nothing.
int DemoBattle::teamsStanding() const {
    std::set<int> teams;
    for (const Handle<Bot>& unit : units_)
        if (const Bot* u = unit.get(); u && u->isAlive())
            teams.insert(u->getTeam());
    return static_cast<int>(teams.size());
}

bool DemoBattle::decided() const {
    return teamsStanding() <= 1;
}

// As a float, STEP is slightly below 0.02, so 15000 frames come to just under 300 s and a plain
// comparison would run one frame more. Against 299.99, frame 14999 (299.98) goes on and frame
// 15000 stops.
bool DemoBattle::over() const {
    // Half a frame early, so the frame that reaches the limit is the last.
    const bool outOfTime = static_cast<double>(frames_) * STEP >= options_.timeLimit - STEP / 2.0;
    return !ready() || decided() || outOfTime;
}

DemoBattleResult DemoBattle::result() const {
    DemoBattleResult r;
    r.fought = ready();
    r.teams.resize(static_cast<size_t>(std::max(options_.setup.teams, 0)));
    Fnv1a checksum;
    for (const Handle<Bot>& unit : units_) {
        const Bot* u = unit.get();
        if (!u)
            continue;
        // A unit with a team number outside the setup is left out of the totals but still goes
        // into the checksum.
        if (u->isAlive() && u->getTeam() >= 0 && u->getTeam() < static_cast<int>(r.teams.size())) {
            DemoBattleResult::Team& team = r.teams[static_cast<size_t>(u->getTeam())];
            ++team.alive;
            team.health += u->getHealth();
        }
        const Vector3 p = u->getPos();
        // Dead units are hashed too, as long as their handle still resolves. Adding, removing or
        // reordering these fields changes the checksum of every battle.
        checksum.add(static_cast<uint32_t>(u->getTeam()));
        checksum.add(static_cast<uint32_t>(u->isAlive()));
        checksum.add(u->getHealth());
        checksum.add(p.x);
        checksum.add(p.y);
        checksum.add(p.z);
    }
    // Once decided, at most one team has living units, so the loop finds one winner or none. A
    // battle that runs out of time with two teams standing keeps -1.
    if (ready() && decided())
        for (size_t t = 0; t < r.teams.size(); ++t)
            if (r.teams[t].alive > 0)
                r.winner = static_cast<int>(t);
    const BattleStats::Counts& counts = BattleStats::counts();
    r.shots = counts.shotsFired;
    r.hits = counts.hits;
    r.damage = counts.damageDealt;
    r.gameSeconds = gameSeconds();
    r.checksum = checksum.value();
    return r;
}

std::string teamName(int team) {
    static constexpr std::array<const char*, 4> names{"red", "blue", "gold", "green"};
    return team >= 0 && team < static_cast<int>(names.size()) ? names[static_cast<size_t>(team)] : "none";
}

std::string describeWinner(const DemoBattleResult& result) {
    return result.winner < 0 ? std::string("draw")
                             : fmt::format("winner: team {} ({})", result.winner, teamName(result.winner));
}

std::string describeRoster(const DemoBattleSetup& setup) {
    if (setup.roster.empty())
        return fmt::format("{} Turtles", setup.perTeam);
    std::string names;
    for (const int index : setup.roster)
        names += (names.empty() ? "" : ", ") + unitTypeName(index);
    return fmt::format("{} ({})", setup.roster.size(), names);
}

// Gives, for example, "[  5.0 s] red: 4 alive, 400 health | blue: 3 alive, 250 health | shots 12,
// hits 7".
std::string describeStatus(const DemoBattleResult& result) {
    std::string line = fmt::format("[{:5.1f} s]", result.gameSeconds);
    for (size_t t = 0; t < result.teams.size(); ++t)
        line += fmt::format(" {}: {} alive, {:.0f} health |", teamName(static_cast<int>(t)),
                            result.teams[t].alive, result.teams[t].health);
    return line + fmt::format(" shots {}, hits {}", result.shots, result.hits);
}

DemoBattleResult runDemoBattle(const DemoBattleOptions& options,
                               const std::function<void(const std::string&)>& report) {
    auto say = [&](const std::string& line) {
        if (report)
            report(line);
    };
    DemoBattle battle(options);
    if (!battle.ready()) {
        say("battle: the field or its units could not be made");
        return battle.result();
    }
    say(fmt::format("battle: {} teams of {}, seed {}, up to {:.0f} s of game time", options.setup.teams,
                    describeRoster(options.setup), options.seed, options.timeLimit));
    int64_t frames = 0;
    while (!battle.over()) {
        battle.step();
        if (++frames % REPORT_FRAMES == 0)
            say(describeStatus(battle.result()));
    }
    const DemoBattleResult result = battle.result();
    // Skipped when the loop has just reported this same frame. A battle of 612 frames reports at
    // 250, 500 and 612.
    if (frames % REPORT_FRAMES != 0)
        say(describeStatus(result));
    say(fmt::format("damage dealt {:.0f} in {:.1f} s", result.damage, result.gameSeconds));
    say(describeWinner(result));
    say(fmt::format("checksum: {:016x}", result.checksum));
    return result;
}

} // namespace kx
