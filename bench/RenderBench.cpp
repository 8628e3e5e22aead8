/*
 * Times a 640 x 360 capture of a scene of crates and the JPEG encoding of a generated 1280 x 720
 * image. Each benchmark prepares its input before the loop, so only the capture or the encoding is
 * timed. Both report seconds per iteration through perRun.
 */
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Jpeg.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ScreenCapture.h"

#include <benchmark/benchmark.h>

namespace kx {
namespace {

// 20 iterations in 1 s give a rate of 20, inverted to 0.05 s.
benchmark::Counter perRun() {
    return benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A field of crates on the ground seen from a tower, the same every run.
void BM_Capture2000Boxes(benchmark::State& state) {
    Engine engine;
    // The seed fixes the field, but so does the order of the draws: adding or moving one changes
    // the crates after it.
    Random random(7);
    GameObject& ground = GameObject::create("ground");
    MeshRenderer& floor = ground.addComponent<MeshRenderer>();
    // Shifted down by half its thickness, so the top is at y = 0, where the crates stand.
    floor.setShape(MeshShape::box({400, 1, 400}, {0, -0.5f, 0}));
    floor.setSharedMaterial(Material::create("ground", Color::grey()));
    const MaterialRef crate = Material::create("crate", Color(0.7f, 0.5f, 0.3f));
    for (int i = 0; i < 2000; ++i) {
        GameObject& o = GameObject::create("crate");
        // Used for both edge and height: a crate of size 2 has its centre at 1 and rests on the
        // ground.
        const float size = random.range(0.5f, 3.0f);
        o.transform().setPosition(
            {random.range(-100.0f, 100.0f), size * 0.5f, random.range(-100.0f, 100.0f)});
        o.transform().setEulerAngles({0, random.range(0.0f, 360.0f), 0});
        MeshRenderer& r = o.addComponent<MeshRenderer>();
        r.setShape(MeshShape::box(Vector3::one() * size));
        r.setSharedMaterial(crate);
    }
    GameObject& eye = GameObject::create("camera");
    eye.transform().setPosition({0, 40, -130});
    eye.transform().lookAt(Vector3::zero());
    Camera& camera = eye.addComponent<Camera>();
    for (auto _ : state) {
        Image image = ScreenCapture::capture(camera, 640, 360);
        // Keeps the compiler from dropping a result nothing else reads.
        benchmark::DoNotOptimize(image.rgb.data());
    }
    state.counters["per_capture"] = perRun();
}
BENCHMARK(BM_Capture2000Boxes)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_JpegEncode720p(benchmark::State& state) {
    Image image(1280, 720);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            uint8_t* p = image.pixel(x, y);
            // Two smooth ramps and one busy channel give the encoder both flat and detailed areas.
            // Dividing keeps the ramps within a byte, as 1279 / 5 = 255; pixel (300, 90) becomes
            // 60, 30, 118.
            p[0] = static_cast<uint8_t>(x / 5);
            p[1] = static_cast<uint8_t>(y / 3);
            p[2] = static_cast<uint8_t>((x ^ y) & 0xFF);
        }
    for (auto _ : state) {
        // The output vector is created and freed on each pass, so its allocation is part of the
        // time.
        std::vector<uint8_t> bytes = encodeJpeg(image, 75);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["per_encode"] = perRun();
}
BENCHMARK(BM_JpegEncode720p)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kx
