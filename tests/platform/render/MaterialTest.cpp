/*
 * Checks who owns a material when renderers are copied or edited, how a renderer's bounds follow
 * its transform, and which values the render settings accept. Each test starts an Engine before it
 * creates objects, because the static calls such as GameObject::create and
 * RenderSettings::setAmbientLight take no engine argument. The material tests go from shared
 * assets to private copies, so the order of their calls matters: once material() has run, the
 * renderer no longer points at the asset it was given.
 */
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Volume.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(Materials, InstancesLeaveTheSharedAssetAlone) {
    Engine engine;
    const MaterialRef paint = Material::create("paint", Color::red());
    const MaterialRef trim = Material::create("trim", Color::white());
    GameObject& a = GameObject::create("a");
    MeshRenderer& ra = a.addComponent<MeshRenderer>();
    ra.setSharedMaterials({paint, trim});
    // Passing a component yields the matching component of the new copy, so rb can be compared
    // with ra directly.
    MeshRenderer& rb = Object::instantiate(ra, Vector3::zero(), Quaternion::identity());
    EXPECT_EQ(rb.sharedMaterial(), paint); // copies share the asset

    // The first material() call makes a private copy of element 0 and stores it back in the
    // renderer's slot. That is why sharedMaterial() returns the copy from here on, while paint
    // stays red for rb.
    ra.material()->setColor(Color::blue());
    EXPECT_EQ(paint->color(), Color::red());
    EXPECT_EQ(ra.material(), ra.sharedMaterial()); // the instance from now on
    EXPECT_NE(ra.material(), paint);
    EXPECT_EQ(ra.material(), ra.material());  // made once
    EXPECT_EQ(ra.sharedMaterials()[1], trim); // material() copies element 0 only
    EXPECT_EQ(rb.sharedMaterial()->color(), Color::red());

    // materials() copies the whole list, unlike material(). Writing to element 1 leaves trim
    // white, and element 0 has become an instance too, which its name shows.
    rb.materials()[1]->setColor(Color::black());
    EXPECT_EQ(trim->color(), Color::white());
    EXPECT_EQ(rb.sharedMaterials()[0]->name(), "paint (Instance)");

    // A set material is taken as the renderer's own, and a copy of the object starts from it.
    const MaterialRef mine = Material::create("mine", Color::green());
    ra.setMaterial(mine);
    EXPECT_EQ(ra.material(), mine);
    MeshRenderer& rc = Object::instantiate(ra, Vector3::zero(), Quaternion::identity());
    EXPECT_EQ(rc.sharedMaterial(), mine);
    EXPECT_NE(rc.material(), mine);
}

TEST(Materials, SkinnedRenderersKeepTheSameContract) {
    Engine engine;
    const MaterialRef skin = Material::create("skin", Color::grey());
    SkinnedMeshRenderer& r = GameObject::create("rig").addComponent<SkinnedMeshRenderer>();
    // With no material set there is nothing to copy, so the result is null and no default is made
    // up.
    EXPECT_EQ(r.material(), nullptr);
    r.setSharedMaterial(skin);
    r.material()->setColor(Color::red());
    EXPECT_EQ(skin->color(), Color::grey());
}

TEST(Renderers, BoundsFollowTheTransform) {
    Engine engine;
    GameObject& o = GameObject::create("o");
    o.transform().setPosition({1, 2, 3});
    o.transform().setLocalScale({2, 1, 1});
    o.transform().setEulerAngles({0, 90, 0});
    MeshRenderer& r = o.addComponent<MeshRenderer>();
    // Scale applies first: the size (1, 2, 4) becomes (2, 2, 4). The quarter turn about y then
    // swaps x and z to give (4, 2, 2). The offset (0, 1, 0) lies on the turning axis, so the
    // centre is (1, 2, 3) + (0, 1, 0) = (1, 3, 3).
    r.setShape(MeshShape::box({1, 2, 4}, {0, 1, 0}));
    const Bounds b = r.bounds();
    EXPECT_LT((b.center - Vector3(1, 3, 3)).magnitude(), 1e-4f);
    EXPECT_LT((b.size() - Vector3(4, 2, 2)).magnitude(), 1e-4f);
}

TEST(RenderSettings, PerEngineValuesAndBloomFromVolumes) {
    {
        // The inner scope destroys this engine before the next one is built, so a setting that
        // outlived its engine would show up below.
        Engine engine;
        RenderSettings::setAmbientLight(Color::red());
        // Sample counts drop to a supported step: 6 becomes 4, 64 stops at 8 and 0 is raised to 1.
        RenderSettings::setMsaaSampleCount(6);
        EXPECT_EQ(RenderSettings::msaaSampleCount(), 4);
        RenderSettings::setMsaaSampleCount(64);
        EXPECT_EQ(RenderSettings::msaaSampleCount(), 8);
        RenderSettings::setMsaaSampleCount(0);
        EXPECT_EQ(RenderSettings::msaaSampleCount(), 1);
        RenderSettings::setShadowDistance(-5);
        EXPECT_EQ(RenderSettings::shadowDistance(), 0.0f);
    }
    Engine engine;
    EXPECT_NE(RenderSettings::ambientLight(), Color::red());
    EXPECT_FALSE(RenderSettings::bloomEnabled());
    // A new Volume has bloom on by default. Either its own flag or an inactive game object is
    // enough to turn bloom off, so each is tried with the other left on.
    Volume& v = GameObject::create("post").addComponent<Volume>();
    EXPECT_TRUE(RenderSettings::bloomEnabled());
    v.setBloomEnabled(false);
    EXPECT_FALSE(RenderSettings::bloomEnabled());
    v.setBloomEnabled(true);
    v.gameObject().setActive(false);
    EXPECT_FALSE(RenderSettings::bloomEnabled());

    Light& sun = GameObject::create("sun").addComponent<Light>();
    sun.setIntensity(-1);
    EXPECT_EQ(sun.intensity(), 0.0f);
    EXPECT_EQ(sun.type(), LightType::Directional);
}

} // namespace
} // namespace kx
