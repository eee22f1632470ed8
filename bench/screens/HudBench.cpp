#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/World.h"
#include "engine/store/Storage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIDrawList.h"
#include "framework/PoolMgr.h"
#include "framework/ViewMgr.h"
#include "game/state/GameSession.h"
#include "screens/PageScreens.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/HudPanel.h"

namespace {

// The game's interface in an empty scene with a save record, the HUD shown.
struct HudScene {
    HudScene() {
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
        hud = arcade::ViewMgr::ShowViewPage<HudPanel>();
        hud->canvasGroup()->SetAlpha(1.f);
        hud->FirstEnterTip->SetActive(false);
        engine::ui::UIDrawList::Main().Update();
    }
    ~HudScene() {
        engine::World::Main().Reset();
        engine::ui::UIDrawList::Main().Clear();
        arcade::ViewMgr::Reset();
        arcade::PoolMgr::Reset();
    }
    GameSession* mgr = nullptr;
    HudPanel* hud = nullptr;
};

void BM_HudFrameUnchanged(benchmark::State& state) {
    HudScene scene;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::ui::UIDrawList::Main().Update());
    state.counters["commands"] =
        static_cast<double>(engine::ui::UIDrawList::Main().commands().size());
}
BENCHMARK(BM_HudFrameUnchanged);

void BM_HudFrameEveryCounterChanging(benchmark::State& state) {
    HudScene scene;
    int i = 0;
    for (auto _ : state) {
        ++i;
        scene.mgr->Info->CoinAmount = 1000 + i;
        scene.mgr->Info->CashAmount = static_cast<float>(i) * 0.01f;
        scene.hud->balances.Refresh();
        scene.hud->LevelTxt->SetText(std::to_string(i % 99 + 1));
        scene.hud->XpSlider->SetValueWithoutNotify(static_cast<float>(i % 100) / 100.f);
        scene.hud->RefreshTimeText(std::to_string(i % 30) + "s");
        scene.hud->PropProgress->SetFillAmount(static_cast<float>(i % 10) / 10.f);
        scene.hud->SetMenuCountText(i % 5);
        benchmark::DoNotOptimize(engine::ui::UIDrawList::Main().Update());
    }
}
BENCHMARK(BM_HudFrameEveryCounterChanging);

}  // namespace
