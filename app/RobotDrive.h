#pragma once

#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"
#include "robots/core/CustomKranix.h"
#include "robots/files/CustomKranixRecord.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

class Bot;
class Engine;

// Where a transform slot is in its cycle, as its two flags and the last move show it.
enum class SlotPhase { READY, TRANSFORMING, TRANSFORMED, DETRANSFORMING };
// "ready", "transforming", "transformed", "detransforming".
const char* slotPhaseName(SlotPhase phase);

struct RobotDriveOptions {
    static constexpr float DEFAULT_SECONDS = 10.0f;
    static constexpr float MAX_SECONDS = 3600.0f;
    static constexpr float DEFAULT_ENEMY_DISTANCE = 25.0f;

    float seconds = DEFAULT_SECONDS; // of game time
    uint32_t seed = 1;               // of the engine's random generator
    // A frozen enemy unit this far ahead of the robot, for "move to enemy" to head for; none at 0.
    float enemyDistance = DEFAULT_ENEMY_DISTANCE;
};

// The robot as it stands at one moment of the drive.
struct RobotDriveSample {
    float time = 0.0f;  // seconds since the robot was woken
    Vector3 position;   // of its main body
    float speed = 0.0f; // horizontal, metres per second
    float tilt = 0.0f;  // degrees between its main body's up and the world's up
    CustomKranix::BalancingState posture = CustomKranix::BalancingState::UPRIGHT;
    std::array<SlotPhase, CustomKranix::SLOT_COUNT> slots{};
};

struct RobotDriveRun {
    std::string error;                     // why there was no drive; empty when there was one
    std::vector<RobotDriveSample> samples; // when woken, then after every simulated second
    bool hasEnemy = false;
    Vector3 enemyPosition;
    float longestFallenSeconds = 0.0f; // the longest stretch tilted past FALLEN_TILT
    bool finite = true;                // no position or speed went NaN or infinite
    bool upright = false;              // ends within FALLEN_TILT, never fell for long, stayed finite

    bool ok() const { return error.empty(); }
};

// Flat ground with a navigation mesh, the sandbox's battle controller and optionally one frozen
// enemy, in an engine of its own (so no other engine may exist meanwhile), stepped at the fixed
// physics step, one step a frame. Robots rebuilt from their records stand on it in team 0; the
// engine's random generator is seeded first, so the same seed and robots give the same run.
class RobotDriveField {
public:
    static constexpr float STEP = 0.02f;
    static constexpr float GROUND_SIZE = 400.0f;
    static constexpr float FALLEN_TILT = 60.0f;    // degrees: past it a robot lies on its side
    static constexpr float LONGEST_FALL = 2.0f;    // seconds a robot may lie so and still count
    static constexpr float SHOOTING_RANGE = 40.0f; // the sandbox's usual unit values
    static constexpr float VISION = 80.0f;
    static constexpr float SHOOTING_DEVIATION = 2.0f;
    static constexpr int ROBOT_TEAM = 0;
    static constexpr int ENEMY_TEAM = 1;

    explicit RobotDriveField(uint32_t seed);
    ~RobotDriveField();
    RobotDriveField(const RobotDriveField&) = delete;
    RobotDriveField& operator=(const RobotDriveField&) = delete;

    // False when the field could not be made (another engine runs, or no navigation mesh).
    bool ready() const { return ready_; }
    const std::string& error() const { return error_; }

    // The robot rebuilt at a ground spot facing +z, lifted by its height offset; null when its base
    // has no template. Robots stand frozen until wake.
    CustomKranix* place(const std::shared_ptr<CustomKranixRecord>& record, const Vector3& spot);
    // A frozen unit of the enemy team, which the robots' perception sees and never fires back.
    Bot* placeEnemy(const Vector3& spot);
    // Every robot placed so far woken for battle at the next frame.
    void wake();
    void step();

    // The robot i (in placing order) as it stands now; time is the seconds since wake.
    RobotDriveSample sample(size_t i) const;
    // Since wake: the longest stretch robot i lay tilted past FALLEN_TILT, and whether its main
    // body's position and velocity stayed finite in every frame.
    float longestFallenSeconds(size_t i) const;
    bool stayedFinite(size_t i) const;
    size_t robotCount() const { return robots_.size(); }
    CustomKranix* robot(size_t i) const { return robots_.at(i).robot.get(); }
    float secondsSinceWake() const;
    Engine& engine() { return *engine_; }

private:
    struct Placed {
        Handle<CustomKranix> robot;
        std::array<SlotPhase, CustomKranix::SLOT_COUNT> slots{};
        float fallenFor = 0.0f;
        float longestFallen = 0.0f;
        bool finite = true;
    };
    bool build();
    // After every frame since wake, so no slot phase or fall between samples is missed.
    void track(Placed& placed);

    std::unique_ptr<Engine> engine_;
    std::vector<Placed> robots_;
    std::vector<Handle<Bot>> enemies_;
    int64_t framesSinceWake_ = -1;
    bool ready_ = false;
    std::string error_;
};

// The drive of `kranix robot drive`: one robot on the field, its enemy ahead, run for the options'
// seconds with a sample every simulated second.
class RobotDrive {
public:
    static RobotDriveRun drive(const std::shared_ptr<CustomKranixRecord>& record,
                               const RobotDriveOptions& options);
    // The robot file read and checked as the game reads it, then driven.
    static RobotDriveRun drive(std::string_view path, const RobotDriveOptions& options);
    // "  3 s  pos (0.0, 0.4, 5.2)  speed 1.7 m/s  tilt 2 deg  upright  slots 1 ready, ..."
    static std::string describe(const RobotDriveSample& sample);
    // A line per sample, then "upright: yes" or "upright: no" with the reason.
    static std::string report(const RobotDriveRun& run);
};

} // namespace kx
