/*
 * Checks how a camera maps between world, viewport and screen space, what its defaults are and
 * which camera counts as the main one. Each test constructs an Engine before it touches Screen or
 * makes a camera. The projection tests send a world point through the camera and bring it back as
 * a ray or a point, allowing for small float errors.
 */
#include "platform/render/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kx {
namespace {

// Measures to the endless line through the ray, so a point behind the origin can also give 0.
// Normalizing first makes dot(v, d) a true length along the line.
float distanceToRay(const Ray& ray, const Vector3& p) {
    const Vector3 d = ray.direction.normalized();
    const Vector3 v = p - ray.origin;
    return (v - d * Vector3::dot(v, d)).magnitude();
}

Camera& makeCamera(const Vector3& position, const Vector3& euler) {
    GameObject& o = GameObject::create("camera");
    o.transform().setPosition(position);
    o.transform().setEulerAngles(euler);
    return o.addComponent<Camera>();
}

TEST(Camera, DefaultsFollowTheScreen) {
    Engine engine;
    Camera& cam = makeCamera({}, {});
    EXPECT_FLOAT_EQ(cam.fieldOfView(), 60.0f);
    EXPECT_FLOAT_EQ(cam.nearClipPlane(), 0.3f);
    EXPECT_FLOAT_EQ(cam.farClipPlane(), 1000.0f);
    EXPECT_EQ(cam.pixelWidth(), 1280);
    EXPECT_EQ(cam.pixelHeight(), 720);
    EXPECT_FLOAT_EQ(cam.aspect(), 1280.0f / 720.0f);
    Screen::setResolution(800, 800);
    EXPECT_FLOAT_EQ(cam.aspect(), 1.0f);
    // An aspect set by hand wins over the screen, which is still square and would give 1.
    cam.setAspect(2.0f);
    EXPECT_FLOAT_EQ(cam.aspect(), 2.0f);
}

TEST(Camera, ScreenSizeIsPerEngine) {
    {
        // The inner scope ends this engine before the next one starts; its 640 must not carry
        // over.
        Engine engine;
        Screen::setResolution(640, 480);
    }
    Engine engine;
    EXPECT_EQ(Screen::width(), 1280);
}

// Points in front project to a viewport point whose ray passes back through them, from cameras
// turned and moved in several ways.
TEST(Camera, ViewportRoundTrips) {
    Engine engine;
    struct Case {
        Vector3 position;
        Vector3 euler;
        Vector3 point;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 2, 10}},       {{5, 1, -3}, {0, 90, 0}, {20, 0, -1}},
        {{0, 10, 0}, {60, 30, 0}, {3, 0, 8}},     {{-2, 3, 4}, {10, -45, 20}, {-9, 1, 12}},
        {{0, 0, 0}, {0, 180, 0}, {0.5f, -1, -4}},
    };
    for (const Case& c : cases) {
        Camera& cam = makeCamera(c.position, c.euler);
        const Vector3 v = cam.worldToViewportPoint(c.point);
        // z is the depth along forward in world units: 10 for the first case.
        EXPECT_NEAR(v.z, Vector3::dot(c.point - c.position, cam.transform().forward()), 1e-4f);
        EXPECT_LT(distanceToRay(cam.viewportPointToRay(v), c.point), 1e-3f);
        const Vector3 s = cam.worldToScreenPoint(c.point);
        EXPECT_LT(distanceToRay(cam.screenPointToRay(s), c.point), 1e-3f);
        // The ray checks hold at any depth along the ray; these two also need the depth kept in z.
        EXPECT_LT((cam.screenToWorldPoint(s) - c.point).magnitude(), 1e-3f);
        EXPECT_LT((cam.viewportToWorldPoint(v) - c.point).magnitude(), 1e-3f);
    }
}

TEST(Camera, CentreIsForwardAndAxesFollowTheTransform) {
    Engine engine;
    Camera& cam = makeCamera({1, 2, 3}, {20, 70, 0});
    // Half of 1280 x 720. The ray starts on the near plane, hence the 0.3 below.
    const Ray centre = cam.screenPointToRay(Vector3(640, 360, 0));
    EXPECT_LT((centre.direction - cam.transform().forward()).magnitude(), 1e-5f);
    EXPECT_NEAR(Vector3::dot(centre.origin - Vector3(1, 2, 3), cam.transform().forward()), 0.3f, 1e-4f);

    const Transform& t = cam.transform();
    const Vector3 ahead = t.position() + t.forward() * 10.0f;
    const Vector3 right = cam.worldToViewportPoint(ahead + t.right());
    const Vector3 up = cam.worldToViewportPoint(ahead + t.up());
    EXPECT_GT(right.x, 0.5f);
    EXPECT_NEAR(right.y, 0.5f, 1e-5f);
    EXPECT_GT(up.y, 0.5f);
    EXPECT_NEAR(up.x, 0.5f, 1e-5f);
    // The top edge of the view is half the vertical field of view up.
    const Vector3 top =
        cam.worldToViewportPoint(ahead + t.up() * (10.0f * std::tan(30.0f * 3.14159265f / 180)));
    // At depth 10 the offset is 10 * tan(30 degrees), about 5.77, which is half the view's height
    // at the default 60 degrees.
    EXPECT_NEAR(top.y, 1.0f, 1e-4f);
    EXPECT_LT(cam.worldToViewportPoint(t.position() - t.forward() * 5.0f).z, 0.0f);
}

TEST(Camera, MainPrefersTheTaggedEnabledCamera) {
    Engine engine;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& first = makeCamera({}, {});
    Camera& tagged = makeCamera({}, {});
    EXPECT_EQ(Camera::main(), &first);
    tagged.gameObject().setTag("MainCamera");
    EXPECT_EQ(Camera::main(), &tagged);
    tagged.setEnabled(false);
    EXPECT_EQ(Camera::main(), &first);
    first.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // Enabled again first, so that only its destruction can rule the tagged camera out.
    tagged.setEnabled(true);
    Object::destroy(tagged.gameObject());
    engine.runFrame(0.02f);
    EXPECT_EQ(Camera::main(), nullptr);
}

} // namespace
} // namespace kx
