#pragma once

#include "robots/files/CustomKranixRecord.h"
#include "robots/files/RobotPartCatalogue.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace kx {

// Checks a robot record graph read from outside (a robot file, a map, a spawner part) before
// anything is built from it. A bad entry that leaves the rest of the robot meaningful is dropped
// or mended, with a logged line; anything else refuses the whole record as damaged, with the
// reason. A record that passes can be rebuilt without a half-built robot: every docking-space
// key and child list fits its base or part, every part is a known row of its kind with its
// property keys, the AI program has five functions of ten states, and no record holds itself.
class CustomKranixRecordValidator {
public:
    // Deeper than anything the editor makes by choosing spawner robots one inside another.
    static constexpr int maxSpawnDepth = 8;
    static constexpr int maxPartDepth = 100;
    // Bounds a child list when the catalogue cannot yet say how many docking spaces a row has.
    static constexpr int maxDockingSpaces = 64;

    struct Result {
        std::shared_ptr<CustomKranixRecord> record; // none when refused
        std::string reason;                         // why refused
        std::vector<std::string> mended;            // what was dropped or filled in, each logged
        bool ok() const { return record != nullptr; }
    };

    explicit CustomKranixRecordValidator(const RobotPartCatalogue& catalogue) : catalogue_(catalogue) {}

    // Mends the record in place (records shared inside it stay shared) and returns it, or refuses it.
    Result validate(std::shared_ptr<CustomKranixRecord> record);

private:
    enum class Verdict { Keep, Drop, Refuse };

    bool robot(CustomKranixRecord& r, int spawnDepth, const std::string& where);
    bool robotProps(CustomKranixRecord& r, const std::string& where);
    bool dockedParts(CustomKranixRecord& r, const RobotPartInfo& base, int spawnDepth,
                     const std::string& where);
    bool partList(std::vector<std::shared_ptr<CustomKranixComponentRecord>>& parts, int spawnDepth,
                  int partDepth, const std::string& where);
    Verdict part(CustomKranixComponentRecord& p, int spawnDepth, int partDepth, const std::string& where);
    Verdict partValues(CustomKranixComponentRecord& p, const RobotPartInfo& info, const std::string& where);
    bool spawnRecord(CustomKranixComponentRecord& p, const RobotPartInfo& info, int spawnDepth,
                     const std::string& where);
    void aiProgram(CustomKranixRecord& r, const std::string& where);
    void sounds(CustomKranixRecord& r, const std::string& where);

    bool refuse(std::string reason);
    void mend(std::string what);

    const RobotPartCatalogue& catalogue_;
    Result result_;
    // Records on the walk's current path (a cycle) and records already checked (shared ones).
    std::unordered_set<const void*> open_;
    std::unordered_set<const void*> done_;
};

} // namespace kx
