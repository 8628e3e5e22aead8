/*
 * Checks the prefab catalogue and the copies made from it. Two plain tests read only the static
 * tables; the others register small templates through registerProbe, fetch them with getPrefab and
 * copy them with createItem while an Engine is alive. The templates report back through two
 * file-wide variables, builds and failNextAwake, and through the ScaleProbe they carry. Because
 * PrefabsManager keeps its templates between calls, a test that counts builds has to reset the
 * cache and the counter before its first fetch.
 */
#include "foundation/catalogue/PrefabsManager.h"
#include "foundation/catalogue/PrefabIndex.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kx {
namespace {

// Catalogue rows whose templates these tests stand in for; nothing else registers them here.
constexpr int kTurtle = PrefabIndex::TURTLE;                    // counts its builds
constexpr int kBlock = PrefabIndex::BLOCKS1_BLOCK1;             // a robot part, scaled by the tests
constexpr int kFragile = PrefabIndex::BLOCKS1_BLOCK1_HIGHLIGHT; // its copies fail while failNextAwake is set
constexpr int kUnbuilt = PrefabIndex::ZOMBIE;                   // a row whose path names nothing
constexpr int kDroppedRow = PrefabIndex::B_DROID;               // built anew by each engine

// Goes up when a registered template is built, not when it is copied, so it tells a kept template
// from a reloaded one.
int builds = 0;
// One-shot switch: the next ScaleProbe to wake sets it back to false and throws.
bool failNextAwake = false;

// Records the size a copy is born with, as a part's own start-up code would see it.
class ScaleProbe : public Component {
public:
    // Taken inside awake, so it shows whether the scale was in place before start-up code ran; a
    // scale set after the copy was made would leave the old value here.
    Vector3 scaleAtAwake;
    void awake() override {
        scaleAtAwake = transform().localScale();
        if (failNextAwake) {
            // Cleared before the throw, so one copy fails and the following copy of the same
            // template succeeds.
            failNextAwake = false;
            throw std::runtime_error("copy failed");
        }
    }
};

// The tables are built first because the names are read from them; at throws for an index without
// a row, which fails the calling test.
std::string pathOf(int index) {
    PrefabsManager::buildTables();
    return PrefabsManager::prefabNames().at(index);
}

void registerProbe(int index) {
    Resources::registerTemplate(pathOf(index), [](GameObject& root) {
        ++builds;
        // A pose away from the origin lets a test tell a copy placed at the requested pose from
        // one that kept the template's own.
        root.transform().setLocalPosition({5, 5, 5});
        root.transform().setLocalRotation(Quaternion::euler(10, 20, 30));
        root.addComponent<ScaleProbe>();
    });
}

class PrefabsManagerTest : public ::testing::Test {
protected:
    // The engine member already exists when this runs, since members are built with the fixture
    // object. Clearing the cache and both variables gives each test a first load and a count from
    // zero.
    void SetUp() override {
        PrefabsManager::resetCacheForTests();
        builds = 0;
        failNextAwake = false;
        for (int index : {kTurtle, kBlock, kFragile})
            registerProbe(index);
    }

    Engine engine;
};

TEST(PrefabCatalogueTest, HoldsEveryRowOnceWithinItsRanges) {
    PrefabsManager::buildTables();
    const auto& names = PrefabsManager::prefabNames();
    ASSERT_EQ(PrefabsManager::catalogueRows().size(), 1314u);
    // The list of rows and the map keyed by index have the same size, so no index occurs twice: a
    // repeated one would collapse into a single map entry.
    ASSERT_EQ(names.size(), 1314u);
    for (const auto& row : PrefabsManager::catalogueRows())
        EXPECT_EQ(names.at(row.index), row.path);

    struct Range {
        int first, last;
        size_t rows;
    };
    size_t inRanges = 0;
    // The second range spans 1110 indices but holds 1109 rows, because 997 is left out. The counts
    // add up to 41 + 1109 + 162 + 2 = 1314, the full size, so no row lies outside the ranges.
    for (const Range& r : {Range{0, 40, 41}, {200, 1309, 1109}, {10000, 10161, 162}, {20000, 20001, 2}}) {
        // lower_bound and upper_bound together take in both ends, so a row at first or at last is
        // counted.
        const size_t n = std::distance(names.lower_bound(r.first), names.upper_bound(r.last));
        EXPECT_EQ(n, r.rows) << r.first << " to " << r.last;
        inRanges += n;
    }
    EXPECT_EQ(inRanges, names.size());
    EXPECT_FALSE(names.contains(997));
}

TEST(PrefabCatalogueTest, RowsNameTheirTemplatesByFullPath) {
    const std::vector<std::pair<int, std::string>> rows = {
        {0, "Units/WW2BritishRifleman"},
        {14, "Units/B-Droid"},
        {35, "Units/CustomKranixUnpacker"},
        {40, "Units/Luminos_Highlight"},
        {200, "CustomKranixComponents/Blocks/Blocks1/Block1"},
        {239, "CustomKranixComponents/Blocks/Blocks1/Block5Highlight"},
        {203, "CustomKranixComponents/Weapons/CustomKranixPlasmaGun1Highlight"},
        {303, "CustomKranixComponents/Legs/Leg6OldStillUsedDontDelete"},
        {304, "CustomKranixComponents/Legs/Leg6Highlight"},
        {338, "CustomKranixComponents/Blocks/Blocks3/Block2B_B"},
        {836, "CustomKranixComponents/Transformation Joints/HingePhysical"},
        {996, "CustomKranixComponents/Blocks/Blocks1/Col1/Block6"},
        {998, "CustomKranixComponents/Blocks/Blocks1/Col2/Block1"},
        {1309, "CustomKranixComponents/Weapons/MaceHighlight"},
        {10000, "Objects/Cover1"},
        {10133, "Objects/Misc/DestinationArea"},
        {10135, "Objects/Blocks/Blocks1/Block9Highlight"},
        {10161, "Objects/MapGems/MapGemHighlight"},
        {20000, "Objects/BuildingPrefabUnpacker"},
        {20001, "Objects/BuildingPrefabHighlight"},
    };
    for (const auto& [index, path] : rows)
        EXPECT_EQ(pathOf(index), path) << index;
}

TEST_F(PrefabsManagerTest, IndexWithoutRowGivesNoneAndIsReportedOnce) {
    // These sit just past the ends of the ranges, or in the gap at 997, where a range test that is
    // off by one would find a row.
    const std::vector<int> unknown = {41, 997, 20002, 199, 1310, 9999, 10162, -1};
    LogCapture log;
    for (int pass = 0; pass < 2; ++pass) {
        for (int index : unknown) {
            EXPECT_EQ(PrefabsManager::getPrefab(index), nullptr) << index;
            EXPECT_EQ(PrefabsManager::createItem(index, Vector3::zero(), Quaternion::identity()), nullptr);
            EXPECT_EQ(PrefabsManager::createItem(index, Vector3::zero(), Quaternion::identity(), 2.0f),
                      nullptr);
        }
    }
    EXPECT_EQ(engine.scene().rootCount(), 0u);
    // Each index is asked for six times, three calls in each of two passes, yet eight indices
    // leave only eight warnings.
    EXPECT_EQ(log.count(LogLevel::Warning), static_cast<int>(unknown.size()));
    EXPECT_TRUE(log.contains("997"));
}

TEST_F(PrefabsManagerTest, RowWhosePathNamesNothingGivesNoneAndIsReportedOnce) {
    LogCapture log;
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(PrefabsManager::getPrefab(kUnbuilt), nullptr);
        EXPECT_EQ(PrefabsManager::createItem(kUnbuilt, Vector3::zero(), Quaternion::identity()), nullptr);
        EXPECT_EQ(PrefabsManager::createItem(kUnbuilt, Vector3::zero(), Quaternion::identity(), 2.0f),
                  nullptr);
    }
    // A null template is refused without a message: the warning count below stays at the 1 left by
    // kUnbuilt.
    EXPECT_EQ(PrefabsManager::createItem(nullptr, Vector3::zero(), Quaternion::identity()), nullptr);
    EXPECT_EQ(PrefabsManager::createItem(nullptr, Vector3::zero(), Quaternion::identity(), 2.0f), nullptr);
    EXPECT_EQ(engine.scene().rootCount(), 0u);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.contains("Units/Zombie"));
}

TEST_F(PrefabsManagerTest, TemplateIsLoadedOnceAndKept) {
    GameObject* prefab = PrefabsManager::getPrefab(kTurtle);
    ASSERT_NE(prefab, nullptr);
    EXPECT_EQ(PrefabsManager::getPrefab(kTurtle), prefab);
    EXPECT_FALSE(prefab->isLive());

    // The tag is changed on the fetched template itself, so a copy that carries it was made from
    // that kept object and not from a new build.
    prefab->setTag("Changed");
    GameObject* a = PrefabsManager::createItem(kTurtle, Vector3::zero(), Quaternion::identity());
    GameObject* b = PrefabsManager::createItem(kTurtle, Vector3::zero(), Quaternion::identity(), 2.0f);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_NE(a, prefab);
    EXPECT_EQ(a->tag(), "Changed");
    EXPECT_EQ(builds, 1);
}

// Does without the fixture, whose engine would live through the whole test body, because here two
// engines must follow one another. The cache is not reset between them, so the manager has to
// notice that its kept template went with the first engine and load it again. One build for each
// engine makes 2, and the final createItem adds none.
TEST(PrefabsManagerEngineTest, TemplateDroppedWithItsEngineIsLoadedByTheNext) {
    PrefabsManager::resetCacheForTests();
    builds = 0;
    registerProbe(kDroppedRow);
    {
        Engine first;
        ASSERT_NE(PrefabsManager::getPrefab(kDroppedRow), nullptr);
    }
    Engine second;
    GameObject* prefab = PrefabsManager::getPrefab(kDroppedRow);
    ASSERT_NE(prefab, nullptr);
    EXPECT_NE(prefab->getComponent<ScaleProbe>(), nullptr);
    EXPECT_NE(PrefabsManager::createItem(kDroppedRow, Vector3::zero(), Quaternion::identity()), nullptr);
    EXPECT_EQ(builds, 2);
}

// The factor multiplies each axis of the template's own scale: {1, 2, 1} by 0.5 gives {0.5, 1,
// 0.5}. The probe must have seen that size in awake, and the template must still read {1, 2, 1}
// afterwards.
TEST_F(PrefabsManagerTest, ScaledCopyIsBornScaledAndTemplateKeepsItsScale) {
    struct Case {
        Vector3 templateScale;
        float factor;
        Vector3 copyScale;
    };
    const Case cases[] = {
        {{1, 1, 1}, 2.0f, {2, 2, 2}},
        {{1, 2, 1}, 2.0f, {2, 4, 2}},
        {{1, 2, 1}, 0.5f, {0.5f, 1, 0.5f}},
    };
    GameObject* prefab = PrefabsManager::getPrefab(kBlock);
    ASSERT_NE(prefab, nullptr);
    for (const Case& c : cases) {
        // Written to the kept template, so the copy by index and the copy by pointer start from
        // the same scale.
        prefab->transform().setLocalScale(c.templateScale);
        GameObject* byIndex =
            PrefabsManager::createItem(kBlock, Vector3::zero(), Quaternion::identity(), c.factor);
        GameObject* byTemplate =
            PrefabsManager::createItem(prefab, Vector3::zero(), Quaternion::identity(), c.factor);
        for (GameObject* copy : {byIndex, byTemplate}) {
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->transform().localScale(), c.copyScale);
            EXPECT_EQ(copy->getComponent<ScaleProbe>()->scaleAtAwake, c.copyScale);
        }
        EXPECT_EQ(prefab->transform().localScale(), c.templateScale);
    }
}

// The copy throws from awake while it is being made at factor 2. The template must then still read
// {1, 2, 1} and not {2, 4, 2}, and a plain copy made next must have {1, 2, 1} as well.
TEST_F(PrefabsManagerTest, FailedScaledCopyStillRestoresTheTemplateScale) {
    GameObject* prefab = PrefabsManager::getPrefab(kFragile);
    ASSERT_NE(prefab, nullptr);
    prefab->transform().setLocalScale({1, 2, 1});

    failNextAwake = true;
    EXPECT_THROW(PrefabsManager::createItem(kFragile, Vector3::zero(), Quaternion::identity(), 2.0f),
                 std::runtime_error);
    EXPECT_EQ(prefab->transform().localScale(), Vector3(1, 2, 1));

    GameObject* next = PrefabsManager::createItem(kFragile, Vector3::zero(), Quaternion::identity());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->transform().localScale(), Vector3(1, 2, 1));
}

TEST_F(PrefabsManagerTest, CopyIsPlacedAtTheGivenPoseWithoutParent) {
    const Vector3 position(1, 2, 3);
    const Quaternion rotation = Quaternion::euler(0, 90, 45);
    // An unrelated live object, named like the first part of catalogue paths such as Units/Zombie
    // and standing off the origin. A copy hung under it would have a parent and would be missing
    // from the root count.
    GameObject& other = GameObject::create("Units");
    other.transform().setLocalPosition({7, 0, 0});
    GameObject* prefab = PrefabsManager::getPrefab(kTurtle);
    ASSERT_NE(prefab, nullptr);

    const std::vector<std::pair<const char*, std::function<GameObject*()>>> forms = {
        {"index", [&] { return PrefabsManager::createItem(kTurtle, position, rotation); }},
        {"template", [&] { return PrefabsManager::createItem(prefab, position, rotation); }},
        {"scaled index", [&] { return PrefabsManager::createItem(kTurtle, position, rotation, 3.0f); }},
        {"scaled template", [&] { return PrefabsManager::createItem(prefab, position, rotation, 3.0f); }},
    };
    for (const auto& [form, create] : forms) {
        GameObject* copy = create();
        ASSERT_NE(copy, nullptr) << form;
        EXPECT_TRUE(copy->isLive()) << form;
        EXPECT_EQ(copy->transform().parent(), nullptr) << form;
        EXPECT_EQ(copy->transform().position(), position) << form;
        EXPECT_EQ(copy->transform().rotation(), rotation) << form;
    }
    // One root for the object named Units and one for each of the four copies; the template itself
    // does not count as part of the scene.
    EXPECT_EQ(engine.scene().rootCount(), 1u + forms.size());
    EXPECT_EQ(prefab->transform().localPosition(), Vector3(5, 5, 5));
}

} // namespace
} // namespace kx
