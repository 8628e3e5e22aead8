/*
 * Draws flat-coloured triangles, given in camera space, into an RGB image with a depth buffer.
 * drawTriangle() cuts them at the near plane, project() turns the corners into pixel positions and
 * fill() colours the pixels that pass the depth test. Depth is stored as 1 / z, which varies
 * linearly across the screen, so a larger value is nearer.
 */
#include "platform/render/Rasterizer.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace {
uint8_t toByte(float c) {
    // Adding 0.5 rounds to the nearest value instead of down: 0.5 becomes 127.5 + 0.5 = 128.
    return static_cast<uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
}
} // namespace

// The depth buffer starts at 1 / farPlane, so the depth test in fill() also drops whatever lies at
// or beyond the far plane. With a width of 200, tanHalfFov 1 and aspect 2, scaleX_ is 50: a point
// with x equal to z lands 50 pixels right of the centre.
Rasterizer::Rasterizer(const View& view, const Color& background)
    : view_(view), scaleX_(0.5 * view.width / (static_cast<double>(view.tanHalfFov) * view.aspect)),
      scaleY_(0.5 * view.height / static_cast<double>(view.tanHalfFov)), image_(view.width, view.height),
      depth_(static_cast<size_t>(view.width) * static_cast<size_t>(view.height), 1.0f / view.farPlane) {
    const uint8_t bg[3] = {toByte(background.r), toByte(background.g), toByte(background.b)};
    for (size_t i = 0; i < image_.rgb.size(); i += 3)
        std::copy(bg, bg + 3, image_.rgb.begin() + static_cast<long>(i));
}

Rasterizer::ScreenVertex Rasterizer::project(const Vector3& v) const {
    const double invZ = 1.0 / v.z;
    return {0.5 * view_.width + v.x * invZ * scaleX_, 0.5 * view_.height + v.y * invZ * scaleY_, invZ};
}

void Rasterizer::drawTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const uint8_t rgb[3]) {
    const float n = view_.nearPlane;
    if (a.z >= n && b.z >= n && c.z >= n) {
        fill(project(a), project(b), project(c), rgb);
        return;
    }
    // Cut away what lies before the near plane: a triangle or a quad is left.
    const Vector3 in[3] = {a, b, c};
    // Four slots are enough: one kept corner plus two cuts make 3 points, and two kept corners
    // plus two cuts make 4.
    Vector3 out[4];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        const Vector3& p = in[i];
        const Vector3& q = in[(i + 1) % 3];
        if (p.z >= n)
            out[count++] = p;
        // The ends lie on different sides, so q.z - p.z is not zero. With n = 1, p.z = 0 and q.z =
        // 4, the cut is a quarter of the way along.
        if ((p.z >= n) != (q.z >= n))
            out[count++] = p + (q - p) * ((n - p.z) / (q.z - p.z));
    }
    if (count < 3)
        return;
    const ScreenVertex s0 = project(out[0]);
    // Fans out from point 0: a quad becomes the triangles 0, 1, 2 and 0, 2, 3.
    for (int i = 1; i + 1 < count; ++i)
        fill(s0, project(out[i]), project(out[i + 1]), rgb);
}

// Edge functions at pixel centres, in double so that vertices far off screen stay exact enough.
void Rasterizer::fill(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                      const uint8_t rgb[3]) {
    const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    // Written as a negated comparison so that a NaN area is rejected along with a degenerate one.
    if (!(std::abs(area) > 1e-12))
        return;
    // The box is limited to the image while still in double, because a vertex far off screen may
    // not fit an int.
    const double minX = std::max(0.0, std::floor(std::min({a.x, b.x, c.x})));
    const double maxX = std::min(static_cast<double>(view_.width - 1), std::ceil(std::max({a.x, b.x, c.x})));
    const double minY = std::max(0.0, std::floor(std::min({a.y, b.y, c.y})));
    const double maxY = std::min(static_cast<double>(view_.height - 1), std::ceil(std::max({a.y, b.y, c.y})));
    if (minX > maxX || minY > maxY)
        return;
    // Flipping by the sign of the area lets both windings be drawn; no triangle is dropped for
    // facing away.
    const double sign = area > 0 ? 1.0 : -1.0;
    const double inv = 1.0 / std::abs(area);
    // Edge e(p) = (q1 - q0) x (p - q0), made positive inside.
    struct Edge {
        double dx, dy, at; // step along x, step along y, value at (minX + 0.5, minY + 0.5)
    };
    const auto edge = [&](const ScreenVertex& p, const ScreenVertex& q) {
        const double ex = q.x - p.x;
        const double ey = q.y - p.y;
        return Edge{-ey * sign, ex * sign, sign * (ex * (minY + 0.5 - p.y) - ey * (minX + 0.5 - p.x))};
    };
    // The three weights add up to the absolute area. For a = (0, 0), b = (4, 0), c = (0, 4) the
    // area is 16, and pixel centre (0.5, 0.5) gets 12, 2 and 2, so a counts for 0.75.
    const Edge e0 = edge(b, c); // weight of a
    const Edge e1 = edge(c, a); // weight of b
    const Edge e2 = edge(a, b); // weight of c
    const int x0 = static_cast<int>(minX);
    const int x1 = static_cast<int>(maxX);
    const int y0 = static_cast<int>(minY);
    const int y1 = static_cast<int>(maxY);
    for (int y = y0; y <= y1; ++y) {
        const double dy = y - y0;
        // Each row starts afresh from the edge values, so rounding errors from the x steps do not
        // carry into the next row.
        double w0 = e0.at + e0.dy * dy;
        double w1 = e1.at + e1.dy * dy;
        double w2 = e2.at + e2.dy * dy;
        const size_t row = static_cast<size_t>(y) * static_cast<size_t>(view_.width);
        for (int x = x0; x <= x1; ++x, w0 += e0.dx, w1 += e1.dx, w2 += e2.dx) {
            // A weight of exactly 0 counts as inside, so a pixel centre on an edge shared by two
            // triangles is tested for both.
            if (w0 < 0 || w1 < 0 || w2 < 0)
                continue;
            const auto invZ = static_cast<float>((w0 * a.invZ + w1 * b.invZ + w2 * c.invZ) * inv);
            float& d = depth_[row + static_cast<size_t>(x)];
            // At equal depth the pixel drawn first stays.
            if (invZ <= d)
                continue;
            d = invZ;
            uint8_t* px = &image_.rgb[(row + static_cast<size_t>(x)) * 3];
            px[0] = rgb[0];
            px[1] = rgb[1];
            px[2] = rgb[2];
        }
    }
}

} // namespace kx
