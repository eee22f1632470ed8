#include "screens/popups/PreloadPanel.h"
#include "screens/KeyedText.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/Theme.h"

#include <string>

#include "engine/scene/Resources.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "game/state/GameSession.h"

void PreloadPanel::Start() {
    engine::Ref<PreloadPanel> self(this);
    engine::ui::Slider* slider = GameSlider.Get();
    auto done = [self] {
        if (!self)
            return;
        self->Hide();
        GameSession::Instance()->StartGame();
    };
    if (!slider) {
        engine::Tweens().DelayedCall(kFillSeconds, done);
        return;
    }
    engine::Ref<engine::ui::Slider> ref(slider);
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

void PreloadPanel::BuildTemplate(GameObject& root) {
    auto* page = Theme::PageRoot<PreloadPanel>(root, ViewTemplates::kLayerTop);
    const Look look = BuildLook(UIRect::Of(root));
    page->GameSlider = Ref<engine::ui::Slider>(look.bar);
    page->versionTxt = Ref<Text>(look.version);
}

PreloadPanel::Look PreloadPanel::BuildLook(UIRect* r) {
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
    Look look;
    look.bar = Theme::Bar(bar, Theme::kGold, 8.f);
    KeyedText::Key(Theme::Label(Theme::Node("Loading", r, kCentre, {0.f, -410.f}, {720.f, 60.f}),
                                "", Theme::kHeading, 36.f, Theme::kTextDim),
                   "preload_loading");
    look.version =
        Theme::Label(Theme::Node("versionTxt", r, kBottom, {0.f, 80.f}, {600.f, 50.f}),
                     std::string("v ") + COIN_VERSION, Theme::kBody, 30.f, Theme::kTextDim);
    return look;
}

void PreloadPanel::Show() {
    ViewPage::Show();
    // It takes over from the boot splash, which looks the same: a fade-in
    // would let the black behind show between the two.
    if (engine::ui::CanvasGroup* group = canvasGroup()) {
        engine::Tweens().KillByTarget(group);
        group->SetAlpha(1.f);
    }
}

engine::GameObject* PreloadPanel::CreateBootSplash() {
    // A template, so that its keyed texts find their keys when they wake.
    constexpr const char* kPath = "Prefabs/UI/BootSplash";
    if (!engine::Resources::Load(kPath))
        engine::Resources::Register(kPath, [](GameObject& root) {
            auto* canvas = root.AddComponent<engine::ui::Canvas>();
            canvas->SetReferenceResolution({1080.f, 1920.f});
            canvas->SetMatchWidthOrHeight(0.5f);
            UIRect* page = Theme::Fill("Vo_PreloadPanel", UIRect::Of(root));
            BuildLook(page).bar->SetValueWithoutNotify(0.f);
        });
    return engine::Resources::Load(kPath)->Instantiate(nullptr);
}
