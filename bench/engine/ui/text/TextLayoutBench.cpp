/*
 * Times text shaping, layout and CPU drawing through one TextEngine shared by all the benchmarks
 * here. Each benchmark first lays its text out once outside the timed loop, then times either
 * LayoutUncached, the cached Layout or RasterizeToImage. Because the engine is shared, faces and
 * cached results carry over from one benchmark to the next.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/ui/text/TextEngine.h"

namespace {

using engine::text::TextEngine;
using engine::text::TextParams;

// Built on the first call and kept until the process ends, so its construction falls in a
// benchmark's setup and not in its loop.
TextEngine& Engine() {
    static TextEngine engine;
    return engine;
}

TextParams Hud() {
    TextParams p;
    p.family = "heading";
    p.size = 48.0f;
    return p;
}

// Shaping and layout of a HUD counter with nothing cached.
void BM_HudCounterCold(benchmark::State& state) {
    TextEngine& engine = Engine();
    engine.Layout("1234567", Hud());  // faces loaded once, as in a running game
    int value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.LayoutUncached(std::to_string(1234567 + value++), Hud()));
    }
}
BENCHMARK(BM_HudCounterCold);

// The same counter redrawn unchanged: a cache hit.
void BM_HudCounterCacheHit(benchmark::State& state) {
    TextEngine& engine = Engine();
    engine.Layout("1234567", Hud());
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.Layout("1234567", Hud()));
    }
}
BENCHMARK(BM_HudCounterCacheHit);

// The Layout call before the loop gets the needed fonts loaded, and LayoutUncached then does the
// full work on each pass. Throughput is in UTF-8 bytes, not characters: a Chinese character here
// counts as 3 bytes and an Arabic letter as 2, so the two paragraphs' rates do not compare per
// character.
void LayoutParagraph(benchmark::State& state, const std::string& text, const char* language) {
    TextEngine& engine = Engine();
    TextParams p;
    p.size = 28.0f;
    p.maxWidth = 480.0f;
    p.language = language;
    engine.Layout(text, p);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.LayoutUncached(text, p));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}

void BM_ArabicParagraph(benchmark::State& state) {
    LayoutParagraph(state,
                    "احصل على العملات الذهبية كل يوم واربح جوائز كبيرة. اضغط على الصينية لإسقاط "
                    "عملة، وكل قطعة تسقط من الحافة الأمامية هي لك. اجمع النجوم لفتح صندوق الجائزة "
                    "التالي، وشاهد الفيديو لمضاعفة مكافأتك.",
                    "ar");
}
BENCHMARK(BM_ArabicParagraph);

void BM_CjkParagraph(benchmark::State& state) {
    LayoutParagraph(
        state,
        "每天领取金币，赢取大奖！点击托盘投下一枚金币，推板会把硬币推向前方，"
        "从前沿掉落的每一枚都归你所有。收集星星打开下一个奖励宝箱，观看视频可让奖励翻倍。"
        "老虎机、刮刮卡和幸运转盘等你来玩。",
        "zh-Hans");
}
BENCHMARK(BM_CjkParagraph);

// Drawing a laid-out line on the CPU from warm atlases.
void BM_RasterizeHudCounter(benchmark::State& state) {
    TextEngine& engine = Engine();
    const auto layout = engine.Layout("1234567", Hud());
    engine.RasterizeToImage(*layout);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.RasterizeToImage(*layout));
    }
}
BENCHMARK(BM_RasterizeHudCounter);

}  // namespace
