// Picture costs on the crawl's and the maps' paths: GIF encoding, the page
// picture reduction of a captured page, and the PNG of a large map.
#include "platform/gfx/Dc.h"
#include "platform/gfx/Encode.h"
#include "platform/gfx/Filters.h"
#include "platform/gfx/Palette.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Something like a drawn map: white ground, framed coloured boxes in rows,
// connector lines and speckled "pictures".
QImage MapLike(int w, int h) {
    QImage canvas = gfx::NewCanvas(w, h, {0xFF, 0xFF, 0xFF});
    std::mt19937 rng(1);
    {
        gfx::Dc dc(canvas);
        for (int y = 10; y + 60 < h; y += 80)
            for (int x = 10; x + 110 < w; x += 130) {
                const auto& c = gfx::Palette217()[rng() % 200];
                dc.SelectBrush(c);
                dc.Rectangle({x, y, x + 110, y + 60});
                dc.MoveTo({x + 55, y + 60});
                dc.LineTo({x + 55, y + 80});
                for (int i = 0; i < 40; ++i)
                    dc.SetPixel({x + 5 + static_cast<int>(rng() % 100),
                                 y + 5 + static_cast<int>(rng() % 50)},
                                gfx::Palette217()[rng() % 217]);
            }
    }
    return canvas;
}

// A captured page: text-like stripes and a photo-like gradient block.
QImage Capture(int w, int h) {
    QImage page = gfx::NewCanvas(w, h, {0xFF, 0xFF, 0xFF});
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(page.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if (y > 100 && y < 400 && x > 600)
                line[x] = qRgb(x % 256, y % 256, (x + y) % 256);
            else if (y % 18 < 12 && (x / 7) % 9 != 0)
                line[x] = (x * 31 + y * 17) % 5 ? qRgb(0x33, 0x33, 0x33) : qRgb(0xFF, 0xFF, 0xFF);
        }
    }
    return page;
}

void BM_GifEncode(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    // A page picture as the crawl saves it, or a map-sized drawing.
    const QImage picture = gfx::ToIndexed8(
        w > 100 ? MapLike(w, h) : gfx::ShrinkImage(Capture(1032, 776), w, h, 255, {255, 255, 255}));
    std::vector<uint8_t> out;
    for (auto _ : state) {
        gfx::EncodeGif(picture, "Zelvaro 4.0.1", out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(w) * h); // one byte per pixel
    state.counters["ratio"] = double(out.size()) / (double(w) * h);
}
BENCHMARK(BM_GifEncode)->Args({60, 44})->Args({1024, 768})->Unit(benchmark::kMicrosecond);

void BM_ShrinkCaptureToPagePicture(benchmark::State& state) {
    const QImage capture = Capture(1032, 776);
    QImage picture = gfx::NewCanvas(60, 44, {0xFF, 0xFF, 0xFF});
    for (auto _ : state) {
        gfx::Dc dc(picture);
        gfx::ShrinkBlt(dc, {0, 0, 60, 44}, capture, 255);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShrinkCaptureToPagePicture)->Unit(benchmark::kMicrosecond);

void BM_MapToPalette(benchmark::State& state) {
    const QImage map = MapLike(2000, 2000);
    for (auto _ : state)
        benchmark::DoNotOptimize(gfx::ToIndexed8(map).constBits());
    state.SetBytesProcessed(state.iterations() * 2000 * 2000);
}
BENCHMARK(BM_MapToPalette)->Unit(benchmark::kMillisecond);

void BM_MapPng(benchmark::State& state) {
    const QImage map = gfx::ToIndexed8(MapLike(2000, 2000));
    std::vector<uint8_t> out;
    for (auto _ : state) {
        gfx::EncodePng(map, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * 2000 * 2000);
    state.counters["bytes"] = double(out.size());
}
BENCHMARK(BM_MapPng)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
