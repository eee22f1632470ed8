#include "screens/popups/FreePropPanel.h"

#include "framework/MusicUtil.h"
#include "game/state/GameSession.h"
#include "localisation/LanguageManager.h"
#include "screens/KeyedText.h"
#include "screens/PopupFrame.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/Theme.h"

void FreePropPanel::PoolAwake() {
    ViewPage::PoolAwake();
    engine::Ref<FreePropPanel> self(this);
    if (engine::ui::Button* b = FreeBtn.Get())
        b->onClick.AddListener([self] {
            if (FreePropPanel* p = self.Get())
                p->OnFree();
        });
    if (engine::ui::Button* b = btn_Close.Get())
        b->onClick.AddListener([self] {
            if (FreePropPanel* p = self.Get())
                p->Hide();
            arcade::MusicUtil::Instance()->PlayEffectMusic("button_click", false, false);
        });
}

void FreePropPanel::Start() {
    isShowInt = true;
}

void FreePropPanel::OnFree() {
    isShowInt = false;
    // Hidden before the video, so a failed one leaves the board in view.
    Hide();
    arcade::MusicUtil::Instance()->PlayEffectMusic("button_click", false, false);
    GameSession::Instance()->LookVideo("Vo_GetFreePowerUpPanel", "FreeBtn", [](bool ok) {
        if (GameSession* mgr = GameSession::Existing(); mgr && ok)
            mgr->RanFreeProp();
    });
}

namespace {

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kBottom{0.5f, 0.f};
constexpr const char* kBomb = "\U0001F4A3";
constexpr const char* kHammer = "\U0001F528";
constexpr const char* kShake = "\U0001FAE8";

}  // namespace

void FreePropPanel::BuildTemplate(engine::GameObject& root) {
    auto* page = Theme::PageRoot<FreePropPanel>(root, ViewTemplates::kLayerPopup);
    PopupFrame::Parts frame = PopupFrame::Build(root, "", {860.f, 860.f});
    KeyedText::Key(frame.title, "power_up_title");
    engine::ui::UIRect* card = frame.card;
    PopupFrame::RewardIcon(card, "Bomb", kCentre, {-230.f, 170.f}, 200.f, kBomb,
                           glm::vec4(1.f, 0.4f, 0.3f, 0.45f));
    PopupFrame::RewardIcon(card, "Hammer", kCentre, {0.f, 200.f}, 240.f, kHammer,
                           glm::vec4(1.f, 0.8f, 0.3f, 0.5f));
    PopupFrame::RewardIcon(card, "Shake", kCentre, {230.f, 170.f}, 200.f, kShake,
                           glm::vec4(0.3f, 0.8f, 1.f, 0.45f));
    KeyedText::Key(PopupFrame::Body(card, "Text", {0.f, -40.f}, {740.f, 130.f}, ""),
                   "power_up_body", 28.f);
    page->FreeBtn =
        engine::Ref<engine::ui::Button>(PopupFrame::VideoButton(card, "", kBottom, {0.f, 70.f}));
    KeyedText::Button(page->FreeBtn.Get(), "bonus_free");
    page->btn_Close = engine::Ref<engine::ui::Button>(PopupFrame::CloseButton(card));
}
