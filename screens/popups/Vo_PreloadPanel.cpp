/*
 * Shows the loading page for a fixed time and then starts the game. BuildTemplate draws the page
 * and stores the bar and the version text on it. Start writes the version and runs a timed tween
 * on the bar, whose end hides the page and calls StartGame. The bar follows the clock alone and
 * measures no loading.
 */
#include "screens/popups/Vo_PreloadPanel.h"
#include "screens/KeyedText.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/Theme.h"

#include <string>

#include "engine/tween/TweenManager.h"
#include "game/state/Vo_GameMgr.h"

void Vo_PreloadPanel::Start() {
    if (engine::ui::Text* t = versionTxt.Get())
        t->SetText(std::string("v ") + COIN_VERSION);
    engine::Ref<Vo_PreloadPanel> self(this);
    engine::ui::Slider* slider = GameSlider.Get();
    // Shared by the timer and the tween below. If the page is gone by then, the game is not
    // started from here.
    auto done = [self] {
        if (!self)
            return;
        self->Hide();
        Vo_GameMgr::Instance()->StartGame();
    };
    // Without a bar the same 1.5 s pass on a plain timer, so the game still starts.
    if (!slider) {
        engine::Tweens().DelayedCall(kFillSeconds, done);
        return;
    }
    engine::Ref<engine::ui::Slider> ref(slider);
    // The fill is linear, so a bar that begins at 0 stands at 0.5 after 0.75 s. Getter and setter
    // test the Ref at each call, and a bar that has gone reads as full.
    engine::Tweens()
        .To([ref] { return ref ? ref->value() : 1.f; },
            [ref](float v) {
                if (ref)
                    ref->SetValueWithoutNotify(v);
            },
            1.f, kFillSeconds)
        .SetEase(engine::Ease::Linear)
        .SetTarget(slider)
        .OnComplete(done);
}

namespace {

using engine::GameObject;
using engine::Ref;
using engine::ui::Text;
using engine::ui::UIRect;

constexpr glm::vec2 kBottom{0.5f, 0.f};
constexpr glm::vec2 kCentre{0.5f, 0.5f};

constexpr const char* kCoin = "\U0001FA99";

}  // namespace

void Vo_PreloadPanel::BuildTemplate(GameObject& root) {
    auto* page = Theme::PageRoot<Vo_PreloadPanel>(root, ViewTemplates::kLayerTop);
    UIRect* r = UIRect::Of(root);
    Theme::Paint(r, Theme::kNight, nullptr, true);
    UIRect* glow = Theme::Node("Glow", r, kCentre, {0.f, 200.f}, {1100.f, 1100.f});
    Theme::Paint(glow, glm::vec4(0.45f, 0.3f, 0.9f, 0.35f), Theme::Glow());
    Theme::GlowIcon(r, "Art", kCentre, {0.f, 300.f}, 340.f, kCoin,
                    glm::vec4(1.f, 0.8f, 0.3f, 0.5f));
    Text* title = Theme::Label(Theme::Node("Title", r, kCentre, {0.f, -10.f}, {1000.f, 300.f}), "",
                               Theme::kHeading, 150.f, Theme::kGold);
    KeyedText::Key(title, "game_title")->SetBestFit(true, 80.f);
    title->SetOutline(Theme::kNumberOutline, 7.f);
    title->SetLineSpacing(0.9f);
    UIRect* bar = Theme::Node("GameSlider", r, kCentre, {0.f, -330.f}, {720.f, 60.f});
    page->GameSlider = Ref<engine::ui::Slider>(Theme::Bar(bar, Theme::kGold, 8.f));
    KeyedText::Key(Theme::Label(Theme::Node("Loading", r, kCentre, {0.f, -410.f}, {720.f, 60.f}),
                                "", Theme::kHeading, 36.f, Theme::kTextDim),
                   "preload_loading");
    // Left empty here, as Start writes the version into it.
    page->versionTxt =
        Ref<Text>(Theme::Label(Theme::Node("versionTxt", r, kBottom, {0.f, 80.f}, {600.f, 50.f}),
                               "", Theme::kBody, 30.f, Theme::kTextDim));
}
