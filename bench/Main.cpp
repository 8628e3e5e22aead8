/*
 * Runs the benchmarks chosen on the command line, prints the library's table, then a short summary
 * with figures worked out from the counters. The reporter is handed to the library, which calls it
 * as results come in; it stores the last good run of each function under its name. After the run,
 * printSummary looks those up, scales seconds to ns, us or ms, and sets related runs against each
 * other. A line whose benchmark was filtered out or failed is left out, so a partial run still
 * works.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace kx {
namespace {

// Prints the usual table, and keeps each benchmark's last run for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    // Plain text: the output usually goes to a log.
    SummaryReporter() : ConsoleReporter(OO_Tabular) {}

    // The base call prints the table rows first. Aggregate rows (mean, median) are passed over so
    // that they can't replace a real run, and zero iterations are refused because frameNs divides
    // by them. The key is the bare function name, without the "/real_time" suffix that UseRealTime
    // adds to the full name, so find can use plain names. Variants of one function with different
    // arguments would share one entry.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred && r.iterations > 0)
                runs_[r.run_name.function_name] = r;
    }

    // Call it after RunSpecifiedBenchmarks has returned, as it reads only what ReportRuns stored.
    // Rates and inversions are already applied to the counters by then.
    void printSummary() const {
        std::printf("\nsummary\n");
        const Run* engine = find("BM_FrameDispatch");
        const Run* plain = find("BM_PlainVirtualCalls");
        if (engine && plain) {
            const double e = counter(*engine, "per_component") * 1e9;
            const double p = counter(*plain, "per_component") * 1e9;
            std::printf("engine dispatch: %.2f ns per component\n", e);
            std::printf("plain virtual calls: %.2f ns per component\n", p);
            std::printf("dispatch ratio: %.2f\n", e / p);
        }
        if (const Run* copy = find("BM_Instantiate"))
            std::printf("instantiate: %.2f us per copy\n", counter(*copy, "per_copy") * 1e6);
        const Run* with = find("BM_FrameWithRoutines");
        const Run* without = find("BM_FrameWithoutRoutines");
        if (with && without) {
            const double w = frameNs(*with);
            const double wo = frameNs(*without);
            std::printf("frame: %.1f us with %.0f routines, %.0f ns without\n", w / 1e3,
                        counter(*with, "routines"), wo);
            // The difference of the two frames is shared among the routines: 51,000 ns with 1,000
            // routines against 1,000 ns without gives 50 ns each.
            std::printf("routines: %.2f ns per routine per frame\n", (w - wo) / counter(*with, "routines"));
        }
        const Run* ours = find("BM_PhysicsSettleEngine");
        const Run* raw = find("BM_PhysicsSettleBullet");
        if (ours && raw) {
            const double o = counter(*ours, "per_step") * 1e3;
            const double b = counter(*raw, "per_step") * 1e3;
            std::printf("1,000 boxes settling: %.2f ms per step, %.2f ms in bare Bullet, ratio %.2f\n", o, b,
                        o / b);
        }
        // The names go through one loop because they share a format; name + 3 steps over "BM_"
        // when printing.
        for (const char* name :
             {"BM_PhysicsRaycast", "BM_PhysicsRaycastNoAutoSync", "BM_PhysicsRaycastBullet"})
            if (const Run* rays = find(name))
                std::printf("%s: %.2f us per ray\n", name + 3, counter(*rays, "per_ray") * 1e6);
        if (const Run* anim = find("BM_Animators1000CrossFading"))
            std::printf("1,000 animators cross-fading, 20 transforms each: %.2f ms per frame\n",
                        counter(*anim, "per_frame") * 1e3);
        if (const Run* capture = find("BM_Capture2000Boxes"))
            std::printf("640 x 360 capture of 2,000 boxes: %.1f ms\n",
                        counter(*capture, "per_capture") * 1e3);
        if (const Run* jpeg = find("BM_JpegEncode720p"))
            std::printf("JPEG encode of 1280 x 720: %.1f ms\n", counter(*jpeg, "per_encode") * 1e3);
        if (const Run* build = find("BM_NavMeshBuildThreeSizes"))
            std::printf("navigation meshes, three sizes over 200 m x 200 m with 200 boxes: %.1f ms\n",
                        counter(*build, "per_build") * 1e3);
        if (const Run* carve = find("BM_NavCarve200Obstacles"))
            std::printf("200 carving obstacles added: %.1f ms\n", counter(*carve, "per_carve") * 1e3);
        if (const Run* path = find("BM_NavPathAcrossMap"))
            std::printf("path across the map: %.1f us\n", counter(*path, "per_path") * 1e6);
        if (const Run* battle = find("BM_Battle100Turtles")) {
            std::printf("battle of 100 Turtles in four teams: %.1f times real time (aim: at least 10, "
                        "aiming at 15), "
                        "%.2f ms per frame\n",
                        counter(*battle, "times_real_time"), counter(*battle, "frame_ms"));
            // Shares are fractions, so 0.25 prints as 25%. As FrameShares::report computes them,
            // the four add up to the whole wall time, apart from rounding.
            std::printf("battle frame: physics %.0f%%, navigation %.0f%%, game code %.0f%%, other engine "
                        "systems %.0f%%\n",
                        counter(*battle, "physics_share") * 100, counter(*battle, "navigation_share") * 100,
                        counter(*battle, "game_share") * 100, counter(*battle, "other_systems_share") * 100);
        }
        // Needs both runs, as the change is relative: 5.5 ms against 5.0 ms gives 5.5 / 5.0 - 1 =
        // 0.1, printed as +10%. The + flag shows the sign of a gain or a loss.
        if (const Run* battle = find("BM_Battle100Turtles"))
            if (const Run* parts = find("BM_Battle100TurtlesWithParts"))
                std::printf("the same with 40 static parts a unit: %.2f ms per frame, %+.0f%% (aim: at most "
                            "+10%%), %.0f shots against %.0f\n",
                            counter(*parts, "frame_ms"),
                            (counter(*parts, "frame_ms") / counter(*battle, "frame_ms") - 1.0) * 100,
                            counter(*parts, "shots"), counter(*battle, "shots"));
        if (const Run* demo = find("BM_BattleMixedDemo"))
            std::printf("mixed demo, one of each preset unit a side: %.1f times real time (aim: 30), %.2f ms "
                        "per frame\n",
                        counter(*demo, "times_real_time"), counter(*demo, "frame_ms"));
        if (const Run* mixed = find("BM_BattleMixedTeams"))
            std::printf("battle of four teams of the nine preset units: %.1f times real time (aim: 30), "
                        "%.2f ms per frame\n",
                        counter(*mixed, "times_real_time"), counter(*mixed, "frame_ms"));
        if (const Run* write = find("BM_SerializerWrite"))
            std::printf("robot file of 500 parts, write: %.0f MB/s (aim: over 100 MB/s)\n",
                        counter(*write, "bytes_per_second") / 1e6);
        if (const Run* read = find("BM_SerializerRead")) {
            std::printf("robot file of 500 parts, read: %.0f MB/s (aim: over 100 MB/s)\n",
                        counter(*read, "bytes_per_second") / 1e6);
            // Both are in bytes and are divided by powers of ten: a stream of 200,000 with a peak
            // of 3,000,000 prints 200 KB, 3.0 MB and 15.0 times.
            const double stream = counter(*read, "stream_bytes");
            const double peak = counter(*read, "peak_heap");
            std::printf("robot file: %.0f KB stream, read peak heap %.1f MB (%.1f times the stream)\n",
                        stream / 1e3, peak / 1e6, peak / stream);
        }
    }

private:
    // Null means the benchmark has no good run, which callers test for. The pointer leads into
    // runs_, which owns the run.
    const Run* find(const std::string& name) const {
        auto it = runs_.find(name);
        return it == runs_.end() ? nullptr : &it->second;
    }
    // A counter the benchmark never set reads as 0, so a figure taken straight from it prints as
    // zero.
    static double counter(const Run& r, const std::string& name) {
        auto it = r.counters.find(name);
        return it == r.counters.end() ? 0.0 : it->second.value;
    }
    // The accumulated time is the total in seconds over all iterations, whatever unit the table
    // shows: 0.5 s over 10,000 iterations is 50,000 ns.
    static double frameNs(const Run& r) {
        return r.real_accumulated_time * 1e9 / static_cast<double>(r.iterations);
    }

    std::map<std::string, Run> runs_;
};

} // namespace
} // namespace kx

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken the library's own flags out of argv, so whatever is left is a
    // mistake and stops the program before anything runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    kx::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
