/*
 * Draws the current RenderWorld's renderers into an Image on the CPU. The capture sets up a
 * Rasterizer and a view matrix from the camera, then draw brings each mesh into camera space,
 * drops the faces turned away, shades the others and passes them to the rasterizer, which gathers
 * the picture. End-of-frame captures are only queued here, and RenderWorld::render later runs them
 * through the same capture call.
 */
#include "platform/render/ScreenCapture.h"

#include "platform/base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Rasterizer.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/ShapeMesh.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace {

// At this limit on both sides the pixel bytes alone take 16384 * 16384 * 3 = 805306368.
constexpr int maxSide = 16384;

// Adding 0.5 before the cast rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128. The clamp
// keeps bright colours from running past 255.
uint8_t toByte(float c) {
    return static_cast<uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The fixed sun's light on a face; both in the same space, normal of any length.
float shadeFactor(const Vector3& normal, float length, const Vector3& sun) {
    // The sun vector points the way the light travels, hence the minus. A face square to the light
    // gets 1.0, one edge-on or turned from it 0.6.
    return 0.6f + 0.4f * std::max(0.0f, -Vector3::dot(normal, sun) / length);
}

// Triple product of the 3 x 3 part, leaving translation out; its sign tells whether the transform
// mirrors.
float determinant3(const Matrix4x4& m) {
    const Vector3 x(m(0, 0), m(1, 0), m(2, 0));
    const Vector3 y(m(0, 1), m(1, 1), m(2, 1));
    const Vector3 z(m(0, 2), m(1, 2), m(2, 2));
    return Vector3::dot(Vector3::cross(x, y), z);
}

void draw(const MeshRenderer& renderer, const Matrix4x4& view, const Vector3& sunInView, Rasterizer& raster,
          std::vector<Vector3>& scratch) {
    const ShapeMesh& mesh = renderer.mesh();
    if (mesh.indices.empty())
        return;
    const Matrix4x4& model = renderer.transform().localToWorldMatrix();
    const Matrix4x4 toView = view * model;
    // A mirrored transform turns the winding inside out.
    const float flip = determinant3(model) < 0 ? -1.0f : 1.0f;
    // Each vertex is transformed once, however many triangles share it. The caller passes the same
    // scratch for every renderer so its storage is reused.
    scratch.resize(mesh.positions.size());
    for (size_t i = 0; i < mesh.positions.size(); ++i)
        scratch[i] = toView.multiplyPoint3x4(mesh.positions[i]);

    const MaterialRef& material = renderer.sharedMaterial();
    const Color color = material ? material->color() : Color::white();
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vector3& a = scratch[mesh.indices[t]];
        const Vector3& b = scratch[mesh.indices[t + 1]];
        const Vector3& c = scratch[mesh.indices[t + 2]];
        const Vector3 n = Vector3::cross(b - a, c - a) * flip;
        // With the eye at the origin, a is also the line of sight to the face. For a = (0, 0, 5)
        // and n = (0, 0, -1) the dot is -5 and the face is drawn; edge-on faces give 0 and are
        // skipped.
        if (Vector3::dot(n, a) >= 0) // facing away from the eye at the origin
            continue;
        const float len = n.magnitude();
        // Written as a negation so that a NaN length is skipped too, before shadeFactor divides by
        // it.
        if (!(len > 0))
            continue;
        const float s = shadeFactor(n, len, sunInView);
        const uint8_t rgb[3] = {toByte(color.r * s), toByte(color.g * s), toByte(color.b * s)};
        raster.drawTriangle(a, b, c, rgb);
    }
}

} // namespace

Vector3 ScreenCapture::sunDirection() {
    return Vector3(0.3f, -1.0f, 0.45f).normalized();
}

float ScreenCapture::shade(const Vector3& unitNormal) {
    return shadeFactor(unitNormal, 1.0f, sunDirection());
}

Image ScreenCapture::capture(const Camera& camera, int width, int height) {
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide) {
        Log::warning("capture of {} x {} pixels refused", width, height);
        return {};
    }
    Rasterizer::View v;
    v.width = width;
    v.height = height;
    // The rasterizer wants the tangent of half the vertical angle: 60 degrees gives tan(30) =
    // 0.577.
    v.tanHalfFov = std::tan(camera.fieldOfView() * 0.5f * Mathf::Deg2Rad);
    v.aspect = static_cast<float>(width) / static_cast<float>(height);
    v.nearPlane = camera.nearClipPlane();
    v.farPlane = camera.farClipPlane();
    Rasterizer raster(v, camera.backgroundColor());

    const Transform& eye = camera.transform();
    const Quaternion toCamera = Quaternion::inverse(eye.rotation());
    // Undoes the camera's pose in reverse: its position is taken off first, then its rotation. The
    // sun is a direction, so it is only rotated.
    const Matrix4x4 view = Matrix4x4::rotate(toCamera) * Matrix4x4::translate(-eye.position());
    const Vector3 sunInView = toCamera * sunDirection();
    std::vector<Vector3> scratch;
    for (const MeshRenderer* r : RenderWorld::current().renderers())
        draw(*r, view, sunInView, raster, scratch);
    // Moved because image() returns a reference, and returning that directly would copy the
    // pixels.
    return std::move(raster.image());
}

void ScreenCapture::captureAtEndOfFrame(const Camera& camera, int width, int height,
                                        std::function<void(const Image&)> done) {
    // The size is not checked until the capture runs, so a refused one reaches done as an empty
    // Image. The cast only serves the Handle; render reads the camera as const.
    RenderWorld::current().queueCapture(
        {Handle<Camera>(const_cast<Camera*>(&camera)), width, height, std::move(done)});
}

Image ScreenCapture::crop(const Image& image, int x, int y, int width, int height) {
    const auto clampTo = [](long long v, long long lo, int hi) {
        return static_cast<int>(std::clamp(v, lo, static_cast<long long>(hi)));
    };
    const int x0 = clampTo(x, 0, image.width);
    const int y0 = clampTo(y, 0, image.height);
    // The sum is made in 64 bits because x + width can overflow an int. With x = -10 and width 30
    // on an image 100 wide, x0 is 0 and x1 is 20, so the part left of the image is lost rather
    // than shifted in.
    const int x1 = clampTo(static_cast<long long>(x) + std::max(width, 0), x0, image.width);
    const int y1 = clampTo(static_cast<long long>(y) + std::max(height, 0), y0, image.height);
    if (x1 == x0 || y1 == y0)
        return {};
    Image out(x1 - x0, y1 - y0);
    for (int row = 0; row < out.height; ++row)
        std::copy_n(image.pixel(x0, y0 + row), static_cast<size_t>(out.width) * 3, out.pixel(0, row));
    return out;
}

} // namespace kx
