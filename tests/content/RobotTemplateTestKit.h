#pragma once

#include "content/Content.h"
#include "content/templates/robots/RobotPartKit.h"
#include "foundation/catalogue/PrefabsManager.h"
#include "foundation/core/Layers.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "robots/parts/CustomKranixComponent.h"
#include "robots/parts/CustomKranixSnapper.h"
#include "units/core/Bot.h"
#include "units/core/TeamColourSetter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kx::test {

// What the walking tests of the robot part families check alike: every catalogue row of a family's
// folders has a template, each part's lists name its own objects, its snap surfaces and ghost are
// what the editor expects.
namespace template_kit {

constexpr std::string_view PREVIEW = robot_part_kit::PREVIEW_SUFFIX;
constexpr float STEP = 0.02f;

// The catalogue rows under any of the folders, chosen by folder alone so that a row the family's
// tables misread still shows up.
inline std::vector<PrefabsManager::Row> rowsUnder(std::initializer_list<std::string_view> folders) {
    std::vector<PrefabsManager::Row> rows;
    for (const PrefabsManager::Row& row : PrefabsManager::catalogueRows())
        if (std::ranges::any_of(folders,
                                [&row](std::string_view folder) { return row.path.starts_with(folder); }))
            rows.push_back(row);
    return rows;
}

inline bool within(const Transform& t, const GameObject& root) {
    for (const Transform* at = &t; at != nullptr; at = at->parent())
        if (&at->gameObject() == &root)
            return true;
    return false;
}

template <typename T>
bool holds(const std::vector<Handle<T>>& list, const T* target) {
    return std::ranges::any_of(list, [target](const Handle<T>& entry) { return entry.get() == target; });
}

// The lists name objects of the template: a copy must name its own objects, or the editor would
// highlight and hide the template instead.
template <typename T>
void expectAllWithin(const std::vector<Handle<T>>& list, const GameObject& root, const char* what) {
    EXPECT_FALSE(list.empty()) << what;
    for (const Handle<T>& entry : list) {
        ASSERT_TRUE(entry) << what;
        EXPECT_TRUE(within(entry->transform(), root)) << what << " outside the part";
    }
}

// The template's one part component, on its root; null (the failure told) when it has not one.
inline const CustomKranixComponent* thePart(const GameObject& root) {
    EXPECT_EQ(root.transform().localScale(), Vector3::one()) << "parts are built at unit scale";
    const auto parts = root.getComponentsInChildren<CustomKranixComponent>(true);
    EXPECT_EQ(parts.size(), 1u) << "one part component per part";
    if (parts.size() != 1)
        return nullptr;
    EXPECT_EQ(&parts.front()->gameObject(), &root);
    return parts.front();
}

// Every snap surface lies in the part on the snap layer, is solid for the placement ray and snaps
// onto one of the part's docking spaces. Parts without a flat face have none.
inline void expectSnappers(const CustomKranixComponent& part, const GameObject& root) {
    for (const Handle<GameObject>& snapper : part.snappers) {
        ASSERT_TRUE(snapper);
        EXPECT_TRUE(within(snapper->transform(), root));
        EXPECT_EQ(snapper->layer(), robot_part_kit::SNAP_LAYER);
        const auto* marker = snapper->getComponent<CustomKranixSnapper>();
        ASSERT_NE(marker, nullptr);
        EXPECT_TRUE(holds(part.dockingSpaces, marker->dockingSpace.get())) << "snaps onto no docking space";
        const Collider* surface = snapper->getComponent<Collider>();
        ASSERT_NE(surface, nullptr);
        EXPECT_FALSE(surface->isTrigger()) << "the placement ray skips triggers";
    }
}

// The snap markers on the part's surfaces; expectSnappers tells of a surface without one.
inline std::vector<const CustomKranixSnapper*> snapMarkers(const CustomKranixComponent& part) {
    std::vector<const CustomKranixSnapper*> markers;
    for (const Handle<GameObject>& snapper : part.snappers)
        if (const auto* marker = snapper ? snapper->getComponent<CustomKranixSnapper>() : nullptr)
            markers.push_back(marker);
    return markers;
}

// For parts that are their own docking space: each surface is flat in its x-y plane and faces out
// of the part from its origin.
inline void expectSnappersFaceOut(const CustomKranixComponent& part, const GameObject& root) {
    for (const Handle<GameObject>& snapper : part.snappers) {
        ASSERT_TRUE(snapper);
        const Vector3 out = snapper->transform().position() - root.transform().position();
        EXPECT_GT(Vector3::dot(out, snapper->transform().forward()), 0.0f) << "faces into the part";
    }
}

// What every part shows the editor and the battle: its docking spaces, meshes and solid colliders
// are its own, its snap surfaces are well formed, and it has a delete marker.
inline void expectPartPieces(const CustomKranixComponent& part, const GameObject& root) {
    expectAllWithin(part.dockingSpaces, root, "docking spaces");
    expectAllWithin(part.meshes, root, "meshes");
    expectAllWithin(part.colliders, root, "colliders");
    for (const Handle<Collider>& collider : part.colliders) {
        EXPECT_EQ(collider->gameObject().layer(), Layers::UNIT_PARTS);
        EXPECT_FALSE(collider->isTrigger());
    }
    expectSnappers(part, root);
    EXPECT_TRUE(part.deleteMarker);
}

// The robot's team gives the part its colours: the template carries all four.
inline void expectTeamColours(const Handle<TeamColourSetter>& setter) {
    ASSERT_TRUE(setter);
    EXPECT_TRUE(setter->red && setter->blue && setter->gold && setter->green);
}

// ... and some of the part's meshes wear them.
inline void expectTeamColouredMeshes(const Handle<TeamColourSetter>& setter) {
    expectTeamColours(setter);
    if (setter) {
        EXPECT_FALSE(setter->meshes.empty()) << "nothing wears the team's colours";
    }
}

// The ghost shows the shape and nothing else: it must not catch the placement ray, be a part, fall
// or act.
inline void expectWellFormedPreview(const GameObject& root) {
    EXPECT_FALSE(root.getComponentsInChildren<MeshRenderer>(true).empty());
    EXPECT_TRUE(root.getComponentsInChildren<Collider>(true).empty());
    EXPECT_EQ(root.getComponentInChildren<CustomKranixComponent>(true), nullptr);
    EXPECT_TRUE(root.getComponentsInChildren<Rigidbody>(true).empty());
    EXPECT_EQ(root.getComponentInChildren<Animator>(true), nullptr);
}

// Loads each row's template: a ghost row is checked as every ghost is, a part row by
// checkPart(row, root).
template <typename CheckPart>
void expectEveryRowWellFormed(const std::vector<PrefabsManager::Row>& rows, CheckPart checkPart) {
    for (const PrefabsManager::Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.index) + " " + std::string(row.path));
        const GameObject* root = Resources::load(row.path);
        if (root == nullptr) {
            ADD_FAILURE() << "no template";
            continue;
        }
        if (row.path.ends_with(PREVIEW))
            expectWellFormedPreview(*root);
        else
            checkPart(row, *root);
    }
}

// The game's content registered afresh for each test.
class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Bot::clearRepo();
        registerContent();
    }

    // A live copy of a catalogue template under parent, one frame on.
    GameObject& instance(std::string_view path, Transform& parent) {
        const GameObject* original = Resources::load(path);
        EXPECT_NE(original, nullptr) << path;
        GameObject& copy = Object::instantiate(*original, parent);
        engine.runFrame(STEP);
        return copy;
    }

    Engine engine;
};

} // namespace template_kit
} // namespace kx::test
