#include "RobotFileFixtures.h"

#include "foundation/catalogue/PrefabIndex.h"
#include "foundation/catalogue/PrefabsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Transform.h"
#include "robots/core/CustomKranix.h"
#include "robots/files/CustomKranixRecordValidator.h"
#include "robots/files/RobotPartCatalogue.h"
#include "robots/parts/CustomKranixBodyComponent.h"

#include "tests/robots/core/RobotTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace kx {
namespace {

using namespace fixtures;
using Validator = CustomKranixRecordValidator;

// A robot with the hooks of its battle behaviour as no-ops: only its docking spaces are read.
using DockingRobot = test::IdleRobot<CustomKranix>;

// Rows of a base and a block that the other robot file tests leave without templates.
constexpr int32_t BOX_BASE = PrefabIndex::KRANIX_BASE2;
constexpr int32_t SMALL_BLOCK = PrefabIndex::BLOCKS1_BLOCK2;
constexpr int32_t UNBUILT_WEAPON = PrefabIndex::WEAPONS_CUSTOM_KRANIX_PLASMA_GUN1_BLUE;
constexpr int BASE_SPACES = 3;
constexpr int BLOCK_SPACES = 1;

PartPtr block(int dockingSpaces) {
    PartPtr p = part(SMALL_BLOCK, dockingSpaces);
    p->setCollisionEnabled(true);
    return p;
}

std::string pathOf(int32_t row) {
    const auto rows = PrefabsManager::catalogueRows();
    const auto it = std::ranges::find(rows, row, &PrefabsManager::Row::index);
    return it == rows.end() ? std::string() : std::string(it->path);
}

// The base and block rows get templates of their own under the rows' real paths, with fewer
// docking spaces than the cap the catalogue falls back on.
class TemplateDockingSpaces : public testing::Test {
protected:
    void SetUp() override {
        Resources::registerTemplate(pathOf(BOX_BASE), [](GameObject& root) {
            auto& robot = root.addComponent<DockingRobot>();
            for (int i = 0; i < BASE_SPACES; ++i)
                robot.dockingSpaces.emplace_back(GameObject::create("DockingSpace", root).transform());
        });
        Resources::registerTemplate(pathOf(SMALL_BLOCK), [](GameObject& root) {
            root.addComponent<CustomKranixBodyComponent>().dockingSpaces.emplace_back(root.transform());
        });
    }
    // Later tests of the process find these rows without a part or robot, as before.
    void TearDown() override {
        for (int32_t row : {BOX_BASE, SMALL_BLOCK})
            Resources::registerTemplate(pathOf(row), [](GameObject&) {});
    }

    const RobotPartCatalogue& catalogue = RobotPartCatalogue::standard();
    Engine engine;
};

TEST_F(TemplateDockingSpaces, TheCatalogueCountsThemOnEachRowsTemplate) {
    struct Case {
        int32_t row;
        std::optional<int> spaces;
    };
    const Case cases[] = {
        {.row = BOX_BASE, .spaces = BASE_SPACES},
        {.row = SMALL_BLOCK, .spaces = BLOCK_SPACES},
        {.row = UNBUILT_WEAPON, .spaces = std::nullopt},
    };
    for (const Case& c : cases) {
        const auto info = catalogue.find(c.row);
        ASSERT_TRUE(info) << c.row;
        EXPECT_EQ(info->dockingSpaces, c.spaces) << c.row;
    }
}

TEST_F(TemplateDockingSpaces, ATemplateWithoutItsRobotOrPartLeavesThemUnknown) {
    Resources::registerTemplate(pathOf(BOX_BASE), [](GameObject&) {});
    EXPECT_EQ(catalogue.find(BOX_BASE)->dockingSpaces, std::nullopt);
}

// Beyond the template's docking spaces, though well within the cap, parts are left out: the
// builder would index past the base's or part's real list.
TEST_F(TemplateDockingSpaces, TheValidatorLeavesOutWhatLiesBeyondThem) {
    struct Case {
        const char* what;
        int32_t key;
        int blockLists;
        bool keyKept;
        size_t listsKept = 0;
    };
    const Case cases[] = {
        {.what = "the last docking spaces",
         .key = BASE_SPACES - 1,
         .blockLists = BLOCK_SPACES,
         .keyKept = true,
         .listsKept = BLOCK_SPACES},
        {.what = "a key past the base's last",
         .key = BASE_SPACES,
         .blockLists = BLOCK_SPACES,
         .keyKept = false},
        {.what = "an inner list past the block's last",
         .key = 0,
         .blockLists = BLOCK_SPACES + 1,
         .keyKept = true,
         .listsKept = BLOCK_SPACES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto robot = plainRobot();
        robot->setPrefabIndex(BOX_BASE);
        const PartPtr docked = block(c.blockLists);
        docked->children.back() = {block(0)};
        robot->children.set(c.key, {docked});
        const Validator::Result result = Validator(catalogue).validate(robot);
        ASSERT_TRUE(result.ok()) << result.reason;
        ASSERT_EQ(robot->children.contains(c.key), c.keyKept);
        EXPECT_EQ(result.mended.empty(), c.keyKept && c.listsKept == static_cast<size_t>(c.blockLists));
        if (c.keyKept) {
            EXPECT_EQ(robot->children.find(c.key)->front()->children.size(), c.listsKept);
        }
    }
}

// A record read where no engine runs (a tool that only reads files) cannot build templates.
TEST(TemplateDockingSpacesWithoutAnEngine, AreUnknown) {
    EXPECT_EQ(RobotPartCatalogue::standard().find(BOX_BASE)->dockingSpaces, std::nullopt);
}

} // namespace
} // namespace kx
