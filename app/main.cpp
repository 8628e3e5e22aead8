/*
 * Runs the command line: it parses the arguments, hands the work to RobotTool, RecordTool, the
 * demo battle or a headless engine, and turns the outcome into an exit code. Printed text passes
 * through put, which remembers the first errno of a failed write to standard output. Every way out
 * of main goes through finish, which flushes, looks at that errno and the stream states, and makes
 * a success a failure if output was lost. The data folders, log threshold and log sink are set
 * before run or battle builds its engine, while robot and records return earlier.
 */
#include "app/RecordTool.h"
#include "app/RobotTool.h"
#include "content/Content.h"
#include "content/DemoBattle.h"
#include "foundation/catalogue/PrefabsManager.h"
#include "foundation/progress/ShopManager.h"
#include "foundation/settings/GameSettings.h"
#include "foundation/text/TextRepo.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/io/FileSystem.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace {

// Standard output is written without exceptions and checked once at the end (the stream's error
// flag stays set), so a full disk or a closed pipe is reported instead of aborting the run or being
// lost behind a success.
constexpr int kExitOutputLost = 1;
// Why the first lost write of standard output failed; log lines may come from any thread.
std::atomic<int> outputErrno{0};

// Swaps err in only while the stored value is still 0, so a later failure, from whichever thread,
// cannot replace the first cause.
void noteOutputError(int err) {
    int none = 0;
    outputErrno.compare_exchange_strong(none, err);
}

// A short count from fwrite is the sign of failure. Only standard output is recorded, so complain
// can itself fail on standard error without changing the exit code.
void put(std::FILE* to, std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), to) != text.size() && to == stdout)
        noteOutputError(errno);
}

template <typename... Args>
void say(fmt::format_string<Args...> f, Args&&... args) {
    // The text is formatted in full first and then handed over in one write, so a message is not
    // sent piece by piece.
    put(stdout, fmt::format(f, std::forward<Args>(args)...));
}

template <typename... Args>
void complain(fmt::format_string<Args...> f, Args&&... args) {
    put(stderr, fmt::format(f, std::forward<Args>(args)...));
}

// The exit code, made a failure when any of the output was lost.
int finish(int status) {
    // stdio first: std::cout writes through it, and its errno is the one that says why.
    if (std::fflush(stdout) != 0)
        noteOutputError(errno);
    // CLI11 prints its help through std::cout rather than through put, so that stream needs its
    // own flush and its own test below.
    std::cout.flush();
    const int err = outputErrno.load();
    // All three must be clear: a write may fail without leaving an errno, and std::cout keeps a
    // failure state apart from that of stdout.
    if (err == 0 && !std::ferror(stdout) && std::cout)
        return status;
    complain("kranix: cannot write the output: {}\n",
             err != 0 ? std::error_code(err, std::generic_category()).message() : std::string("write error"));
    // A command that had already failed keeps its own code; only a 0 is replaced by
    // kExitOutputLost.
    return status != 0 ? status : kExitOutputLost;
}

// CLI::Range lets NaN through, since every comparison with it is false.
const CLI::Validator notNaN(
    [](std::string& input) {
        // An empty string means accepted. Text that does not convert to a number also passes here
        // and is left to the option's other checks; "nan" converts, and is refused.
        double value = 0.0;
        if (CLI::detail::lexical_cast(input, value) && std::isnan(value))
            return "not a number: " + input;
        return std::string();
    },
    "", "NOT_NAN");

// These initial values are also what the help shows as defaults and what a call without a
// subcommand runs with.
struct RunOptions {
    std::string scene = kx::kStartUpScene;
    float seconds = 5.0f;
    float fps = 60.0f;
    bool verbose = false;
};

// The engine comes first and lives to the end of the function, since the report reads its scene
// and step count after the run. A scene that does not load gives 1 before anything is printed.
int runHeadless(const RunOptions& options) {
    kx::Engine engine;
    kx::registerContent();
    if (!kx::SceneManager::loadScene(options.scene))
        return 1;
    say("kranix: scene '{}', {:.2f} s at {} frames per second, headless\n", options.scene, options.seconds,
        options.fps);
    // The second argument is the length of a frame: 50 frames per second gives 0.02 s. The
    // option's range keeps fps at 1 or more, so the division cannot meet zero.
    engine.run(options.seconds, 1.0f / options.fps);
    say("kranix: {} frames, {} physics steps, {:.2f} s of game time; scene '{}' with {} objects\n",
        kx::Time::frameCount(), engine.fixedStepsRun(), kx::Time::time(), kx::SceneManager::activeSceneName(),
        engine.scene().objectCount());
    // What the start-up scene set up for the whole process.
    const auto* shop = kx::ShopManager::shopRegistry.get();
    // Each part may be missing, depending on what the chosen scene set up, so the shop pointer is
    // tested and the two tables are read only once they report done, with 0 printed otherwise.
    say("kranix: gold {}; settings {}, language {}; text table {} texts; catalogue {} templates\n",
        shop != nullptr ? fmt::format("{}", shop->goldAmount) : std::string("(no progress store)"),
        kx::GameSettings::initiated() ? "initialised" : "not initialised", kx::GameSettings::getLanguage(),
        kx::TextRepo::done() ? kx::TextRepo::textRepo().size() : 0,
        kx::PrefabsManager::isDone() ? kx::PrefabsManager::prefabNames().size() : 0);
    return 0;
}

struct BattleOptions {
    std::string demo = "turtles";
    int perTeam = 4;
    uint32_t seed = 1;
};

// Any demo name but "mixed" keeps the default roster; the parser has already limited the names to
// two. Progress lines are printed as the battle hands them over, and the exit code tells whether
// it was fought, not who won.
int runBattle(const BattleOptions& options) {
    kx::DemoBattleOptions demo;
    demo.setup.perTeam = options.perTeam;
    if (options.demo == "mixed")
        demo.setup.roster = kx::DemoBattleSetup::mixedRoster();
    demo.seed = options.seed;
    const kx::DemoBattleResult result =
        kx::runDemoBattle(demo, [](const std::string& line) { say("{}\n", line); });
    return result.fought ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"kranix: robot battle sandbox"};
    // At most one subcommand, and none is allowed: that case falls through to the headless run at
    // the end of main.
    app.require_subcommand(0, 1);
    std::string dataDir, persistentDir;
    app.add_option("--data-dir", dataDir, "read-only data folder (default: the one beside the binary)");
    app.add_option("--persistent-dir", persistentDir, "folder for saved files and preferences");

    RunOptions run;
    CLI::App* runCmd = app.add_subcommand("run", "run the game headless for a while (the default)");
    runCmd->add_option("--scene", run.scene, "scene to start with")->capture_default_str();
    runCmd->add_option("--seconds", run.seconds, "real seconds to run")
        ->capture_default_str()
        ->check(notNaN)
        ->check(CLI::Range(0.0f, 86400.0f));
    runCmd->add_option("--fps", run.fps, "frames per second")
        ->capture_default_str()
        ->check(notNaN)
        ->check(CLI::Range(1.0f, 1000.0f));
    runCmd->add_flag("--verbose", run.verbose, "log debug lines too");

    BattleOptions battle;
    CLI::App* battleCmd = app.add_subcommand("battle", "fight a demo battle headless and print how it went");
    battleCmd
        ->add_option("--demo", battle.demo,
                     "turtles: teams of Turtles; mixed: teams of one of each preset unit")
        ->capture_default_str()
        ->check(CLI::IsMember({"turtles", "mixed"}));
    battleCmd->add_option("--per-team", battle.perTeam, "Turtles per team (turtles demo)")
        ->capture_default_str()
        ->check(CLI::Range(1, 50));
    battleCmd->add_option("--seed", battle.seed, "seed of the engine's random generator")
        ->capture_default_str();

    CLI::App* records = app.add_subcommand("records", "print record files as JSON and write them back");
    records->require_subcommand(1);
    std::string dumpPath, kind, jsonPath, outPath;
    CLI::App* dumpCmd =
        records->add_subcommand("dump", "print a robot, map, prefab or progress file as JSON");
    dumpCmd->add_option("FILE", dumpPath, "record file")->required();
    CLI::App* writeCmd = records->add_subcommand("write", "write a record file from JSON");
    writeCmd->add_option("KIND", kind, "robot, map, prefab or progress")
        ->required()
        ->check(CLI::IsMember(kx::RecordTool::kinds()));
    writeCmd->add_option("JSON", jsonPath, "JSON in the form dump prints")->required();
    writeCmd->add_option("OUT", outPath, "record file to write")->required();

    CLI::App* robot = app.add_subcommand(
        "robot", "check robot files as the game reads them, drive them, draw their previews");
    // Exactly one of check, preview and drive must follow, which is why they can share robotPath
    // as the target of their FILE argument.
    robot->require_subcommand(1);
    std::string robotPath;
    CLI::App* checkCmd = robot->add_subcommand(
        "check", "read and check a robot file and print what it holds, or why it is refused");
    checkCmd->add_option("FILE", robotPath, "robot file")->required();
    std::string picturePath;
    CLI::App* previewCmd =
        robot->add_subcommand("preview", "draw a robot file's preview picture as the editor's save does");
    previewCmd->add_option("FILE", robotPath, "robot file")->required();
    previewCmd->add_option("PICTURE", picturePath, "the JPEG to write")->required();
    kx::RobotDriveOptions drive;
    CLI::App* driveCmd = robot->add_subcommand(
        "drive", "drive a robot file by its AI on flat ground and print how it went, second by second");
    driveCmd->add_option("FILE", robotPath, "robot file")->required();
    driveCmd->add_option("--seconds", drive.seconds, "seconds of game time to drive")
        ->capture_default_str()
        ->check(notNaN)
        ->check(CLI::Range(0.0f, kx::RobotDriveOptions::MAX_SECONDS));
    driveCmd->add_option("--seed", drive.seed, "seed of the engine's random generator")
        ->capture_default_str()
        ->check(CLI::Range(uint32_t{0}, std::numeric_limits<uint32_t>::max()));

    // A request for help arrives here as an exception too. app.exit prints the matching text and
    // returns 0 for help and a nonzero code for a real error.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return finish(app.exit(e));
    }

    // preview and drive are tested by name, and check is what remains, because the parser lets
    // robot through only with one of the three.
    if (robot->parsed()) {
        const auto result = previewCmd->parsed() ? kx::RobotTool::preview(robotPath, picturePath)
                            : driveCmd->parsed() ? kx::RobotTool::drive(robotPath, drive)
                                                 : kx::RobotTool::check(robotPath);
        if (!result.ok) {
            complain("kranix robot: {}\n", result.text);
            return finish(1);
        }
        // The text goes in as an argument, not as the format, so braces in it are printed as they
        // are.
        say("{}", result.text);
        return finish(0);
    }

    if (records->parsed()) {
        const auto result = dumpCmd->parsed() ? kx::RecordTool::dump(dumpPath)
                                              : kx::RecordTool::write(kind, jsonPath, outPath);
        if (!result.ok) {
            complain("kranix records: {}\n", result.text);
            return finish(1);
        }
        say("{}", result.text);
        return finish(0);
    }

    // Empty means the option was not given, and FileSystem is then left with the folder it already
    // has.
    if (!dataDir.empty())
        kx::FileSystem::setDataPath(dataDir);
    if (!persistentDir.empty())
        kx::FileSystem::setPersistentDataPath(persistentDir);
    // The verbose flag belongs to the run subcommand, so a battle logs from Info upwards.
    kx::Log::setThreshold(run.verbose ? kx::LogLevel::Debug : kx::LogLevel::Info);
    // One stream, so the run's report and the game's log lines keep their order.
    kx::Log::setSink([](kx::LogLevel level, std::string_view line) {
        // Indexed by the numeric value of the level, so the order here must follow that of
        // LogLevel, and a new level needs a name as well.
        static constexpr const char* names[] = {"debug", "info", "warning", "error"};
        say("[{}] {}\n", names[static_cast<int>(level)], line);
    });
    return finish(battleCmd->parsed() ? runBattle(battle) : runHeadless(run));
}
