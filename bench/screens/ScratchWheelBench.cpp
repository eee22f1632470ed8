#include <cmath>
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/core/Time.h"
#include "engine/scene/Resources.h"
#include "engine/scene/World.h"
#include "engine/store/Storage.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/ScratchSurface.h"
#include "engine/ui/UIDrawList.h"
#include "framework/PoolMgr.h"
#include "framework/ViewMgr.h"
#include "game/state/GameSession.h"
#include "screens/PageScreens.h"
#include "screens/ViewTemplates.h"
#include "screens/minigames/ScratchCardPanel.h"
#include "screens/minigames/SpinWheelPanel.h"

namespace {

constexpr float kDt = 1.f / 60.f;

// The game's interface at 1080 x 1920 in an empty scene with a save record.
struct PageScene {
    PageScene() {
        engine::World::Main().Reset();
        engine::Resources::Clear();
        engine::Storage::Reset();
        arcade::PoolMgr::Reset();
        arcade::ViewMgr::Reset();
        engine::ui::Canvas::SetScreenSize({1080.f, 1920.f});
        engine::ui::UIDrawList::Main().Clear();
        PageScreens::Install();
        ViewTemplates::RegisterAll();
        arcade::PoolMgr::ReadPoolPre();
        ViewTemplates::CreateSceneUI();
        mgr = GameSession::Instance();
        mgr->Info = std::make_unique<GameSave>();
        mgr->Info->ScratchCardCount = 1 << 30;
        mgr->Info->SpinWheelCount = 1 << 30;
    }
    ~PageScene() {
        engine::World::Main().Reset();
        engine::ui::UIDrawList::Main().Clear();
        arcade::ViewMgr::Reset();
        arcade::PoolMgr::Reset();
    }
    // One frame of the interface alone: components, tweens, the draw list.
    static size_t Frame() {
        engine::Time::AdvanceFrame(kDt);
        engine::World::Main().RunUpdate();
        engine::Tweens().Update(kDt, kDt);
        return engine::ui::UIDrawList::Main().Update();
    }
    GameSession* mgr = nullptr;
};

// One drag event of a finger crossing the card at about 1800 canvas units a
// second: the cover erased along the 30-unit step with the page's brush.
void BM_ScratchDragEvent(benchmark::State& state) {
    PageScene scene;
    auto* page = arcade::ViewMgr::ShowViewPage<ScratchCardPanel>();
    page->StartScrapingCard();
    PageScene::Frame();
    engine::ui::ScratchSurface* s = page->EraseProgress.Get();
    const engine::ui::Rect r = s->rectTransform()->ScreenRect();
    engine::ui::PointerEventData e;
    e.position = {r.xMin() + 10.f, r.yMin() + 40.f};
    s->OnPointerDown(e);
    float x = e.position.x, y = e.position.y, dir = 1.f;
    for (auto _ : state) {
        x += 30.f * dir;
        if (x > r.xMax() - 10.f || x < r.xMin() + 10.f) {
            dir = -dir;
            y += 90.f;
            if (y > r.yMax() - 40.f) {
                state.PauseTiming();
                y = r.yMin() + 40.f;
                s->Cover();
                e.position = {x, y};
                s->OnPointerDown(e);
                state.ResumeTiming();
            }
        }
        e.position = {x, y};
        s->OnDrag(e);
        benchmark::DoNotOptimize(s->erasedCells());
    }
    state.counters["mask_cells"] = static_cast<double>(s->mask().size());
}
BENCHMARK(BM_ScratchDragEvent);

// A frame of the scratch page while a finger scratches it.
void BM_ScratchPageFrameScratching(benchmark::State& state) {
    PageScene scene;
    auto* page = arcade::ViewMgr::ShowViewPage<ScratchCardPanel>();
    page->StartScrapingCard();
    PageScene::Frame();
    engine::ui::ScratchSurface* s = page->EraseProgress.Get();
    const engine::ui::Rect r = s->rectTransform()->rect();
    float t = 0.f;
    for (auto _ : state) {
        t += kDt;
        const float u = t * 2.f - std::floor(t * 2.f);
        s->EraseAt({r.xMin() + u * r.width, r.yMax() - r.height * 0.05f});
        if (s->erasedFraction() > 0.5f)
            s->Cover();
        benchmark::DoNotOptimize(PageScene::Frame());
    }
}
BENCHMARK(BM_ScratchPageFrameScratching);

// A frame of the wheel page while both wheels turn, the pointer knocks and
// the bulbs chase.
void BM_WheelPageFrameSpinning(benchmark::State& state) {
    PageScene scene;
    auto* page = arcade::ViewMgr::ShowViewPage<SpinWheelPanel>();
    PageScene::Frame();
    for (auto _ : state) {
        if (!page->Spinning()) {
            state.PauseTiming();
            // A fresh spin as soon as one stops, so the wheel never rests;
            // the result left uncollected is only replaced.
            page->StartSpin();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(PageScene::Frame());
    }
    state.counters["commands"] =
        static_cast<double>(engine::ui::UIDrawList::Main().commands().size());
}
BENCHMARK(BM_WheelPageFrameSpinning);

}  // namespace
