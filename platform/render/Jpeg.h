#pragma once

#include "platform/render/Texture.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kx {

// JPEG pictures. Images keep rows from the bottom up; files hold them from the top down.
class Jpeg {
public:
    // Quality 1 to 100 (clamped). Empty for an empty image.
    static std::vector<uint8_t> encode(const Image& image, int quality = 75);
    // Nothing for data that is not a whole, clean JPEG (corrupt, truncated, or too large);
    // the reason is logged.
    static std::optional<Image> decode(const std::vector<uint8_t>& bytes);

    // Replaces the texture's picture, and so its size, with the decoded one; false (texture
    // unchanged) when the data does not decode.
    static bool loadImage(Texture& texture, const std::vector<uint8_t>& bytes);
    // Reads a JPEG file into a new texture. The texture is made width x height (black), then the
    // decoded picture replaces it, so it ends up the file's size whatever was asked. Null, logged,
    // when the file is missing or does not decode.
    static TextureRef loadTexture(std::string_view path, int width, int height);
};

inline std::vector<uint8_t> encodeJpeg(const Image& image, int quality = 75) {
    return Jpeg::encode(image, quality);
}
inline std::optional<Image> decodeJpeg(const std::vector<uint8_t>& bytes) {
    return Jpeg::decode(bytes);
}
inline TextureRef loadTexture(std::string_view path, int width, int height) {
    return Jpeg::loadTexture(path, width, height);
}

} // namespace kx
