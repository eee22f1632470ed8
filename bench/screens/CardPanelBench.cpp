#include <memory>

#include <benchmark/benchmark.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/World.h"
#include "engine/store/Storage.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIDrawList.h"
#include "framework/PoolMgr.h"
#include "framework/ViewMgr.h"
#include "game/state/GameSession.h"
#include "screens/PageScreens.h"
#include "screens/ViewTemplates.h"
#include "screens/minigames/FlipCard.h"
#include "screens/minigames/FlipCardPanel.h"

namespace {

// The flip-card page alone in an empty scene, in play: every card turning
// over and back, the chest hopping, the rays turning, the bar filling.
struct CardScene {
    CardScene() {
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
        page = arcade::ViewMgr::ShowViewPage<FlipCardPanel>();
        page->OnClickPlayBtn();
        for (int i = 0; i < 60; ++i)
            Step();
    }
    ~CardScene() {
        engine::World::Main().Reset();
        engine::ui::UIDrawList::Main().Clear();
        arcade::ViewMgr::Reset();
        arcade::PoolMgr::Reset();
    }
    static void Step() {
        engine::Tweens().Update(1.f / 60.f, 1.f / 60.f);
        benchmark::DoNotOptimize(engine::ui::UIDrawList::Main().Update());
    }
    GameSession* mgr = nullptr;
    FlipCardPanel* page = nullptr;
};

void BM_CardPanelFrameAnimating(benchmark::State& state) {
    CardScene scene;
    int frame = 0;
    for (auto _ : state) {
        // A fresh turn of every card each half second keeps them all in motion.
        if (frame++ % 27 == 0)
            for (const auto& card : scene.page->ef_mesh_card)
                card->Play(card->FaceUp() ? "back" : "rotate");
        // Sweeps the bar from 0 towards 1 over 60 frames, so its fill changes on every frame.
        scene.page->CoinSlider->SetValueWithoutNotify(static_cast<float>(frame % 60) / 60.f);
        CardScene::Step();
    }
    state.counters["commands"] =
        static_cast<double>(engine::ui::UIDrawList::Main().commands().size());
}
BENCHMARK(BM_CardPanelFrameAnimating);

}  // namespace
