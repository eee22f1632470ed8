#include "screens/popups/SlotAgainPanel.h"

#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "game/board/BoardSlotMachine.h"
#include "game/state/GameSession.h"
#include "localisation/LanguageManager.h"
#include "screens/KeyedText.h"
#include "screens/PopupFrame.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/Theme.h"

void SlotAgainPanel::PoolAwake() {
    ViewPage::PoolAwake();
    isShowInt = true;
    engine::Ref<SlotAgainPanel> self(this);
    if (engine::ui::Button* b = btn_Claim.Get())
        b->onClick.AddListener([self] {
            if (SlotAgainPanel* p = self.Get())
                p->OnClaim();
        });
    if (engine::ui::Button* b = btn_Close.Get())
        b->onClick.AddListener([self] {
            if (SlotAgainPanel* p = self.Get())
                p->Hide();
            arcade::ViewPage::PlayClick();
        });
}

void SlotAgainPanel::OnClaim() {
    isShowInt = false;
    arcade::ViewPage::PlayClick();
    engine::Ref<SlotAgainPanel> self(this);
    GameSession::Instance()->LookVideo("Vo_SlotAgainPanel", "btn_Claim", [self](bool ok) {
        SlotAgainPanel* p = self.Get();
        if (!p || !ok)
            return;
        p->Hide();
        if (auto* slots = dynamic_cast<BoardSlotMachine*>(
                arcade::PoolMgr::GetPoolPre("Vo_BoardSlots", nullptr, false)))
            slots->StartSlots(true);
    });
}

namespace {

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kBottom{0.5f, 0.f};
constexpr const char* kSlot = "\U0001F3B0";

}  // namespace

void SlotAgainPanel::BuildTemplate(engine::GameObject& root) {
    auto* page = Theme::PageRoot<SlotAgainPanel>(root, ViewTemplates::kLayerPopup);
    PopupFrame::Parts frame = PopupFrame::Build(root, "", {860.f, 820.f});
    KeyedText::Key(frame.title, "slot_again_title");
    engine::ui::UIRect* card = frame.card;
    PopupFrame::RewardIcon(card, "Art", kCentre, {0.f, 180.f}, 300.f, kSlot,
                           glm::vec4(1.f, 0.4f, 0.7f, 0.5f));
    KeyedText::Key(PopupFrame::Body(card, "Text", {0.f, -40.f}, {740.f, 130.f}, ""),
                   "slot_again_body", 28.f);
    page->btn_Claim =
        engine::Ref<engine::ui::Button>(PopupFrame::VideoButton(card, "", kBottom, {0.f, 70.f}));
    KeyedText::Button(page->btn_Claim.Get(), "bonus_spin");
    page->btn_Close = engine::Ref<engine::ui::Button>(PopupFrame::CloseButton(card));
}
