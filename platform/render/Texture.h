#pragma once

#include "platform/math/Color.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kx {

// An RGB picture, 8 bits a channel, rows from the bottom up (row 0 is the bottom row).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // width * height * 3

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, 0) {}
    uint8_t* pixel(int x, int y) {
        return &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
    }
    const uint8_t* pixel(int x, int y) const {
        return &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
    }
};

// A picture as the interface and renderers use it (an asset shared by reference).
struct Texture {
    std::string name;
    Image image;
    int width() const { return image.width; }
    int height() const { return image.height; }
};

using TextureRef = std::shared_ptr<Texture>;

} // namespace kx
