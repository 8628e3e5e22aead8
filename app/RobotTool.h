#pragma once

#include "app/RobotDrive.h"
#include "robots/files/CustomKranixRecord.h"
#include "robots/files/RobotPartCatalogue.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

// `kranix robot check FILE`: reads a robot file as the game does, checks it whole, rebuilds it and
// prints what the record holds and what was built of it, or the precise reason the game refuses it.
class RobotTool {
public:
    struct Result {
        bool ok = false;
        std::string text; // the summary, or the reason
    };

    static Result check(std::string_view path);
    static Result check(std::string_view path, const RobotPartCatalogue& catalogue);
    // What a checked record holds; mended lists what the check dropped or filled in.
    static std::string summary(const CustomKranixRecord& record, const RobotPartCatalogue& catalogue,
                               const std::vector<std::string>& mended);
    // The record rebuilt into a unit in a scene of its own (the running engine's, else a new one),
    // then taken away again: what was built of it, its total mass and its part lists.
    static std::string rebuilt(const std::shared_ptr<CustomKranixRecord>& record);
    // What moves a built robot: the ground base's wheel motors, its motion parts per kind with the
    // robot motions they are linked to, and each transform slot with joints (their count and the
    // slot's durations).
    static std::string motionReport(CustomKranix& robot);

    // `kranix robot drive FILE`: the robot read as `check` reads it, driven by its AI on flat
    // ground (RobotDrive), a line per simulated second and whether it stayed upright. A robot that
    // falls over is a result; only a file or options that cannot be driven are refused.
    static Result drive(std::string_view path, const RobotDriveOptions& options);

    // `kranix robot preview FILE PICTURE`: the robot rebuilt on the editor's stage in a scene of its
    // own, seen from the front left as the editor shows it, captured and cropped as the editor's
    // save does, and written safely as a JPEG (the sample robot's picture is made so at build time).
    static Result preview(std::string_view path, std::string_view picturePath);
};

} // namespace kx
