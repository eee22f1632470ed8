/*
 * Measures what UIDrawList::Update costs on a fixed page: with nothing changed, with four texts
 * given new strings, and with four texts cycling through a small set of strings; a last benchmark
 * times a raycast against the same page. Each benchmark builds its own Hud before its timed loop,
 * so building is not timed. The page lives in process-wide singletons (World, UIDrawList, Canvas,
 * EventSystem), so one Hud at a time can exist and each new one wipes what the last left behind.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UIRect.h"

namespace {

using namespace engine::ui;

// A HUD-like page: a top bar of counters, a bottom row of buttons with
// icons and badges, a prop ring and an experience bar: 60 elements, 10 texts.
struct Hud {
    // The four top-bar texts, which the benchmarks rewrite. The pointers are not owned and die
    // with the world's objects at the next World reset.
    std::vector<Text*> counters;

    // The world and the draw list are cleared first, since both are global and would otherwise
    // still hold the page of the previous benchmark.
    Hud() {
        engine::World::Main().Reset();
        UIDrawList::Main().Clear();
        Canvas::SetScreenSize({1080.f, 1920.f});
        engine::GameObject* root = engine::GameObject::Create("Canvas");
        root->AddComponent<Canvas>();
        root->AddComponent<GraphicRaycaster>();
        UIRect* page = UIRect::Create("MainUIPanel", root->GetComponent<UIRect>());
        page->Stretch();
        page->gameObject()->AddComponent<CanvasGroup>();
        auto panel = Sprite::RoundedRect({200, 100}, 24);
        auto circle = Sprite::Circle(64);
        // Starts at 1 for the page itself. Four counters of 3 elements make 13, six buttons of 7
        // make 55, and the ring and bar make 57.
        int elements = 1;
        auto image = [&](UIRect* parent, glm::vec2 pos, glm::vec2 size,
                         std::shared_ptr<const Sprite> s) {
            UIRect* r = UIRect::Create("Image", parent);
            r->SetAnchoredPosition(pos);
            r->SetSizeDelta(size);
            r->gameObject()->AddComponent<Image>()->SetSprite(std::move(s));
            ++elements;
            return r;
        };
        auto text = [&](UIRect* parent, const std::string& value) {
            UIRect* r = UIRect::Create("Text", parent);
            r->Stretch();
            Text* t = r->gameObject()->AddComponent<Text>();
            t->SetFont("heading");
            t->SetFontSize(44);
            t->SetAlignment(TextAnchor::MiddleCenter);
            t->SetText(value);
            t->SetOutline({0, 0, 0, 1}, 2);
            ++elements;
            return t;
        };
        for (int i = 0; i < 4; ++i) {
            UIRect* box = image(page, {-390.f + 260.f * i, 880.f}, {240, 90}, panel);
            image(box, {-90, 0}, {60, 60}, circle);
            counters.push_back(text(box, std::to_string(1000 * (i + 1))));
        }
        for (int i = 0; i < 6; ++i) {
            UIRect* button = image(page, {-450.f + 180.f * i, -860.f}, {160, 160}, panel);
            button->gameObject()->AddComponent<Button>();
            image(button, {0, 10}, {90, 90}, circle);
            UIRect* badge = image(button, {60, 60}, {50, 50}, circle);
            image(badge, {0, 0}, {40, 40}, circle);
            image(button, {0, -60}, {120, 20}, panel);
            image(button, {0, -60}, {100, 12}, panel);
            text(button, "Go");
        }
        UIRect* ring = image(page, {400, -650}, {160, 160}, Sprite::Ring(160, 16));
        ring->gameObject()->GetComponent<Image>()->SetFillMethod(FillMethod::Radial360);
        image(page, {0, 780}, {900, 30}, panel);
        // Tops the page up from 57 to 60 with three small circles, so the element count stays
        // fixed if the rows above lose an element.
        while (elements < 60)
            image(page, {0, 0}, {10, 10}, circle);
        // Builds the list once here, so the first timed Update meets a page that has already been
        // processed.
        UIDrawList::Main().Update();
    }
};

void BM_HudDrawListUnchanged(benchmark::State& state) {
    Hud hud;
    for (auto _ : state)
        benchmark::DoNotOptimize(UIDrawList::Main().Update());
    state.counters["commands"] = static_cast<double>(UIDrawList::Main().commands().size());
    state.counters["glyphs"] = static_cast<double>(UIDrawList::Main().glyphs().size());
}
BENCHMARK(BM_HudDrawListUnchanged);

void BM_HudDrawListFourCountersChange(benchmark::State& state) {
    Hud hud;
    int value = 0;
    for (auto _ : state) {
        ++value;
        // Value moves by 7 a frame and i adds at most 3, so no string comes back in a later frame:
        // frame 1 shows 123457 to 123460, frame 2 starts at 123464.
        for (size_t i = 0; i < hud.counters.size(); ++i)
            hud.counters[i]->SetText(std::to_string(123450 + value * 7 + static_cast<int>(i)));
        benchmark::DoNotOptimize(UIDrawList::Main().Update());
    }
}
BENCHMARK(BM_HudDrawListFourCountersChange);

// The same four counters cycling through values already laid out once, as a
// balance ticking back and forth does.
void BM_HudDrawListFourCountersCached(benchmark::State& state) {
    Hud hud;
    int value = 0;
    for (auto _ : state) {
        // Gives 1 to 15 and then 0, so only the sixteen strings 1000 to 1015 occur, and all four
        // counters show the same one in a frame.
        value = (value + 1) % 16;
        for (size_t i = 0; i < hud.counters.size(); ++i)
            hud.counters[i]->SetText(std::to_string(1000 + value));
        benchmark::DoNotOptimize(UIDrawList::Main().Update());
    }
}
BENCHMARK(BM_HudDrawListFourCountersCached);

void BM_HudRaycastAll(benchmark::State& state) {
    Hud hud;
    for (auto _ : state)
        benchmark::DoNotOptimize(EventSystem::Main().RaycastAll({540.f, 1800.f}));
}
BENCHMARK(BM_HudRaycastAll);

}  // namespace
