/*
 * Renders small scenes of coloured boxes into images and checks single pixels, covering
 * visibility, colour, depth order, near clipping and cropping. The helpers box and camera fill the
 * current scene, ScreenCapture turns it into an Image, and at reads a pixel from it. Image rows
 * count from the bottom, as viewport y does, so pixelOf can turn a projected point straight into
 * an index. An Engine has to exist before any object is created.
 */
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ScreenCapture.h"

#include <gtest/gtest.h>

#include <array>

namespace kx {
namespace {

constexpr int W = 160;
constexpr int H = 90;

using Rgb = std::array<int, 3>;

// Widened to int so that channels compare and print as numbers, not characters.
Rgb at(const Image& image, int x, int y) {
    const uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2]};
}

// The red limit is well below 255 to leave room for shading. Grey can't pass, since its equal
// channels can't be both above 120 and below 30.
bool isRed(const Rgb& c) {
    return c[0] > 120 && c[1] < 30 && c[2] < 30;
}

MeshRenderer& box(const std::string& name, const Vector3& position, const Vector3& size, const Color& color) {
    GameObject& o = GameObject::create(name);
    o.transform().setPosition(position);
    MeshRenderer& r = o.addComponent<MeshRenderer>();
    r.setShape(MeshShape::box(size));
    r.setSharedMaterial(Material::create(name, color));
    return r;
}

Camera& camera(const Vector3& position, const Vector3& target) {
    GameObject& o = GameObject::create("camera");
    o.transform().setPosition(position);
    o.transform().lookAt(target);
    return o.addComponent<Camera>();
}

// Pixel a world point lands on in a W x H capture.
std::array<int, 2> pixelOf(Camera& cam, const Vector3& world) {
    // Stays set on the camera after the call. The aspect must match the image, or x would land in
    // the wrong column.
    cam.setAspect(static_cast<float>(W) / H);
    const Vector3 v = cam.worldToViewportPoint(world);
    // Viewport 0.5 gives column 80 and row 45. The point must be in view, as nothing here clamps
    // the index.
    return {static_cast<int>(v.x * W), static_cast<int>(v.y * H)};
}

// Members are built in order, so engine must stay first: the objects below are created in it. The
// plane's top lies at y = 0 and the box stands on it from 0 to 1, with the camera aimed at the
// box's centre.
struct RedBoxOnPlane : ::testing::Test {
    Engine engine;
    MeshRenderer& plane = box("plane", {0, -0.05f, 0}, {20, 0.1f, 20}, Color::grey());
    MeshRenderer& red = box("red", {0, 0.5f, 0}, Vector3::one(), Color::red());
    Camera& cam = camera({0, 1.5f, -5}, {0, 0.5f, 0});
};

TEST_F(RedBoxOnPlane, BoxShowsWhereItProjects) {
    const Image image = ScreenCapture::capture(cam, W, H);
    ASSERT_EQ(image.width, W);
    ASSERT_EQ(image.height, H);
    EXPECT_TRUE(isRed(at(image, W / 2, H / 2)));
    const auto [px, py] = pixelOf(cam, {4, 0, 0}); // on the plane, well beside the box
    const Rgb ground = at(image, px, py);
    EXPECT_FALSE(isRed(ground));
    // Equal channels mean the grey plane, since the background's three channels all differ; the
    // lower limit rules out black.
    EXPECT_EQ(ground[0], ground[1]);
    EXPECT_EQ(ground[1], ground[2]);
    EXPECT_GT(ground[0], 60);
    // Above the horizon: the background.
    const Rgb sky = at(image, W / 2, H - 1);
    EXPECT_EQ(sky, (Rgb{120, 143, 168}));
}

TEST_F(RedBoxOnPlane, SwitchedOffRenderersAreLeftOut) {
    red.setEnabled(false);
    EXPECT_FALSE(isRed(at(ScreenCapture::capture(cam, W, H), W / 2, H / 2)));
    // Switched back on before the object is deactivated, so each switch is tested alone.
    red.setEnabled(true);
    red.gameObject().setActive(false);
    EXPECT_FALSE(isRed(at(ScreenCapture::capture(cam, W, H), W / 2, H / 2)));
    red.gameObject().setActive(true);
    EXPECT_TRUE(isRed(at(ScreenCapture::capture(cam, W, H), W / 2, H / 2)));
}

TEST_F(RedBoxOnPlane, InstanceColourIsDrawn) {
    // The box got its red through setSharedMaterial; a colour set through material() must be the
    // one drawn.
    red.material()->setColor(Color::green());
    const Rgb c = at(ScreenCapture::capture(cam, W, H), W / 2, H / 2);
    EXPECT_GT(c[1], 120);
    EXPECT_LT(c[0], 30);
}

TEST_F(RedBoxOnPlane, EndOfFrameCaptureSeesTheFrameDone) {
    int calls = 0;
    Image got;
    ScreenCapture::captureAtEndOfFrame(cam, W, H, [&](const Image& image) {
        ++calls;
        got = image;
    });
    Object::destroy(red.gameObject()); // gone before the end of the frame
    // The second frame shows that a request is served once and not repeated.
    engine.runFrame(0.02f);
    engine.runFrame(0.02f);
    // Stops here if nothing arrived, because at would otherwise read from an empty image.
    ASSERT_EQ(calls, 1);
    ASSERT_EQ(got.width, W);
    EXPECT_FALSE(isRed(at(got, W / 2, H / 2)));

    LogCapture log;
    ScreenCapture::captureAtEndOfFrame(cam, W, H, [&](const Image&) { ++calls; });
    // With its camera gone before the frame ends, the request is dropped with one warning and no
    // callback.
    Object::destroy(cam.gameObject());
    engine.runFrame(0.02f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

TEST(Capture, RowsRunFromTheBottomUp) {
    Engine engine;
    Camera& cam = camera({0, 0, -10}, {0, 0, 0});
    box("high", {0, 2, 0}, Vector3::one(), Color::red());
    const Image image = ScreenCapture::capture(cam, W, H);
    int redRows = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (isRed(at(image, x, y))) {
                // The camera looks level from y = 0 and the box spans 1.5 to 2.5, so all its
                // pixels belong above the middle row.
                EXPECT_GT(y, H / 2);
                ++redRows;
            }
    // Goes up once per red pixel. Without this check an image with no red at all would pass the
    // loop.
    EXPECT_GT(redRows, 0);
    const auto [px, py] = pixelOf(cam, {0, 2, -0.5f});
    EXPECT_TRUE(isRed(at(image, px, py)));
}

// The nearer box wins whichever is drawn first.
TEST(Capture, DepthTestKeepsTheNearest) {
    for (bool nearFirst : {true, false}) {
        // A new engine for each pass, so the boxes of the first order are gone in the second.
        Engine engine;
        Camera& cam = camera({0, 0, -10}, {0, 0, 0});
        if (nearFirst)
            box("near", {0, 0, 0}, Vector3::one(), Color::red());
        box("far", {0, 0, 5}, {4, 4, 1}, Color::blue());
        if (!nearFirst)
            box("near", {0, 0, 0}, Vector3::one(), Color::red());
        const Image image = ScreenCapture::capture(cam, W, H);
        EXPECT_TRUE(isRed(at(image, W / 2, H / 2))) << nearFirst;
        // A point on the far box's front face, to the right of the near box's outline, so blue
        // must show there.
        const auto [px, py] = pixelOf(cam, {1.5f, 0, 4.5f});
        EXPECT_GT(at(image, px, py)[2], 120) << nearFirst;
    }
}

// A floor reaching behind the camera: what lies behind is cut at the near plane, so the floor
// fills the lower half and nothing of it spills above the horizon.
TEST(Capture, GeometryBehindTheCameraIsClipped) {
    Engine engine;
    Camera& cam = camera({0, 1, 0}, {0, 1, 10});
    box("floor", {0, -0.5f, 0}, {400, 1, 400}, Color::grey());
    const Image image = ScreenCapture::capture(cam, W, H);
    for (int x : {0, W / 2, W - 1}) {
        // The background has three different channels, so one equal pair is enough to tell the
        // floor from it.
        EXPECT_EQ(at(image, x, 0)[0], at(image, x, 0)[1]) << x;
        EXPECT_EQ(at(image, x, H / 4)[0], at(image, x, H / 4)[2]) << x;
        EXPECT_EQ(at(image, x, H - 1), (Rgb{120, 143, 168})) << x;
        EXPECT_EQ(at(image, x, 3 * H / 4), (Rgb{120, 143, 168})) << x;
    }
}

TEST(Capture, CropCountsFromTheBottomLeftAndClamps) {
    Image image(10, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            // Each pixel stores its own column and row, so a cropped pixel tells where it came
            // from.
            image.pixel(x, y)[0] = static_cast<uint8_t>(x);
            image.pixel(x, y)[1] = static_cast<uint8_t>(y);
        }
    struct Case {
        int x, y, w, h;
        int outW, outH, firstX, firstY;
    };
    // In the second case x runs from -2 to 3 and y from -1 to 3; cut to the image, that leaves 3 x
    // 3 from (0, 0). A start past the edge or a negative size gives an empty image.
    const Case cases[] = {
        {2, 3, 4, 5, 4, 5, 2, 3},  {-2, -1, 5, 4, 3, 3, 0, 0}, {8, 6, 10, 10, 2, 2, 8, 6},
        {12, 0, 3, 3, 0, 0, 0, 0}, {0, 0, -3, 4, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const Image out = ScreenCapture::crop(image, c.x, c.y, c.w, c.h);
        ASSERT_EQ(out.width, c.outW) << c.x << "," << c.y;
        ASSERT_EQ(out.height, c.outH) << c.x << "," << c.y;
        if (out.width == 0)
            continue;
        EXPECT_EQ(out.pixel(0, 0)[0], c.firstX);
        EXPECT_EQ(out.pixel(0, 0)[1], c.firstY);
        // The last pixel proves the far corner too: 2 + 4 - 1 = 5 in the first case.
        EXPECT_EQ(out.pixel(out.width - 1, out.height - 1)[0], c.firstX + c.outW - 1);
        EXPECT_EQ(out.pixel(out.width - 1, out.height - 1)[1], c.firstY + c.outH - 1);
    }
}

} // namespace
} // namespace kx
