#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Texture.h"

#include <cstdint>
#include <vector>

namespace kx {

// Flat-coloured, depth-tested triangles in camera space (x right, y up, z forward) onto a
// picture with rows from the bottom up. Triangles are clipped at the near plane; what lies past
// the far plane is left out pixel by pixel. Engine side: the capture's back end.
class Rasterizer {
public:
    struct View {
        int width = 0;
        int height = 0;
        float tanHalfFov = 0.577f; // vertical
        float aspect = 1.0f;
        float nearPlane = 0.3f;
        float farPlane = 1000.0f;
    };

    Rasterizer(const View& view, const Color& background);

    void drawTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const uint8_t rgb[3]);
    Image& image() { return image_; }

private:
    struct ScreenVertex {
        double x;
        double y;
        double invZ;
    };

    ScreenVertex project(const Vector3& v) const;
    void fill(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, const uint8_t rgb[3]);

    View view_;
    double scaleX_;
    double scaleY_;
    Image image_;
    std::vector<float> depth_; // 1 / z of what was drawn, 1 / far where nothing was
};

} // namespace kx
