/*
 * Builds a large robot record from a fixed-seed generator and times writing it to a byte stream
 * and reading it back, then times reading a table of 200,000 progress keys. The write and read
 * benchmarks share one robot, so their figures describe the same data. The global allocation
 * operators report to one heap watch, which is switched on for a single extra read outside the
 * timed loop. Both read benchmarks check what comes back, so a read that loses data ends in an
 * error instead of a figure.
 */
#include "foundation/progress/ShopRegistry.h"
#include "platform/base/Random.h"
#include "platform/serialization/RecordStream.h"
#include "robots/files/CustomKranixRecord.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

// Goal: a big robot file (500 parts, a full AI program, spawner weapons carrying robots of their
// own) written and read at over 100 MB/s each way. The heap a read needs at its peak is reported
// beside the stream size, as map files hold many such robots at once.
// Goal: a progress file of 200,000 keys (a store played for years, or a hostile one) read in well
// under a second: the table costs about one step a key, not a search of the keys before it.

namespace kx {
namespace {

// Heap bytes taken while a measurement is on. Off, the counting costs one relaxed load.
struct HeapWatch {
    std::atomic<bool> on{false};
    // Live bytes as malloc_usable_size gives them, which can be more than was asked for.
    // Allocation and release both use that measure, so a block taken and freed within the watch
    // cancels out.
    std::atomic<int64_t> current{0};
    std::atomic<int64_t> peak{0};
    std::atomic<int64_t> allocations{0};
};
// Initialised at compile time, because operator new may already run during the static
// initialisation of other files and reads this object on each call.
constinit HeapWatch heap;

void noteAllocation(void* p) {
    if (p == nullptr || !heap.on.load(std::memory_order_relaxed))
        return;
    const auto size = static_cast<int64_t>(malloc_usable_size(p));
    // fetch_add returns the value before the addition, so size is added again to get the new
    // total: with 100 bytes live and a block of 48, now is 148, and the peak rises if it stood
    // below that.
    const auto now = heap.current.fetch_add(size, std::memory_order_relaxed) + size;
    if (now > heap.peak.load(std::memory_order_relaxed))
        heap.peak.store(now, std::memory_order_relaxed);
    heap.allocations.fetch_add(1, std::memory_order_relaxed);
}

// Has to be called before the block goes back to free, since malloc_usable_size may be asked only
// about a live block.
void noteRelease(void* p) {
    if (p != nullptr && heap.on.load(std::memory_order_relaxed))
        heap.current.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
}

} // namespace
} // namespace kx

// The whole benchmark binary allocates through these; only measured stretches are counted.
void* operator new(std::size_t size) {
    // malloc may answer a request for zero bytes with null, which would look like a failure here,
    // so at least one byte is asked for.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr)
        throw std::bad_alloc();
    kx::noteAllocation(p);
    return p;
}
// The array forms pass on to the single-object forms and do no counting themselves, so a block is
// counted once.
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // A failed allocation is returned as null instead of thrown, and noteAllocation ignores null.
    void* p = std::malloc(size == 0 ? 1 : size);
    kx::noteAllocation(p);
    return p;
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return ::operator new(size, tag);
}
// Kept out of line: inlined here, GCC takes new followed by free for a mismatch.
[[gnu::noinline]] void operator delete(void* p) noexcept {
    kx::noteRelease(p);
    std::free(p);
}
void operator delete[](void* p) noexcept {
    ::operator delete(p);
}
// The size given by the caller is dropped, because the release must subtract the same usable size
// that the allocation added.
void operator delete(void* p, std::size_t) noexcept {
    ::operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    ::operator delete(p);
}

namespace kx {
namespace {

using Part = CustomKranixComponentRecord;
using Robot = CustomKranixRecord;

constexpr int bigRobotParts = 500;
constexpr int spawnedRobotParts = 20;
constexpr int baseSpaces = 4;
constexpr int maxPartDepth = 6;

enum class Kind { Body, Weapon, Limb, Wheel, Thruster };
// Structure first, then what moves and shoots, about as players mix them.
constexpr Kind kindCycle[] = {Kind::Body,   Kind::Body, Kind::Body, Kind::Body,  Kind::Weapon,
                              Kind::Weapon, Kind::Limb, Kind::Limb, Kind::Wheel, Kind::Thruster};

struct Shape {
    int parts;
    int statementsPerState;
    int spawners;     // weapons carrying a robot of their own
    bool nestedSpawn; // the first of those robots has a spawner too
};

// Makes robots from one stream of random draws. Each value depends on how many draws came before
// it, so adding, removing or moving a draw changes the rest of the robot and with it the stream
// size, and figures from before and after such a change no longer compare.
class RobotMaker {
public:
    std::shared_ptr<Robot> robot(const Shape& shape) {
        auto r = std::make_shared<Robot>();
        robotValues(*r);
        // These raw pointers stay good after the parts move into the robot's table: what moves is
        // the shared_ptr or the vector holding it, not the part on the heap.
        std::vector<Part*> weapons = placeParts(*r, shape.parts);
        for (int f = 0; f < 5; ++f)
            r->aiFunctions.push_back(aiFunction(f, shape.statementsPerState));
        for (int n = 1; n <= 5; ++n) {
            sounds(r->transformSounds(n));
            sounds(r->detransformSounds(n));
        }
        // The first weapons in placement order become spawners, at most as many as there are
        // weapons. With {500, 3, 3, true}, three weapons get a 20-part robot, and the first of
        // these gets one spawner with another 20-part robot. The recursion stops there, because
        // the inner shape passes nestedSpawn as false, which makes the next spawner count 0. In
        // all that is 500 + 3 * 20 + 20 = 580 parts.
        for (size_t i = 0; i < weapons.size() && i < static_cast<size_t>(shape.spawners); ++i)
            weapons[i]->setSpawnCustomKranixRecord(
                robot({spawnedRobotParts, 1, i == 0 && shape.nestedSpawn ? 1 : 0, false}));
        return r;
    }

private:
    void robotValues(Robot& r) {
        r.setPrefabIndex(random_.range(0, 12));
        r.setInitHealth(random_.range(500.0f, 5000.0f));
        r.setPrice(random_.range(1000, 90000));
        r.setMainBodyMass(random_.range(50.0f, 400.0f));
        r.setDamageTargetPos(random_.range(-1.0f, 1.0f), random_.range(0.0f, 2.0f),
                             random_.range(-1.0f, 1.0f));
        r.setAttack1Key("LMC");
        r.setAttack2Key("RMC");
        r.setEasyModeMotionSpeed(3);
        r.setEasyModeAI(1);
        r.setPos({random_.range(-50.0f, 50.0f), random_.range(0.0f, 5.0f), random_.range(-50.0f, 50.0f)});
        // The two values are the sine and cosine of 22.5 degrees, so the quaternion has unit
        // length.
        r.setQuaternion({0.0f, 0.3826834f, 0.0f, 0.9238795f});
        // Pointers to members, paired by position with the names below: keys[8], uprightKey, gets
        // "U". Both tables have 28 entries and must grow together, since the loop runs to the
        // length of this one and would read past the end of a shorter names table. Attack keys 1
        // and 2 are missing here because their setters are called above.
        std::string Robot::*const keys[] = {&Robot::attack3Key,
                                            &Robot::attack4Key,
                                            &Robot::attack5Key,
                                            &Robot::transformation1Key,
                                            &Robot::transformation2Key,
                                            &Robot::transformation3Key,
                                            &Robot::transformation4Key,
                                            &Robot::transformation5Key,
                                            &Robot::uprightKey,
                                            &Robot::bellyKey,
                                            &Robot::backKey,
                                            &Robot::balancingKey,
                                            &Robot::motion1Key,
                                            &Robot::motion2Key,
                                            &Robot::motion3Key,
                                            &Robot::motion4Key,
                                            &Robot::motion5Key,
                                            &Robot::motion6Key,
                                            &Robot::motion7Key,
                                            &Robot::motion8Key,
                                            &Robot::motion9Key,
                                            &Robot::motion10Key,
                                            &Robot::forwardKey,
                                            &Robot::backwardsKey,
                                            &Robot::leftKey,
                                            &Robot::rightKey,
                                            &Robot::turnLeftKey,
                                            &Robot::turnRightKey};
        const char* const names[] = {"Alpha3",  "Alpha4",  "Alpha5",  "Z",       "X",       "C",
                                     "V",       "B",       "U",       "J",       "K",       "LeftShift",
                                     "Keypad1", "Keypad2", "Keypad3", "Keypad4", "Keypad5", "Keypad6",
                                     "Keypad7", "Keypad8", "Keypad9", "Keypad0", "W",       "S",
                                     "A",       "D",       "Q",       "E"};
        for (size_t i = 0; i < std::size(keys); ++i)
            r.*keys[i] = names[i];
        r.motion1Checkbox = r.motion3Checkbox = r.motion6Checkbox = true;
        r.camUp = 4.5f;
        r.camBack = 12.0f;
        r.balancingSpeedVal = 2;
        r.directionSpeedVal = 3;
        r.turnSpeed = random_.range(20.0f, 90.0f);
        r.shouldLoseBalancingDueToHeight = true;
        r.heightOffset = random_.range(0.0f, 1.5f);
        r.totalMass = random_.range(200.0f, 2000.0f);
        r.description = "Heavy assault walker with drone bays. Hold LMC to fire the main cannons.";
        r.sidewaysStabilityForceLevel = 2;
    }

    // Breadth first, as players build out from the base: each docking space takes 1-3 parts, each
    // part brings 1-3 spaces of its own; spaces left when the count is reached stay empty.
    // Returns the weapons in that order.
    std::vector<Part*> placeParts(Robot& r, int count) {
        struct Space {
            PartRecords* parts;
            int depth;
        };
        // Sized once before its addresses go into the queue; growing it later would leave the
        // queued pointers dangling.
        std::vector<PartRecords> base(baseSpaces);
        std::deque<Space> open;
        for (PartRecords& s : base)
            open.push_back({&s, 1});
        std::vector<Part*> weapons;
        int made = 0;
        while (!open.empty() && made < count) {
            // Copied, not referenced, since pop_front destroys the queue's own entry while the
            // space is still needed below.
            const Space space = open.front();
            open.pop_front();
            for (int n = random_.range(1, 4); n > 0 && made < count; --n) {
                // The kind follows the running count, not a random draw, so the mix is exact: ten
                // parts give four bodies, two weapons, two limbs, a wheel and a thruster, and 500
                // parts give 100 weapons. The seventh part, made when the count is 6, is a limb.
                const Kind kind = kindCycle[made++ % std::size(kindCycle)];
                auto p = part(kind);
                if (kind == Kind::Weapon)
                    weapons.push_back(p.get());
                // Parts at depth 6 bring no spaces, which bounds the nesting. The children are
                // resized to their final count before their addresses are queued, and moving the
                // part's shared_ptr into its space afterwards leaves those addresses unchanged.
                if (space.depth < maxPartDepth) {
                    p->children.resize(static_cast<size_t>(random_.range(1, 4)));
                    for (PartRecords& s : p->children)
                        open.push_back({&s, space.depth + 1});
                }
                space.parts->push_back(std::move(p));
            }
        }
        // The base spaces move into the robot's table only now, when the queue's pointers to them
        // are no longer used. Spaces that received no parts go in as empty lists, so the table has
        // keys 0 to 3.
        OrderedMap<int32_t, PartRecords> table;
        for (int i = 0; i < baseSpaces; ++i)
            table.set(i, std::move(base[static_cast<size_t>(i)]));
        r.setChildren(std::move(table));
        return weapons;
    }

    std::shared_ptr<Part> part(Kind kind) {
        auto p = std::make_shared<Part>();
        p->setPrefabIndex(random_.range(0, 300));
        p->setScale(random_.range(0.5f, 2.0f));
        p->setPos({random_.range(-1.0f, 1.0f), random_.range(-1.0f, 1.0f), random_.range(-1.0f, 1.0f)});
        p->setEulerAngles({random_.range(0.0f, 360.0f), random_.range(0.0f, 360.0f), 0.0f});
        // The kinds fill different sets of fields on top of the common ones above, so the stream
        // carries a mixture of parts instead of 500 alike.
        switch (kind) {
        case Kind::Body:
            p->setCollisionEnabled(true);
            break;
        case Kind::Weapon:
            weaponProps(*p);
            break;
        case Kind::Limb:
            motionProps(*p);
            p->setLimbMass(random_.range(1.0f, 40.0f));
            p->setStrength(random_.range(1, 10));
            speeds(*p);
            for (int n = 1; n <= 4; ++n)
                p->setOffset(n, random_.range(-180.0f, 180.0f));
            p->setMotionInitHealth(random_.range(100.0f, 800.0f));
            break;
        case Kind::Wheel:
            motionProps(*p);
            p->setLimbMass(random_.range(1.0f, 40.0f));
            p->setStrength(random_.range(1, 10));
            speeds(*p);
            break;
        case Kind::Thruster:
            motionProps(*p);
            for (int n = 1; n <= 4; ++n)
                p->setThrust(n, random_.range(0.0f, 5000.0f));
            break;
        }
        return p;
    }

    void weaponProps(Part& p) {
        p.setDamage(random_.range(5.0f, 120.0f));
        p.setReloadTimeMin(random_.range(0.1f, 2.0f));
        p.setWeaponSlot(random_.range(1, 6));
        p.setAmmoCount(random_.range(10, 500));
        p.setWeaponMass(random_.range(5, 80));
        // Drawn from 2 upwards, where the range of the minimum ends, so the maximum is not below
        // the minimum.
        p.setReloadTimeMax(random_.range(2.0f, 4.0f));
        p.setShootingRange(random_.range(100, 1500));
        p.setSelfAim(random_.range(0, 2) == 1);
    }

    void motionProps(Part& p) {
        for (int n = 1; n <= 4; ++n)
            p.setAction(n, random_.range(0, 11));
    }

    void speeds(Part& p) {
        for (int n = 1; n <= 4; ++n)
            p.setSpeed(n, random_.range(-300.0f, 300.0f));
    }

    std::shared_ptr<CustomKranixAIFunction> aiFunction(int index, int statementsPerState) {
        auto f = std::make_shared<CustomKranixAIFunction>();
        f->description = "Function " + std::to_string(index + 1);
        int s = 0;
        // The states already exist in a new function, so the loop fills them in and adds none.
        // With three statements per state, each holding two conditions and two actions, a state
        // ends up with twelve steps.
        for (const auto& state : f->states) {
            state->description = "State " + std::to_string(s++);
            for (int i = 0; i < statementsPerState; ++i) {
                auto statement = std::make_shared<CustomKranixAILogicStatement>();
                for (int k = 0; k < 2; ++k) {
                    statement->conditions.push_back(step<CustomKranixAICondition>());
                    statement->actions.push_back(step<CustomKranixAIAction>());
                }
                state->logicStatements.push_back(std::move(statement));
            }
        }
        return f;
    }

    template <typename Step>
    std::shared_ptr<Step> step() {
        auto s = std::make_shared<Step>();
        s->type = random_.range(0, 40);
        // The count is drawn once, before the values, and the upper bound is left out, so a step
        // has two to four whole numbers and, by a draw of its own, two to four floats.
        for (int n = random_.range(2, 5); n > 0; --n)
            s->intParams.push_back(random_.range(0, 100));
        for (int n = random_.range(2, 5); n > 0; --n)
            s->floatParams.push_back(random_.range(0.0f, 50.0f));
        return s;
    }

    void sounds(SoundList& list) {
        for (int n = random_.range(2, 5); n > 0; --n) {
            auto s = std::make_shared<TransformSound>();
            s->init(random_.range(0, 60), random_.range(0.3f, 1.0f), random_.range(0.0f, 2.0f));
            list.push_back(std::move(s));
        }
    }

    // The fixed seed starts each RobotMaker on the same sequence, so runs can be compared.
    Random random_{7};
};

// Built on the first call and kept for the life of the program. Both robot benchmarks call it
// before their timed loops, so building the robot is not part of any measurement.
const std::shared_ptr<Robot>& bigRobot() {
    static const auto robot = RobotMaker().robot({bigRobotParts, 3, 3, true});
    return robot;
}

// Counts the parts in this space and, by recursion, in the spaces they carry. Robots carried by
// spawner weapons are not entered, so the big robot counts as 500 although 580 parts were made for
// it.
int countParts(const PartRecords& parts) {
    int n = 0;
    for (const auto& p : parts)
        for (const PartRecords& space : p->getChildren())
            n += countParts(space);
    return n + static_cast<int>(parts.size());
}

int countParts(const Robot& r) {
    int n = 0;
    for (const auto& [space, parts] : r.getChildren())
        n += countParts(parts);
    return n;
}

void BM_SerializerWrite(benchmark::State& state) {
    const auto& robot = bigRobot();
    size_t size = 0;
    for (auto _ : state) {
        // The result is released at the end of each pass, so the time includes freeing the stream
        // as well as making it.
        auto bytes = RecordStream::write(robot);
        if (!bytes) {
            state.SkipWithError(bytes.error().c_str());
            return;
        }
        size = bytes.value().size();
        benchmark::DoNotOptimize(bytes.value().data());
    }
    // Set after the loop, when the iteration count is final. The same robot is written each time,
    // so the last size stands for all passes: ten passes over a stream of 2,000,000 bytes count as
    // 20,000,000.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
    state.counters["stream_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_SerializerWrite)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SerializerRead(benchmark::State& state) {
    auto written = RecordStream::write(bigRobot());
    if (!written) {
        state.SkipWithError(written.error().c_str());
        return;
    }
    // Refers into written, which therefore has to outlive the timed loop and the counted read.
    const std::vector<uint8_t>& bytes = written.value();
    // The read must give back the whole robot: written again, it makes the same stream.
    auto back = RecordStream::read<Robot>(bytes);
    // The part count is tested first because it gives a clearer message. The byte comparison below
    // also catches changed values and losses inside the spawned robots, which the count does not
    // see.
    if (!back || countParts(*back.value()) != bigRobotParts) {
        state.SkipWithError(back ? "parts lost in the read" : back.error().c_str());
        return;
    }
    auto again = RecordStream::write(back.value());
    if (!again || again.value() != bytes) {
        state.SkipWithError("the robot read back writes a different stream");
        return;
    }
    // Frees the checked copy, so that it is not held in memory during the timed reads.
    back.value().reset();

    for (auto _ : state) {
        // The robot is destroyed at the end of each pass, so the time covers tearing it down as
        // well as reading it.
        auto robot = RecordStream::read<Robot>(bytes);
        benchmark::DoNotOptimize(robot.value().get());
    }

    // One more read, untimed, counting every allocation until the result is dropped.
    heap.current = 0;
    heap.peak = 0;
    heap.allocations = 0;
    // Switched on after the three counters are cleared. The stream was allocated earlier, so the
    // peak covers only what the read itself takes: the robot and any temporary memory alive at the
    // same moment.
    heap.on = true;
    RecordStream::read<Robot>(bytes).value().reset();
    // Must come before the counters are reported, since adding entries to state.counters allocates
    // through the same operators.
    heap.on = false;

    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    state.counters["stream_bytes"] = static_cast<double>(bytes.size());
    state.counters["peak_heap"] = static_cast<double>(heap.peak.load());
    state.counters["allocations"] = static_cast<double>(heap.allocations.load());
}
BENCHMARK(BM_SerializerRead)->UseRealTime()->Unit(benchmark::kMillisecond);

constexpr int progressKeys = 200000;

void BM_ProgressTableRead(benchmark::State& state) {
    auto store = std::make_shared<ShopRegistry>();
    // The keys run from "map0won" to "map199999won" and are all different, so the table read back
    // must have exactly 200,000 entries; a lost or merged key shows in the size.
    for (int i = 0; i < progressKeys; ++i)
        store->SetInt("map" + std::to_string(i) + "won", i);
    auto written = RecordStream::write(store);
    if (!written) {
        state.SkipWithError(written.error().c_str());
        return;
    }
    const std::vector<uint8_t>& bytes = written.value();
    // The stream no longer needs the table, so it is freed before timing starts.
    store.reset();
    for (auto _ : state) {
        auto back = RecordStream::read<ShopRegistry>(bytes);
        if (!back || back.value()->keyValues.size() != static_cast<size_t>(progressKeys)) {
            state.SkipWithError(back ? "keys lost in the read" : back.error().c_str());
            return;
        }
        benchmark::DoNotOptimize(back.value().get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    state.counters["stream_bytes"] = static_cast<double>(bytes.size());
    state.counters["keys"] = progressKeys;
}
BENCHMARK(BM_ProgressTableRead)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kx
