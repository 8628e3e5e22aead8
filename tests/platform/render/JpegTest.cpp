/*
 * Checks JPEG encoding and decoding in memory, then loading textures from files. A generated
 * gradient serves as the picture, because its values reveal position and orientation even after
 * lossy compression. Failures must come back as an empty result or null with a logged warning, and
 * must not disturb later calls or a texture already filled.
 */
#include "platform/render/Jpeg.h"
#include "platform/base/Log.h"
#include "platform/io/FileSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace kx {
namespace {

// Red runs from 0 to 255 across and green from 0 to 255 upwards. Both sizes must be at least 2,
// since w - 1 and h - 1 are divisors.
Image gradient(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image.pixel(x, y);
            p[0] = static_cast<uint8_t>(x * 255 / (w - 1));
            p[1] = static_cast<uint8_t>(y * 255 / (h - 1));
            p[2] = static_cast<uint8_t>(128);
        }
    return image;
}

// Mean difference per channel byte, on the 0 to 255 scale. Both images must have the same size and
// not be empty: b is indexed by a's length, which is also the divisor.
double meanError(const Image& a, const Image& b) {
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i)
        sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
    return sum / static_cast<double>(a.rgb.size());
}

TEST(Jpeg, GradientRoundTripsCloseAndTheRightWayUp) {
    const Image original = gradient(96, 64);
    const std::vector<uint8_t> bytes = encodeJpeg(original, 90);
    ASSERT_GT(bytes.size(), 2u);
    // FF D8 is the marker that opens every JPEG stream.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    const std::optional<Image> back = decodeJpeg(bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width, 96);
    ASSERT_EQ(back->height, 64);
    EXPECT_LT(meanError(original, *back), 3.0);
    // Green grows with the row: bottom row dark, top row bright.
    EXPECT_LT(back->pixel(10, 0)[1], 20);
    EXPECT_GT(back->pixel(10, 63)[1], 235);
    // Lower quality, smaller file.
    EXPECT_LT(encodeJpeg(original, 20).size(), bytes.size());
}

TEST(Jpeg, BadDataGivesNothingAndTheProcessGoesOn) {
    const std::vector<uint8_t> good = encodeJpeg(gradient(64, 64), 80);
    std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    std::vector<uint8_t> corrupt = good;
    for (size_t i = corrupt.size() / 3; i < corrupt.size() / 3 + 64; ++i)
        corrupt[i] = 0xFF; // markers in the middle of the scan data
    std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 20);
    const std::vector<std::vector<uint8_t>> cases = {{},         {0xFF, 0xD8}, {1, 2, 3, 4, 5},
                                                     headerOnly, truncated,    corrupt};
    // Started after the good encode, so the count below covers the bad inputs alone: one warning
    // for each.
    LogCapture log;
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_FALSE(decodeJpeg(cases[i])) << "case " << i;
    EXPECT_EQ(log.count(LogLevel::Warning), static_cast<int>(cases.size()));
    EXPECT_TRUE(decodeJpeg(good)); // still works afterwards
    EXPECT_TRUE(encodeJpeg(Image()).empty());
}

// The seed and the fixture's address keep folder names apart between runs. Only the path is made
// here, so the first write has to create the folder; remove_all accepts one that was never made.
struct TextureFiles : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("kranix-render-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         std::to_string(reinterpret_cast<uintptr_t>(this)));
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string path(const std::string& name) const { return (dir / name).string(); }
};

TEST_F(TextureFiles, LoadTakesTheFilesSize) {
    ASSERT_TRUE(FileSystem::writeAllBytes(path("shot.jpg"), encodeJpeg(gradient(40, 30), 90)));
    const TextureRef texture = loadTexture(path("shot.jpg"), 512, 512);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->name, "shot");
    // The file's 40 x 30 replaces the 512 x 512 passed in.
    EXPECT_EQ(texture->width(), 40);
    EXPECT_EQ(texture->height(), 30);
    EXPECT_GT(texture->image.pixel(39, 0)[0], 235);
}

TEST_F(TextureFiles, MissingOrBrokenFilesGiveNull) {
    // Starts like a JPEG but ends within its first header.
    ASSERT_TRUE(FileSystem::writeAllBytes(path("broken.jpg"), {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J'}));
    LogCapture log;
    EXPECT_EQ(loadTexture(path("missing.jpg"), 512, 512), nullptr);
    EXPECT_EQ(loadTexture(path("broken.jpg"), 512, 512), nullptr);
    EXPECT_TRUE(log.contains("missing.jpg"));
    EXPECT_TRUE(log.contains("broken.jpg"));

    Texture kept;
    kept.image = Image(4, 4);
    // A failed load must leave the old 4 x 4 image in place.
    EXPECT_FALSE(Jpeg::loadImage(kept, {1, 2, 3}));
    EXPECT_EQ(kept.width(), 4);
}

} // namespace
} // namespace kx
