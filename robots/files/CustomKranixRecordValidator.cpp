/*
 * Walks a loaded robot record and decides between three outcomes: refuse the whole robot, mend it
 * by leaving something out, or keep it as it is. validate starts at the robot, goes down through
 * docking spaces and parts, and enters a spawner weapon's robot by calling robot again. Faults in
 * a robot's base, pose or required keys, cycles and excessive nesting refuse everything; a fault
 * in a single part usually costs only that part and what is docked on it. The walk shares open_,
 * the records now being descended into, done_, those already accepted, and result_, which collects
 * the reason and the mends. Mending edits the records in place.
 */
#include "robots/files/CustomKranixRecordValidator.h"

#include "platform/base/Log.h"
#include "platform/base/Numbers.h"
#include "robots/files/TransformationJointValues.h"
#include "robots/joints/TransformationJointComponent.h"
#include "robots/joints/TransformationJointScaler.h"

#include <fmt/format.h>

#include <cmath>
#include <span>

namespace kx {
namespace {

constexpr int kFunctionCount = 5;

// How a property's text must read. Float and Int are parsed; for Flag and Text it is enough that
// the key is present.
enum class TextForm { Float, Int, Flag, Text };

struct KeyForm {
    int32_t key;
    TextForm form;
};

using enum TextForm;

// Keys every record of the kind holds (no default exists for them), and keys added later whose
// text, when present, must still read (else the key is dropped and its default applies).
constexpr KeyForm kRobotRequired[] = {
    {.key = 0, .form = Float}, {.key = 1, .form = Int}, {.key = 2, .form = Float}};
// Keys 6 and 7, the attack keys, are not listed because any text is a valid key name and there is
// nothing to check.
constexpr KeyForm kRobotOptional[] = {{.key = 3, .form = Float},
                                      {.key = 4, .form = Float},
                                      {.key = 5, .form = Float},
                                      {.key = 8, .form = Int},
                                      {.key = 9, .form = Int}};
constexpr KeyForm kShieldKeys[] = {{.key = 0, .form = Float}};
// Checked in this order, so a joint with several bad keys is reported for key 6 first. The Text
// keys need only be present here; partValues reads the joint's value and mass more closely
// afterwards.
constexpr KeyForm kJointKeys[] = {
    {.key = 6, .form = Int},   {.key = 0, .form = Text},  {.key = 1, .form = Text}, {.key = 2, .form = Float},
    {.key = 3, .form = Float}, {.key = 4, .form = Float}, {.key = 5, .form = Float}};
constexpr KeyForm kWeaponKeys[] = {{.key = 0, .form = Float}, {.key = 1, .form = Float},
                                   {.key = 5, .form = Float}, {.key = 2, .form = Int},
                                   {.key = 3, .form = Int},   {.key = 4, .form = Int}};
constexpr KeyForm kWeaponOptional[] = {{.key = 6, .form = Int}};
constexpr KeyForm kBodyKeys[] = {{.key = 0, .form = Flag}};
constexpr KeyForm kLimbKeys[] = {
    {.key = 0, .form = Int},    {.key = 1, .form = Int},    {.key = 2, .form = Int},
    {.key = 3, .form = Int},    {.key = 4, .form = Float},  {.key = 5, .form = Int},
    {.key = 6, .form = Float},  {.key = 7, .form = Float},  {.key = 8, .form = Float},
    {.key = 9, .form = Float},  {.key = 10, .form = Float}, {.key = 11, .form = Float},
    {.key = 12, .form = Float}, {.key = 13, .form = Float}, {.key = 14, .form = Float}};
// A key number has meaning only within its kind: key 5 is a Float here but an Int for a limb.
constexpr KeyForm kThrusterKeys[] = {{.key = 0, .form = Int},   {.key = 1, .form = Int},
                                     {.key = 2, .form = Int},   {.key = 3, .form = Int},
                                     {.key = 4, .form = Float}, {.key = 5, .form = Float},
                                     {.key = 6, .form = Float}, {.key = 7, .form = Float}};
// The gaps are part of the rule: keys 5 and 10 to 13 are not asked of a wheel, so their absence
// does not cost the part.
constexpr KeyForm kWheelKeys[] = {{.key = 0, .form = Int},   {.key = 1, .form = Int},
                                  {.key = 2, .form = Int},   {.key = 3, .form = Int},
                                  {.key = 4, .form = Float}, {.key = 6, .form = Float},
                                  {.key = 7, .form = Float}, {.key = 8, .form = Float},
                                  {.key = 9, .form = Float}, {.key = 14, .form = Float}};

// The spans only point at the arrays above. Those have static storage, so the spans stay valid for
// the whole run.
struct KindKeys {
    RobotPartKind kind;
    std::span<const KeyForm> required;
    std::span<const KeyForm> optional;
};

const KindKeys kKindKeys[] = {
    {.kind = RobotPartKind::Shield, .required = kShieldKeys, .optional = {}},
    {.kind = RobotPartKind::Joint, .required = kJointKeys, .optional = {}},
    {.kind = RobotPartKind::Weapon, .required = kWeaponKeys, .optional = kWeaponOptional},
    {.kind = RobotPartKind::Body, .required = kBodyKeys, .optional = {}},
    {.kind = RobotPartKind::Limb, .required = kLimbKeys, .optional = {}},
    {.kind = RobotPartKind::Thruster, .required = kThrusterKeys, .optional = {}},
    {.kind = RobotPartKind::Wheel, .required = kWheelKeys, .optional = {}},
};

// Null means the kind has no key list. The caller then keeps the part without looking at its
// properties, so a new kind gets no such check until it has a row in the table.
const KindKeys* keysOf(RobotPartKind kind) {
    for (const KindKeys& k : kKindKeys)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

bool reads(const std::string& text, TextForm form) {
    switch (form) {
    case Float:
        return TransformationJointValues::number(text).has_value();
    case Int:
        return Numbers::tryParseInt(text).has_value();
    default:
        return true;
    }
}

// Two wordings are enough, because reads can fail only for Float and Int.
const char* formName(TextForm form) {
    return form == Float ? "a number" : "an integer";
}

// Why the first required key fails, or empty.
std::string requiredKeys(const Props& props, std::span<const KeyForm> keys) {
    for (const KeyForm& k : keys) {
        const std::string* text = props.find(k.key);
        // Absent and unreadable are told apart in the reason. A key that is present with empty
        // text passes as Text but still has to parse as Float or Int.
        if (text == nullptr)
            return fmt::format("property key {} is missing", k.key);
        if (!reads(*text, k.form))
            return fmt::format("property key {} '{}' is not {}", k.key, *text, formName(k.form));
    }
    return {};
}

bool finite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

} // namespace

// Takes shared ownership and hands the same record back, mended, or none with the reason. A
// refused record may already have been partly mended, so a caller that kept its own pointer should
// not go on using it.
CustomKranixRecordValidator::Result
CustomKranixRecordValidator::validate(std::shared_ptr<CustomKranixRecord> record) {
    // State from an earlier run must go. done_ remembers addresses, and a new record could lie
    // where a freed one was and pass unchecked.
    result_ = {};
    open_.clear();
    done_.clear();
    if (!record) {
        refuse("the file holds no robot record");
        return std::move(result_);
    }
    if (robot(*record, 0, {}))
        result_.record = std::move(record);
    // result_ is a member, so it would be copied without the explicit move. It is left moved-from,
    // which the reset at the start of the next run makes good.
    return std::move(result_);
}

// Keeps only the first reason, the one closest to the fault, while callers further up just pass
// the failure on. It returns false so that a check can refuse and leave in one statement.
bool CustomKranixRecordValidator::refuse(std::string reason) {
    if (result_.reason.empty())
        result_.reason = std::move(reason);
    return false;
}

void CustomKranixRecordValidator::mend(std::string what) {
    // Logged before the move, which leaves the text unspecified.
    Log::warning("Robot record: {}", what);
    result_.mended.push_back(std::move(what));
}

// Checks one robot, either the one in the file at depth 0 or one carried by a spawner weapon, a
// level deeper each time. The place is empty for the outermost robot, so messages call that one
// "robot".
bool CustomKranixRecordValidator::robot(CustomKranixRecord& r, int spawnDepth, const std::string& where) {
    const std::string named = where.empty() ? "robot" : where;
    // A record met again while it is still open contains itself, and descending into it would
    // never end. This must come before anything that recurses.
    if (open_.contains(&r))
        return refuse(fmt::format("{}: the robot record holds itself", named));
    // The same record may be shared from several places. Once accepted it is not walked again, so
    // its mends are not reported twice.
    if (done_.contains(&r))
        return true;
    if (spawnDepth > maxSpawnDepth)
        return refuse(fmt::format("{}: spawner robots nested deeper than {}", named, maxSpawnDepth));
    const auto base = catalogue_.find(r.prefabIndex);
    if (!base || base->kind != RobotPartKind::Base)
        return refuse(fmt::format("{}: prefabIndex {} is not a robot base", named, r.prefabIndex));
    if (!finite({r.posX, r.posY, r.posZ, r.quaternionX, r.quaternionY, r.quaternionZ, r.quaternionW, r.camUp,
                 r.camBack, r.turnSpeed, r.heightOffset, r.totalMass}))
        return refuse(fmt::format("{}: a pose or setting is not a finite number", named));
    if (!robotProps(r, named))
        return false;
    // Open only while the parts are walked, since only they can lead back to this robot through a
    // spawner weapon. It is closed on failure too.
    open_.insert(&r);
    const bool ok = dockedParts(r, *base, spawnDepth, where);
    open_.erase(&r);
    if (!ok)
        return false;
    aiProgram(r, named);
    sounds(r, named);
    done_.insert(&r);
    return true;
}

// A bad required key refuses the robot, because nothing could stand in for it; a bad optional key
// is removed so that the getter's default applies.
bool CustomKranixRecordValidator::robotProps(CustomKranixRecord& r, const std::string& where) {
    if (const std::string why = requiredKeys(r.props, kRobotRequired); !why.empty())
        return refuse(fmt::format("{}: robot {}", where, why));
    for (const KeyForm& k : kRobotOptional) {
        const std::string* text = r.props.find(k.key);
        if (text != nullptr && !reads(*text, k.form)) {
            mend(fmt::format("{}: robot property key {} '{}' is not {}: its default is used", where, k.key,
                             *text, formName(k.form)));
            // Removed only after the message is made: text points into the table and must not be
            // used once its entry is gone.
            r.props.remove(k.key);
        }
    }
    return true;
}

bool CustomKranixRecordValidator::dockedParts(CustomKranixRecord& r, const RobotPartInfo& base,
                                              int spawnDepth, const std::string& where) {
    const int spaces = base.dockingSpaces.value_or(maxDockingSpaces);
    OrderedMap<int32_t, PartRecords> kept;
    for (const auto& [key, parts] : r.children) {
        // With 4 docking spaces, keys 0 to 3 are kept, while 4 or -1 loses its whole list with a
        // mend. When the catalogue gives no count, maxDockingSpaces is the limit.
        if (key < 0 || key >= spaces) {
            mend(fmt::format("{}: docking space {} does not exist on base {}: its {} parts are left out",
                             where.empty() ? "robot" : where, key, r.prefabIndex, parts.size()));
            continue;
        }
        // Works on a copy of the list, since the table is being iterated. The copy shares the part
        // records, so mends inside a part still reach the original.
        PartRecords list = parts;
        const std::string place = fmt::format("{}{}docking space {}", where, where.empty() ? "" : " > ", key);
        if (!partList(list, spawnDepth, 1, place))
            return false;
        kept.add(key, std::move(list));
    }
    // Replaced only when every list passed; a refusal leaves the robot's table of docking spaces
    // as it was.
    r.children = std::move(kept);
    return true;
}

// Filters one docking space's parts, keeping their order. Places in messages use the index in the
// list as read, so they still fit the file after earlier entries were dropped.
bool CustomKranixRecordValidator::partList(std::vector<std::shared_ptr<CustomKranixComponentRecord>>& parts,
                                           int spawnDepth, int partDepth, const std::string& where) {
    std::vector<std::shared_ptr<CustomKranixComponentRecord>> kept;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string place =
            fmt::format("{}, part {} (row {})", where, i, parts[i] ? parts[i]->prefabIndex : 0);
        if (!parts[i]) {
            mend(fmt::format("{}, part {}: empty entry left out", where, i));
            continue;
        }
        switch (part(*parts[i], spawnDepth, partDepth, place)) {
        case Verdict::Refuse:
            return false;
        // The children hang on the part record itself, so leaving it out takes everything docked
        // on it along.
        case Verdict::Drop:
            continue;
        case Verdict::Keep:
            kept.push_back(parts[i]);
        }
    }
    parts = std::move(kept);
    return true;
}

// The order matters: cycle and depth first, then the catalogue row that says which keys to expect,
// then the part's own values, its spawn robot and its children. A dropped part is not put into
// done_, so a shared one is examined and reported again at each place.
CustomKranixRecordValidator::Verdict CustomKranixRecordValidator::part(CustomKranixComponentRecord& p,
                                                                       int spawnDepth, int partDepth,
                                                                       const std::string& where) {
    if (open_.contains(&p)) {
        refuse(fmt::format("{}: the part record holds itself", where));
        return Verdict::Refuse;
    }
    if (done_.contains(&p))
        return Verdict::Keep;
    // Parts docked directly on a base are at depth 1 and each level adds one. A spawn robot's own
    // parts start at 1 again.
    if (partDepth > maxPartDepth) {
        refuse(fmt::format("{}: parts docked deeper than {}", where, maxPartDepth));
        return Verdict::Refuse;
    }
    const auto info = catalogue_.find(p.prefabIndex);
    if (!info || info->kind == RobotPartKind::Base) {
        mend(fmt::format("{}: prefabIndex {} is not a robot part: left out", where, p.prefabIndex));
        return Verdict::Drop;
    }
    if (const Verdict v = partValues(p, *info, where); v != Verdict::Keep)
        return v;
    if (!spawnRecord(p, *info, spawnDepth, where))
        return Verdict::Refuse;
    const auto spaces = static_cast<size_t>(info->dockingSpaces.value_or(maxDockingSpaces));
    // The position in this list is the docking space number, so only the tail is cut: 3 lists for
    // 2 spaces keep lists 0 and 1. Fewer lists than spaces are fine.
    if (p.children.size() > spaces) {
        mend(fmt::format("{}: {} child lists for {} docking spaces: the extra ones are left out", where,
                         p.children.size(), spaces));
        p.children.resize(spaces);
    }
    open_.insert(&p);
    for (size_t i = 0; i < p.children.size(); ++i)
        if (!partList(p.children[i], spawnDepth, partDepth + 1,
                      fmt::format("{} > docking space {}", where, i))) {
            open_.erase(&p);
            return Verdict::Refuse;
        }
    open_.erase(&p);
    done_.insert(&p);
    return Verdict::Keep;
}

// Checks what the part says about itself; a fault here drops the part but never refuses the robot.
// The tests run from the general to the joint-specific, and the first failure decides.
CustomKranixRecordValidator::Verdict CustomKranixRecordValidator::partValues(CustomKranixComponentRecord& p,
                                                                             const RobotPartInfo& info,
                                                                             const std::string& where) {
    // Both tests are needed: a NaN scale is not <= 0, so only the finite check catches it, while 0
    // and negative sizes are finite.
    if (!finite({p.scale, p.posX, p.posY, p.posZ, p.rotX, p.rotY, p.rotZ}) || p.scale <= 0.0f) {
        mend(fmt::format("{}: scale {} or pose is not a finite positive size: left out", where, p.scale));
        return Verdict::Drop;
    }
    const KindKeys* keys = keysOf(info.kind);
    if (keys == nullptr)
        return Verdict::Keep;
    if (const std::string why = requiredKeys(p.props, keys->required); !why.empty()) {
        mend(fmt::format("{}: {}: left out", where, why));
        return Verdict::Drop;
    }
    for (const KeyForm& k : keys->optional) {
        const std::string* text = p.props.find(k.key);
        if (text != nullptr && !reads(*text, k.form)) {
            mend(fmt::format("{}: property key {} '{}' is not {}: its default is used", where, k.key, *text,
                             formName(k.form)));
            p.props.remove(k.key);
        }
    }
    if (info.kind != RobotPartKind::Joint)
        return Verdict::Keep;
    const std::string value = p.getTransformationValue();
    // How the text must read depends on the joint: angle, distance or scale factor. Any other
    // joint accepts whatever text it has.
    const bool valueReads =
        info.jointValue == JointValueKind::Angle      ? TransformationJointValues::angle(value).has_value()
        : info.jointValue == JointValueKind::Distance ? TransformationJointValues::distance(value).has_value()
        : info.jointValue == JointValueKind::Scale    ? TransformationJointScaler::factor(value).has_value()
                                                      : true;
    // Only physical rotators and sliders weigh anything: the physical appearer-disappearer ignores
    // its mass like every other value.
    const bool weighs = info.physicalJoint && (info.jointValue == JointValueKind::Angle ||
                                               info.jointValue == JointValueKind::Distance);
    const bool massReads = !weighs || TransformationJointComponent::physicalMass(p.getMass()).has_value();
    if (!valueReads || !massReads) {
        // When both value and mass are unreadable, the message names the value.
        mend(fmt::format("{}: joint {} '{}' does not read: left out", where, valueReads ? "mass" : "value",
                         valueReads ? p.getMass() : value));
        return Verdict::Drop;
    }
    return Verdict::Keep;
}

// No spawn robot is fine, also on a weapon. One on another kind of part is removed and the part
// stays. On a weapon it is checked as a full robot, and its refusal refuses the whole file.
bool CustomKranixRecordValidator::spawnRecord(CustomKranixComponentRecord& p, const RobotPartInfo& info,
                                              int spawnDepth, const std::string& where) {
    if (!p.spawnCustomKranixRecord)
        return true;
    if (info.kind != RobotPartKind::Weapon) {
        mend(fmt::format("{}: a spawn robot on a part that is no weapon is left out", where));
        p.spawnCustomKranixRecord.reset();
        return true;
    }
    // The part is open meanwhile, so a spawn robot that holds this very part is recognised as a
    // cycle.
    open_.insert(&p);
    const bool ok = robot(*p.spawnCustomKranixRecord, spawnDepth + 1, fmt::format("{} > spawn robot", where));
    open_.erase(&p);
    return ok;
}

// Brings the program to a fixed shape, five functions with stateCount states each and no null
// entries, so later code can index it directly. It mends but never refuses.
void CustomKranixRecordValidator::aiProgram(CustomKranixRecord& r, const std::string& where) {
    auto& functions = r.aiFunctions;
    if (functions.size() > kFunctionCount) {
        mend(fmt::format("{}: {} AI functions: those past {} are left out", where, functions.size(),
                         kFunctionCount));
        functions.resize(kFunctionCount);
    }
    if (functions.size() < kFunctionCount)
        mend(fmt::format("{}: {} AI functions: the missing ones are empty", where, functions.size()));
    // Growing fills with null pointers, which the loop below turns into empty functions. With 3
    // functions read, the last 2 are made here.
    functions.resize(kFunctionCount);
    for (size_t f = 0; f < functions.size(); ++f) {
        if (!functions[f])
            functions[f] = std::make_shared<CustomKranixAIFunction>();
        auto& states = functions[f]->states;
        const size_t count = states.size();
        if (count != CustomKranixAIFunction::stateCount)
            mend(fmt::format("{}: AI function {} has {} states: read as {}", where, f + 1, count,
                             CustomKranixAIFunction::stateCount));
        states.resize(CustomKranixAIFunction::stateCount);
        for (auto& state : states) {
            if (!state)
                state = std::make_shared<CustomKranixAIState>();
            // Null statements must go first, because the loop after it dereferences each one that
            // is left.
            std::erase(state->logicStatements, nullptr);
            for (const auto& statement : state->logicStatements) {
                std::erase(statement->conditions, nullptr);
                std::erase(statement->actions, nullptr);
            }
        }
    }
}

// Cleans both lists of every transformation in place through the references the record returns.
// Only finiteness is checked, not the range of volume or time.
void CustomKranixRecordValidator::sounds(CustomKranixRecord& r, const std::string& where) {
    for (int n = 1; n <= 5; ++n)
        for (SoundList* list : {&r.transformSounds(n), &r.detransformSounds(n)}) {
            const size_t before = list->size();
            std::erase_if(*list, [](const std::shared_ptr<TransformSound>& s) {
                return !s || !finite({s->volume, s->time});
            });
            // Of 4 sounds, one null and one with a NaN volume leave 2, and the message counts the
            // 2 that went. It does not say which direction they belonged to.
            if (list->size() != before)
                mend(fmt::format("{}: {} empty or unreadable sounds of transformation {} left out", where,
                                 before - list->size(), n));
        }
}

} // namespace kx
