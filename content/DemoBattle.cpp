#include "content/DemoBattle.h"

#include "content/Content.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "sandbox/SandboxMainScript.h"
#include "units/BattleStats.h"
#include "units/Bot.h"
#include "units/BotComponent.h"
#include "units/BotComponentDamageTaker.h"
#include "units/BotDamageTaker.h"
#include "units/Bullet.h"
#include "units/Turtle.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <set>

namespace kx {
namespace {

constexpr int64_t REPORT_FRAMES = 250; // 5 s of game time

// Stands in for the weapons' own count of hits until they keep one: a unit part that cannot die,
// marked on every collider object of its unit, hears each accepted hit just after the unit took
// it (the unit's marker is served first) and books the hit and the health it took.
class HitListener : public BotComponent {
public:
    float lastHealth = 0.0f;

    float initHealth() override { return 1e30f; }
    void killExtra() override {}
    void doDamageExtra(float /*damage*/) override {
        BattleStats::countHit();
        const Bot* unit = bot.get();
        if (!unit)
            return;
        if (unit->health < lastHealth)
            BattleStats::addDamage(lastHealth - unit->health);
        lastHealth = unit->health;
    }
};

void listenForHits(Bot& unit) {
    HitListener& listener = unit.gameObject().addComponent<HitListener>();
    listener.bot = Handle<Bot>(unit);
    listener.init(1.0f);
    listener.lastHealth = unit.health;
    for (BotDamageTaker* marker : unit.gameObject().getComponentsInChildren<BotDamageTaker>(true))
        if (!marker->gameObject().getComponent<BotComponentDamageTaker>())
            marker->gameObject().addComponent<BotComponentDamageTaker>().botComponent =
                Handle<BotComponent>(listener);
}

class Fnv1a {
public:
    void add(uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            hash_ ^= (word >> (8 * i)) & 0xFFu;
            hash_ *= 0x100000001B3ull;
        }
    }
    void add(float value) { add(std::bit_cast<uint32_t>(value)); }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 0xCBF29CE484222325ull;
};

} // namespace

// Stands in for the guns' own count of shots until they keep one: a gun's bullet flies as a child
// of its unit for at least one frame, so every bullet not seen after the previous frame is new.
// The unit's own children, known from the start, are passed over without a look.
class DemoBattle::ShotWatcher {
public:
    explicit ShotWatcher(const std::vector<Handle<Bot>>& units) : units_(units) {
        for (const Handle<Bot>& unit : units_) {
            std::vector<uint64_t>& own = own_.emplace_back();
            const Transform& root = unit->transform();
            for (size_t i = 0; i < root.childCount(); ++i)
                own.push_back(root.child(i).id().packed());
        }
    }

    void afterFrame() {
        now_.clear();
        for (size_t u = 0; u < units_.size(); ++u)
            if (const Bot* unit = units_[u].get())
                collectBullets(unit->transform(), own_[u]);
        std::sort(now_.begin(), now_.end());
        for (uint64_t id : now_)
            if (!std::binary_search(before_.begin(), before_.end(), id))
                BattleStats::countShot();
        std::swap(now_, before_);
    }

private:
    void collectBullets(const Transform& root, const std::vector<uint64_t>& own) {
        for (size_t i = 0; i < root.childCount(); ++i) {
            const Transform& child = root.child(i);
            if (std::find(own.begin(), own.end(), child.id().packed()) != own.end())
                continue;
            if (const Bullet* bullet = child.gameObject().getComponent<Bullet>())
                now_.push_back(bullet->id().packed());
        }
    }

    std::vector<Handle<Bot>> units_;
    std::vector<std::vector<uint64_t>> own_;
    std::vector<uint64_t> before_;
    std::vector<uint64_t> now_;
};

DemoBattle::DemoBattle(const DemoBattleOptions& options)
    : options_(options), engine_(std::make_unique<Engine>()) {
    Random::global().seed(options.seed);
    registerContent();
    Time::setFixedDeltaTime(STEP);
    Bot::clearRepo();
    BattleStats::reset();
    if (!buildDemoBattleScene())
        return;
    for (Turtle* turtle : placeDemoBattleTeams(options.setup)) {
        listenForHits(*turtle);
        units_.emplace_back(turtle);
    }
    if (units_.empty())
        return;
    shots_ = std::make_unique<ShotWatcher>(units_);
    // Units register and freeze when they start, before they may be woken.
    engine_->runFrame(STEP);
    start();
}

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
    shots_->afterFrame();
    ++frames_;
}

float DemoBattle::gameSeconds() const {
    return static_cast<float>(frames_) * STEP;
}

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
        if (u->isAlive() && u->getTeam() >= 0 && u->getTeam() < static_cast<int>(r.teams.size())) {
            DemoBattleResult::Team& team = r.teams[static_cast<size_t>(u->getTeam())];
            ++team.alive;
            team.health += u->getHealth();
        }
        const Vector3 p = u->getPos();
        checksum.add(static_cast<uint32_t>(u->getTeam()));
        checksum.add(static_cast<uint32_t>(u->isAlive()));
        checksum.add(u->getHealth());
        checksum.add(p.x);
        checksum.add(p.y);
        checksum.add(p.z);
    }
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
        say("battle: the field or its Turtles could not be made");
        return battle.result();
    }
    say(fmt::format("battle: {} teams of {} Turtles, seed {}, up to {:.0f} s of game time",
                    options.setup.teams, options.setup.perTeam, options.seed, options.timeLimit));
    int64_t frames = 0;
    while (!battle.over()) {
        battle.step();
        if (++frames % REPORT_FRAMES == 0)
            say(describeStatus(battle.result()));
    }
    const DemoBattleResult result = battle.result();
    if (frames % REPORT_FRAMES != 0)
        say(describeStatus(result));
    say(fmt::format("damage dealt {:.0f} in {:.1f} s", result.damage, result.gameSeconds));
    say(describeWinner(result));
    say(fmt::format("checksum: {:016x}", result.checksum));
    return result;
}

} // namespace kx
