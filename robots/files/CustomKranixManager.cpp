/*
 * Turns a robot in the scene into a tree of records and a file, and builds a robot from such a
 * record. Saving updates the edited robot, walks its docking spaces depth first through
 * getChildren and writes the record; routines sharing one SaveReport then take the preview
 * picture, bring the stage back and show the outcome. Loading parses the bytes and passes the
 * record through the validator. createCustomKranix then places the base and createChild the parts.
 * List i of a part's children belongs to its docking space i, and recordValues and giveValues have
 * to cover the same fields.
 */
#include "robots/files/CustomKranixManager.h"

#include "foundation/catalogue/PrefabsManager.h"
#include "foundation/settings/GameSettings.h"
#include "platform/base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/io/FileSystem.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Jpeg.h"
#include "platform/render/ScreenCapture.h"
#include "platform/serialization/RecordStream.h"
#include "platform/ui/Text.h"
#include "robots/files/CustomKranixFileName.h"
#include "robots/joints/TransformationJointComponent.h"
#include "robots/joints/TransformationJointScaler.h"
#include "robots/motion/CustomKranixLimbComponent.h"
#include "robots/motion/CustomKranixThrusterComponent.h"
#include "robots/motion/CustomKranixWheelComponent.h"
#include "robots/parts/CustomKranixBodyComponent.h"
#include "robots/parts/CustomKranixShieldComponent.h"
#include "robots/weapons/CustomKranixWeapon.h"
#include "units/core/NoRgBodyBotComponent.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <optional>
#include <type_traits>

namespace kx {
namespace {

constexpr std::string_view kUserFolder = "/User Custom Kranixs/";
constexpr std::string_view kSampleFolder = "/Sample Custom Kranixs/";
constexpr std::string_view kUploadedInfoFolder = "/Uploaded Kranixs Info/";

CustomKranixManager::Loaded refused(std::string reason) {
    CustomKranixManager::Loaded loaded;
    loaded.reason = std::move(reason);
    return loaded;
}

// Lets folder paths compare equal: "/data/robots//" becomes "/data/robots". A lone "/" stays, as
// the loop stops at one character.
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Why a listed file is no robot entry, or empty. Names the list passes over silently (pictures,
// metadata, the writer's temporary files) are not asked here.
std::string unlistable(const std::string& name) {
    const CustomKranixFileName::Check check = CustomKranixFileName::check(name);
    return check.ok() ? std::string() : check.reason;
}

// Case matters here, unlike in CustomKranixFileName::check: a name holding a suffix in other
// letter case is not passed over, and loadPrefabDetails then refuses it through unlistable with a
// warning.
bool passedOver(std::string_view name) {
    return name.find(GameSettings::IMAGE_SUFFIX) != std::string_view::npos ||
           name.find(GameSettings::META_SUFFIX) != std::string_view::npos ||
           FileSystem::isTemporaryName(name);
}

} // namespace

SerialResult<bool>
CustomKranixManager::saveCustomKranixRecord(const std::shared_ptr<CustomKranixRecord>& record,
                                            std::string_view filePath) {
    if (!record)
        return SerialResult<bool>::failure("no robot record to save");
    return RecordStream::writeFile(filePath, record);
}

// Two stages can refuse the bytes: the parser when they do not form a record, and the validator
// when it rejects the parsed record against the catalogue. The record is moved into the validator,
// so callers get the validator's result.
CustomKranixManager::Loaded CustomKranixManager::readCustomKranixRecord(std::span<const uint8_t> bytes,
                                                                        const RobotPartCatalogue& catalogue) {
    auto record = RecordStream::read<CustomKranixRecord>(bytes);
    if (!record)
        return refused(record.error());
    return CustomKranixRecordValidator(catalogue).validate(std::move(record.value()));
}

// Shared by the four public loaders. The request is tried first; with fallBackToFile a failed
// request is followed by a direct file read, and if that fails too, only the read's error is
// reported. Without it the request's own error is returned.
CustomKranixManager::Loaded CustomKranixManager::load(std::string_view filePath,
                                                      const RobotPartCatalogue& catalogue,
                                                      bool fallBackToFile) {
    FileRequest request = FileRequest::get(filePath);
    if (!request.success && fallBackToFile) {
        std::vector<uint8_t> bytes;
        const FileSystem::ReadResult read = FileSystem::readBytes(filePath, bytes);
        if (!read.ok())
            return refused(fmt::format("cannot read {}: {}", filePath, read.error));
        request.bytes = std::move(bytes);
        request.success = true;
    }
    if (!request.success)
        return refused(request.error);
    Loaded loaded = readCustomKranixRecord(request.bytes, catalogue);
    if (!loaded.ok())
        loaded.reason = fmt::format("{}: {}", filePath, loaded.reason);
    return loaded;
}

CustomKranixManager::Loaded CustomKranixManager::loadCustomKranixRecord(std::string_view filePath) {
    return load(filePath, RobotPartCatalogue::standard(), true);
}

CustomKranixManager::Loaded CustomKranixManager::loadCustomKranixRecord(std::string_view filePath,
                                                                        const RobotPartCatalogue& catalogue) {
    return load(filePath, catalogue, true);
}

CustomKranixManager::Loaded CustomKranixManager::loadCustomKranixRecordFromStream(std::string_view filePath) {
    return load(filePath, RobotPartCatalogue::standard(), false);
}

CustomKranixManager::Loaded
CustomKranixManager::loadCustomKranixRecordFromStream(std::string_view filePath,
                                                      const RobotPartCatalogue& catalogue) {
    return load(filePath, catalogue, false);
}

std::string CustomKranixManager::getUserCustomKranixsDirectory() {
    return FileSystem::persistentDataPath() + std::string(kUserFolder);
}

std::string CustomKranixManager::getSampleCustomKranixsDirectory() {
    return FileSystem::dataPath() + std::string(kSampleFolder);
}

std::string CustomKranixManager::getUploadedKranixsInfoDirectory() {
    return FileSystem::persistentDataPath() + std::string(kUploadedInfoFolder);
}

bool CustomKranixManager::createUserCustomKranixsDirectory() {
    return FileSystem::createDirectory(getUserCustomKranixsDirectory());
}

// The suffix is appended to the whole name, not put in place of an extension: "Rex.v2" gives
// "Rex.v2" plus the suffix. Saving, listing and deleting all get the picture's path here, so they
// agree on it.
std::string CustomKranixManager::getImagePath(std::string_view filePath) {
    return std::string(filePath) + std::string(GameSettings::IMAGE_SUFFIX);
}

// Fills three parallel lists: index i in names, filePaths and imagePaths is the same robot, so an
// entry must go into all three or none. Earlier contents of out are dropped. A picture's path is
// listed without checking that the picture exists.
void CustomKranixManager::loadPrefabDetails(std::string_view folder, Details& out) {
    out = {};
    for (const std::string& path : FileSystem::listFiles(folder)) {
        const std::string name = FileSystem::fileName(path);
        if (passedOver(name))
            continue;
        // passedOver comes first because check refuses those names too, and each picture beside a
        // robot would otherwise log two warnings.
        if (const std::string why = unlistable(name); !why.empty()) {
            Log::warning("Problem loading file: {}", path);
            Log::warning("{}", why);
            continue;
        }
        out.names.push_back(name);
        out.filePaths.push_back(path);
        out.imagePaths.push_back(getImagePath(path));
    }
}

void CustomKranixManager::loadUserCustomKranixDetails(Details& out) {
    loadPrefabDetails(getUserCustomKranixsDirectory(), out);
}

// The samples are one fixed entry; the folder is not read, so the entry is listed even if the file
// is absent.
void CustomKranixManager::loadSampleCustomKranixDetails(Details& out) {
    const std::string path = getSampleCustomKranixsDirectory() + std::string(sampleCustomKranixName);
    out = {{std::string(sampleCustomKranixName)}, {path}, {getImagePath(path)}};
}

// Accepts only robots lying directly in the user robots folder, and removes the picture along with
// the robot. Both paths are normalized before they are compared. A file in a subfolder has a
// different folder part and is refused, as is a path without a slash, whose folder part is empty.
bool CustomKranixManager::deleteCustomKranix(std::string_view filePath) {
    const std::string path = FileSystem::normalize(filePath);
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::string userFolder =
        withoutTrailingSlash(FileSystem::normalize(getUserCustomKranixsDirectory()));
    if (folder != userFolder || !CustomKranixFileName::check(name).ok() || passedOver(name)) {
        Log::warning("Not deleting {}: not a robot in the user robots folder", filePath);
        return false;
    }
    FileSystem::deleteFile(path);
    FileSystem::deleteFile(getImagePath(path));
    return true;
}

// ---- Saving in the editor.

void CustomKranixManager::awake() {
    if (!createUserCustomKranixsDirectory())
        Log::warning("Cannot make the user robots folder {}", getUserCustomKranixsDirectory());
}

// Brings the robot up to date before it is recorded: the editor's settings, the height offset and
// the damage target must be in place first, because createCustomKranixRecord copies them as it
// finds them. Without a height measurer the robot keeps its present offset.
SerialResult<bool> CustomKranixManager::saveCustomKranix(std::string_view filePath) {
    CustomKranixEditorScene* editor = kranixCreatorSceneMainScript.get();
    CustomKranix* robot = editor ? editor->editedCustomKranix() : nullptr;
    if (!robot)
        return SerialResult<bool>::failure("no robot is being edited");
    editor->putSettingsIntoKranix();
    if (const CustomKranixHeightSource* measurer = heightMeasurer.get())
        robot->heightOffset = -measurer->measuredHeight();
    robot->computeDamageTargetPos();
    return saveCustomKranixRecord(createCustomKranixRecord(*robot), filePath);
}

// The report waits for the picture: the saved pop-up appears only when everything was written.
// The section's save shows it in every case; here a failure shows its reason in the notification
// pop-up instead, and the previous robot file and picture stay as they were.
SerialResult<bool> CustomKranixManager::saveCustomKranixButton(std::string_view fileName, bool takeSnapshot) {
    // Each press gets a new report. The routines hold their own pointer to it, so a later save
    // that replaces lastSave_ does not alter what an earlier one reports. It must be in place
    // before they start, as they pick it up from lastSave_.
    auto report = std::make_shared<SaveReport>();
    lastSave_ = report;
    const std::string filePath = getUserCustomKranixsDirectory() + std::string(fileName);
    const CustomKranixFileName::Check name = CustomKranixFileName::check(fileName);
    SerialResult<bool> saved =
        name.ok() ? saveCustomKranix(filePath) : SerialResult<bool>::failure(name.reason);
    if (!saved) {
        report->error = fmt::format("Robot not saved: {}", saved.error());
        Log::warning("{}", report->error);
    } else if (takeSnapshot) {
        // previewWanted is set before the routines run, and the stage elements are hidden before
        // snapImage waits for the end of the frame, so that they are absent from the picture.
        report->previewWanted = true;
        GameObject::setActive(stageElements, false);
        startRoutine(snapImage(getImagePath(filePath)));
        startRoutine(restoreStageElements());
    }
    // Runs after a failure as well, since this is how the error reaches the user. The returned
    // result covers the robot file only, as the picture is written later.
    startRoutine(showCustomKranixSavedPopUp());
    return saved;
}

// The fractions give a centred rectangle: 0.31 + 0.38 + 0.31 across and 0.16 + 0.68 + 0.16 up both
// make 1. On a screen of 1920 by 1080 that is x 595, y 173, width 730 and height 734 after
// rounding.
CustomKranixManager::Crop CustomKranixManager::previewCrop(int screenWidth, int screenHeight) {
    constexpr float LEFT = 0.31f, BOTTOM = 0.16f, WIDTH = 0.38f, HEIGHT = 0.68f;
    const auto w = static_cast<float>(screenWidth);
    const auto h = static_cast<float>(screenHeight);
    return {.x = Mathf::roundToInt(w * LEFT),
            .y = Mathf::roundToInt(h * BOTTOM),
            .width = Mathf::roundToInt(w * WIDTH),
            .height = Mathf::roundToInt(h * HEIGHT)};
}

// The safe write replaces the old picture only once the new one is whole, so a failed capture
// or write keeps the old picture rather than deleting it first.
SerialResult<bool> CustomKranixManager::writePreviewPicture(std::string_view imagePath) {
    const Camera* camera = Camera::main();
    if (!camera)
        return SerialResult<bool>::failure("no camera to take the preview picture");
    const Image screen = ScreenCapture::capture(*camera, Screen::width(), Screen::height());
    const Crop crop = previewCrop(screen.width, screen.height);
    const std::vector<uint8_t> jpeg =
        Jpeg::encode(ScreenCapture::crop(screen, crop.x, crop.y, crop.width, crop.height));
    // Writing an empty result would replace a good picture with an empty file.
    if (jpeg.empty())
        return SerialResult<bool>::failure("the preview picture is empty");
    if (!FileSystem::writeAllBytes(imagePath, jpeg))
        return SerialResult<bool>::failure(fmt::format("cannot write the preview picture {}", imagePath));
    return true;
}

// Takes the path by value: the coroutine goes on after its caller has returned, when a reference
// to the caller's temporary string would dangle.
Routine CustomKranixManager::snapImage(std::string filePath) {
    // Fetched before the wait; after it, lastSave_ may belong to a newer save.
    const std::shared_ptr<SaveReport> report = lastSave_;
    // The frame is drawn without the stage elements and before the pop-up shows.
    co_await WaitForEndOfFrame{};
    const SerialResult<bool> written = writePreviewPicture(filePath);
    if (!written)
        Log::warning("{}", written.error());
    if (!report)
        co_return;
    if (written)
        report->previewWritten = true;
    else if (report->error.empty())
        report->error = fmt::format("Preview picture not saved: {}", written.error());
}

// Brings the stage back by time and not by the outcome of the capture, so a failed picture does
// not leave it hidden. STAGE_HIDDEN_TIME has to outlast the end of the frame that snapImage waits
// for.
Routine CustomKranixManager::restoreStageElements() {
    co_await WaitForSeconds{STAGE_HIDDEN_TIME};
    GameObject::setActive(stageElements, true);
}

Routine CustomKranixManager::showCustomKranixSavedPopUp() {
    const std::shared_ptr<SaveReport> report = lastSave_;
    co_await WaitForSeconds{SAVED_POP_UP_DELAY};
    // Having no report counts as success. A report can lack both success and an error when the
    // picture is not yet written by now, hence the fixed text.
    if (!report || report->succeeded())
        GameObject::setActive(customKranixSavedPopUp, true);
    else
        showSaveError(report->error.empty() ? "Preview picture not saved" : report->error);
}

void CustomKranixManager::showSaveError(const std::string& error) {
    if (Text* text = notificationPopUpText.get())
        text->setText(error);
    GameObject::setActive(notificationPopUp, true);
}

// ---- Rebuilding.

namespace {

// A limb's or wheel's damage part is held as its base; these kinds keep their health in a field.
float initialHealthOf(const Handle<BotComponent>& part) {
    BotComponent* health = part.get();
    return health ? health->initHealth() : 0.0f;
}

void setInitialHealth(const Handle<BotComponent>& part, float health) {
    if (BotComponent* p = part.get())
        p->initialHealth = health;
}

// The four per-action values of a motion kind, in action order.
template <typename Part>
std::array<float*, 4> speedsOf(Part& part) {
    // The array holds pointers into the part, so one helper serves both reading and writing, and
    // it is valid only while the part lives. Action n sits at index n - 1: speed3 is at index 2.
    return {&part.speed1, &part.speed2, &part.speed3, &part.speed4};
}
std::array<float*, 4> offsetsOf(CustomKranixLimbComponent& limb) {
    return {&limb.offset1, &limb.offset2, &limb.offset3, &limb.offset4};
}
std::array<float*, 4> thrustsOf(CustomKranixThrusterComponent& thruster) {
    return {&thruster.thrust1, &thruster.thrust2, &thruster.thrust3, &thruster.thrust4};
}
std::array<int*, 4> actionsOf(CustomKranixMotionComponent& part) {
    return {&part.action1, &part.action2, &part.action3, &part.action4};
}

// The action links are recorded whatever the kind; the rest depends on it. Limbs and wheels share
// the record's mass and health fields, only limbs add strength and offsets, and thrusters add just
// their thrusts.
void recordMotionValues(CustomKranixMotionComponent& part, CustomKranixComponentRecord& record) {
    for (int n = 1; n <= 4; ++n)
        record.setAction(n, *actionsOf(part)[static_cast<size_t>(n - 1)]);
    if (auto* limb = dynamic_cast<CustomKranixLimbComponent*>(&part)) {
        record.setLimbMass(limb->mass);
        record.setStrength(limb->strength);
        for (int n = 1; n <= 4; ++n)
            record.setSpeed(n, *speedsOf(*limb)[static_cast<size_t>(n - 1)]);
        for (int n = 1; n <= 4; ++n)
            record.setOffset(n, *offsetsOf(*limb)[static_cast<size_t>(n - 1)]);
        record.setMotionInitHealth(initialHealthOf(limb->limbBotComponent));
    } else if (auto* thruster = dynamic_cast<CustomKranixThrusterComponent*>(&part)) {
        for (int n = 1; n <= 4; ++n)
            record.setThrust(n, *thrustsOf(*thruster)[static_cast<size_t>(n - 1)]);
    } else if (auto* wheel = dynamic_cast<CustomKranixWheelComponent*>(&part)) {
        record.setLimbMass(wheel->mass);
        for (int n = 1; n <= 4; ++n)
            record.setSpeed(n, *speedsOf(*wheel)[static_cast<size_t>(n - 1)]);
        record.setMotionInitHealth(initialHealthOf(wheel->limbBotComponent));
    }
}

// The part's values into its record, by kind, first match; the setters' order is the order of
// the keys in the file.
void recordValues(CustomKranixComponent& part, CustomKranixComponentRecord& record) {
    if (auto* shield = dynamic_cast<CustomKranixShieldComponent*>(&part)) {
        record.setInitHealth(initialHealthOf(shield->noRgBodyBotComponent));
    } else if (auto* joint = dynamic_cast<TransformationJointComponent*>(&part)) {
        record.setTransformSlot(joint->transformSlot);
        record.setMass(joint->mass);
        record.setTransformationValue(joint->transformationValue);
        record.setDetransformAnimTime(joint->detransformAnimTime);
        record.setTransformAnimTime(joint->transformAnimTime);
        record.setDetransformTime(joint->detransformTime);
        record.setTransformTime(joint->transformTime);
    } else if (auto* weapon = dynamic_cast<CustomKranixWeapon*>(&part)) {
        record.setDamage(weapon->damage);
        record.setReloadTimeMin(weapon->reloadTimeMin);
        record.setReloadTimeMax(weapon->reloadTimeMax);
        record.setWeaponSlot(weapon->weaponSlot);
        record.setAmmoCount(weapon->ammoCount);
        record.setWeaponMass(weapon->mass);
        record.setShootingRange(weapon->shootingRange);
        record.setSelfAim(weapon->selfAim);
        record.setSpawnCustomKranixRecord(weapon->spawnCustomKranixRecord);
    } else if (auto* body = dynamic_cast<CustomKranixBodyComponent*>(&part)) {
        record.setCollisionEnabled(body->collision);
    } else if (auto* motion = dynamic_cast<CustomKranixMotionComponent*>(&part)) {
        recordMotionValues(*motion, record);
    }
}

// The reverse of recordMotionValues. For the three known kinds init comes last, so that it runs
// with the restored values already in the part.
void giveMotionValues(CustomKranixMotionComponent& part, const CustomKranixComponentRecord& record,
                      CustomKranix& robot) {
    for (int n = 1; n <= 4; ++n)
        *actionsOf(part)[static_cast<size_t>(n - 1)] = record.getAction(n);
    if (auto* limb = dynamic_cast<CustomKranixLimbComponent*>(&part)) {
        limb->mass = record.getLimbMass();
        limb->strength = record.getStrength();
        for (int n = 1; n <= 4; ++n)
            *speedsOf(*limb)[static_cast<size_t>(n - 1)] = record.getSpeed(n);
        for (int n = 1; n <= 4; ++n)
            *offsetsOf(*limb)[static_cast<size_t>(n - 1)] = record.getOffset(n);
        setInitialHealth(limb->limbBotComponent, record.getMotionInitHealth());
    } else if (auto* wheel = dynamic_cast<CustomKranixWheelComponent*>(&part)) {
        wheel->mass = record.getLimbMass();
        for (int n = 1; n <= 4; ++n)
            *speedsOf(*wheel)[static_cast<size_t>(n - 1)] = record.getSpeed(n);
        setInitialHealth(wheel->limbBotComponent, record.getMotionInitHealth());
    } else if (auto* thruster = dynamic_cast<CustomKranixThrusterComponent*>(&part)) {
        for (int n = 1; n <= 4; ++n)
            *thrustsOf(*thruster)[static_cast<size_t>(n - 1)] = record.getThrust(n);
    } else {
        return; // a motion kind of none of the three takes its action links only
    }
    part.init(&robot);
}

// The record's values back into a new part, in the same kind order as recordValues.
void giveValues(CustomKranixComponent& part, const CustomKranixComponentRecord& record, CustomKranix& robot) {
    if (auto* shield = dynamic_cast<CustomKranixShieldComponent*>(&part)) {
        if (NoRgBodyBotComponent* health = shield->noRgBodyBotComponent.get())
            health->initialHealth = record.getInitHealth();
    } else if (auto* joint = dynamic_cast<TransformationJointComponent*>(&part)) {
        // In both pairs of times detransform comes before transform. Swapped numbers would still
        // compile, so check the order against init when changing this call.
        joint->init(record.getTransformSlot(), record.getMass(), record.getTransformationValue(),
                    record.getDetransformAnimTime(), record.getTransformAnimTime(),
                    record.getDetransformTime(), record.getTransformTime(), &robot);
    } else if (auto* weapon = dynamic_cast<CustomKranixWeapon*>(&part)) {
        weapon->init(record.getDamage(), record.getReloadTimeMin(), record.getReloadTimeMax(),
                     record.getWeaponSlot(), record.getAmmoCount(), record.getWeaponMass(),
                     record.getShootingRange(), record.getSelfAim(), record.getSpawnCustomKranixRecord(),
                     &robot);
    } else if (auto* body = dynamic_cast<CustomKranixBodyComponent*>(&part)) {
        body->collision = record.getCollisionEnabled();
    } else if (auto* motion = dynamic_cast<CustomKranixMotionComponent*>(&part)) {
        giveMotionValues(*motion, record, robot);
    }
}

// Docking space i of a list, or null when there is none.
template <typename Index>
Transform* dockingSpaceAt(const std::vector<Handle<Transform>>& spaces, Index i) {
    // The sign test is compiled for signed indices only; the size_t index that createChild passes
    // has no use for it. A space whose handle is empty also gives null, so callers treat it like
    // an index out of range.
    if constexpr (std::is_signed_v<Index>)
        if (i < 0)
            return nullptr;
    if (static_cast<size_t>(i) >= spaces.size())
        return nullptr;
    return spaces[static_cast<size_t>(i)].get();
}

// A hand-made record may leave the rotation at zero, which names no rotation.
Quaternion rotationOf(const CustomKranixRecord& record) {
    const Quaternion q = record.getQuaternion();
    // The stored rotation need not have length 1: (0, 0, 0, 2) has a dot product of 4 and becomes
    // (0, 0, 0, 1). A product that is not above zero, NaN included, gives the identity.
    return Quaternion::dot(q, q) > 0.0f ? Quaternion::normalize(q) : Quaternion::identity();
}

} // namespace

// Gives the part's world size with the scalers' present effect taken out, so that a robot saved in
// a transformed state keeps its sizes. Each scaler above the part may report a factor for its
// moving part, and that factor is divided out: local scale 2 under a moving part at 0.5 is 1 in
// the world, and 1 / 0.5 gives 2. Only x is read, so parts are taken to be scaled evenly.
float CustomKranixManager::restScale(const Transform& part) {
    float factors = 1.0f;
    std::vector<const Transform*> crushed; // moving parts at a factor that cannot be divided out
    for (const Transform* above = part.parent(); above; above = above->parent()) {
        const auto* scaler = above->getComponent<TransformationJointScaler>();
        const std::optional<float> factor = scaler ? scaler->movingPartFactor() : std::nullopt;
        if (!factor)
            continue;
        // Dividing by a factor at or near zero would give a huge or undefined size, so such a
        // moving part is remembered and left out of the product instead.
        if (*factor > MIN_SCALER_FACTOR)
            factors *= *factor;
        else
            crushed.push_back(scaler->movingPart.get());
    }
    if (crushed.empty())
        return part.lossyScale().x / factors;
    // The size up the chain with each crushed moving part at its rest scale.
    float scale = 1.0f;
    // With the moving part at 0, the part's world scale would be 0 and its size lost; multiplying
    // the local scales without that moving part still gives 2. Factors big enough to divide by are
    // still contained in the product, hence the division at the end.
    for (const Transform* t = &part; t; t = t->parent())
        if (std::find(crushed.begin(), crushed.end(), t) == crushed.end())
            scale *= t->localScale().x;
    return scale / factors;
}

// Records the parts docked directly in one space and, through each part's own docking spaces,
// everything beyond them. A child without a robot part component is skipped together with whatever
// hangs below it.
PartRecords CustomKranixManager::getChildren(const Transform& dockingSpace) {
    PartRecords records;
    for (size_t i = 0; i < dockingSpace.childCount(); ++i) {
        const Transform& child = dockingSpace.child(i);
        CustomKranixComponent* part = child.getComponent<CustomKranixComponent>();
        if (!part)
            continue;
        auto record = std::make_shared<CustomKranixComponentRecord>();
        record->prefabIndex = part->prefabIndex;
        // Position and angles are relative to the docking space, but the scale is a world size.
        // createChild relies on this mix when it places the part.
        record->setPos(child.localPosition());
        record->setEulerAngles(child.localEulerAngles());
        record->setScale(restScale(child));
        recordValues(*part, *record);
        // An empty space handle still adds an empty list, because lists are matched to spaces by
        // position. With spaces 0 and 2 set and 1 empty, leaving it out would bring the parts of
        // space 2 back on space 1.
        for (const Handle<Transform>& space : part->dockingSpaces)
            record->addChildren(space ? getChildren(*space) : PartRecords{});
        records.push_back(std::move(record));
    }
    return records;
}

std::shared_ptr<CustomKranixRecord> CustomKranixManager::createCustomKranixRecord(CustomKranix& robot) {
    auto record = std::make_shared<CustomKranixRecord>();
    record->prefabIndex = robot.prefabIndex;
    const Transform& root = robot.transform();
    record->setPos(root.position());
    record->setQuaternion(root.rotation());
    record->setInitHealth(robot.initHealth());
    record->setPrice(robot.price());
    record->setMainBodyMass(robot.mainBodyMass());
    const Vector3 target = robot.getDamageTargetPos();
    record->setDamageTargetPos(target.x, target.y, target.z);
    record->setEasyModeMotionSpeed(robot.easyModeMotionSpeed);
    record->setEasyModeAI(robot.easyModeAI);
    record->camUp = robot.camUp;
    record->camBack = robot.camBack;
    record->balancingSpeedVal = robot.balancingSpeedVal;
    record->directionSpeedVal = robot.directionSpeedVal;
    record->shouldLoseBalancingDueToHeight = robot.shouldLoseBalancingDueToHeight;
    record->turnSpeed = robot.turnSpeed;
    record->heightOffset = robot.heightOffset;
    record->totalMass = robot.computeAndGetTotalMass();
    record->description = robot.description;
    record->sidewaysStabilityForceLevel = robot.sidewaysStabilityForceLevel;
    // The robot's own entries: the record shares its AI program and sounds until written out.
    record->aiFunctions = robot.aiFunctions;
    record->transformSounds1 = robot.transformSounds1;
    record->detransformSounds1 = robot.detransformSounds1;
    record->transformSounds2 = robot.transformSounds2;
    record->detransformSounds2 = robot.detransformSounds2;
    record->transformSounds3 = robot.transformSounds3;
    record->detransformSounds3 = robot.detransformSounds3;
    record->transformSounds4 = robot.transformSounds4;
    record->detransformSounds4 = robot.detransformSounds4;
    record->transformSounds5 = robot.transformSounds5;
    record->detransformSounds5 = robot.detransformSounds5;
    record->setRecordKeyBindings(robot);
    // The key is the docking space's index, by which createCustomKranix finds the space again. A
    // space without parts gets its key with an empty list.
    for (size_t k = 0; k < robot.dockingSpaces.size(); ++k) {
        const Transform* space = robot.dockingSpaces[k].get();
        record->children.add(static_cast<int32_t>(k), space ? getChildren(*space) : PartRecords{});
    }
    return record;
}

// Returns null when the base cannot be built, while a missing part or docking space costs only
// that branch and a warning. The parts are built before customKranixInit because it takes over the
// finished list, and the key bindings are restored before it too.
GameObject* CustomKranixManager::createCustomKranix(const std::shared_ptr<CustomKranixRecord>& record) {
    if (!record) {
        Log::warning("No robot record to build");
        return nullptr;
    }
    GameObject* base = PrefabsManager::createItem(record->prefabIndex, record->getPos(), rotationOf(*record));
    if (!base) {
        Log::warning("Robot base {} has no template: robot not built", record->prefabIndex);
        return nullptr;
    }
    auto* robot = base->getComponent<CustomKranix>();
    if (!robot) {
        Log::warning("Template {} is no robot base: robot not built", record->prefabIndex);
        Object::destroy(*base);
        return nullptr;
    }
    CustomKranix::ComponentList parts;
    for (const auto& [key, records] : record->children) {
        // The keys come from the record and may not fit the template's docking spaces. An empty
        // list under such a key loses nothing, so it brings no warning.
        if (Transform* space = dockingSpaceAt(robot->dockingSpaces, key))
            createChildren(*space, records, parts, *robot);
        else if (!records.empty())
            Log::warning("Robot base {} has no docking space {}: its parts are left out", record->prefabIndex,
                         key);
    }
    record->setKranixKeyBindings(*robot);
    // A long positional call whose order must match customKranixInit's parameters; the sounds
    // alternate transform and detransform for each of the five slots. parts is moved from and must
    // not be used afterwards.
    robot->customKranixInit(
        record->getPrice(), record->balancingSpeedVal, record->directionSpeedVal,
        record->shouldLoseBalancingDueToHeight, record->description.value_or(std::string()),
        record->sidewaysStabilityForceLevel, record->getEasyModeMotionSpeed(), record->getInitHealth(),
        record->getMainBodyMass(), record->camUp, record->camBack, record->turnSpeed, record->heightOffset,
        record->totalMass, record->getEasyModeAI(), record->aiFunctions, record->transformSounds1,
        record->detransformSounds1, record->transformSounds2, record->detransformSounds2,
        record->transformSounds3, record->detransformSounds3, record->transformSounds4,
        record->detransformSounds4, record->transformSounds5, record->detransformSounds5, std::move(parts));
    // Kept on the robot so that saving it again records the same base. The damage target is set
    // after the init, so the recorded point is the one that stands.
    robot->prefabIndex = record->prefabIndex;
    robot->setDamageTargetPos(record->getDamageTargetPos());
    return base;
}

void CustomKranixManager::createChildren(Transform& parent, const PartRecords& records,
                                         CustomKranix::ComponentList& parts, CustomKranix& robot) {
    for (const std::shared_ptr<CustomKranixComponentRecord>& record : records)
        if (record)
            createChild(parent, *record, parts, robot);
}

// Creates one part, gives it its values and then does the same for the parts docked on it, so the
// list holds each part ahead of those it carries. If the part cannot be made, its whole branch is
// left out while its siblings go on.
void CustomKranixManager::createChild(Transform& parent, const CustomKranixComponentRecord& record,
                                      CustomKranix::ComponentList& parts, CustomKranix& robot) {
    // Born where it will stay rather than at the origin: a robot's hundreds of colliders would
    // otherwise all pile up in one spot in the physics world until the next step sorts them.
    const Vector3 position = parent.transformPoint(record.getPos());
    // The parent's rotation stands on the left, so the recorded angles turn the part within the
    // docking space's own axes.
    const Quaternion rotation = parent.rotation() * Quaternion::euler(record.getEulerAngles());
    GameObject* object = PrefabsManager::createItem(record.prefabIndex, position, rotation, record.scale);
    if (!object) {
        Log::warning("Robot part {} has no template: left out with the parts docked on it",
                     record.prefabIndex);
        return;
    }
    auto* part = object->getComponent<CustomKranixComponent>();
    if (!part) {
        Log::warning("Template {} is no robot part: left out with the parts docked on it",
                     record.prefabIndex);
        Object::destroy(*object);
        return;
    }
    // Keeping the world scale: the transforms above do not change the part's size. The local
    // pose is then set exactly as the record holds it.
    Transform& placed = object->transform();
    // The record's scale is a world size: 2 under a parent of scale 2 has to become a local scale
    // of 1. With false it would be taken as local, and the part would end up at 4.
    placed.setParent(&parent, true);
    placed.setLocalPosition(record.getPos());
    placed.setLocalEulerAngles(record.getEulerAngles());
    // getChildren reads this index when the robot is saved again.
    part->prefabIndex = record.prefabIndex;
    parts.emplace_back(*part);
    giveValues(*part, record, robot);
    // The part must already be posed and docked here, because the world positions of its children
    // are worked out from its docking spaces.
    for (size_t i = 0; i < record.children.size(); ++i) {
        Transform* space = dockingSpaceAt(part->dockingSpaces, i);
        if (space)
            createChildren(*space, record.children[i], parts, robot);
        else if (!record.children[i].empty())
            Log::warning("Robot part {} has no docking space {}: its parts are left out", record.prefabIndex,
                         i);
    }
}

} // namespace kx
