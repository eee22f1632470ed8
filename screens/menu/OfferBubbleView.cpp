#include "screens/menu/OfferBubbleView.h"

#include <cstdlib>

#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "framework/DoTweenTimerTool.h"
#include "framework/MusicUtil.h"
#include "framework/ViewMgr.h"
#include "game/board/TraySpawner.h"
#include "game/state/GameSession.h"
#include "screens/KeyedText.h"
#include "screens/PopupFrame.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/Theme.h"
#include "screens/popups/ReceiveCoinPanel.h"

OfferBubbleView* OfferBubbleView::CreateInScene() {
    const engine::Template* t = engine::Resources::Load("Prefabs/View/Vo_Looper");
    engine::Transform* layer = arcade::ViewMgr::Container(ViewTemplates::kLayerMain);
    if (!t || !layer)
        return nullptr;
    return t->Instantiate(layer)->GetComponent<OfferBubbleView>();
}

void OfferBubbleView::PoolAwake() {
    ViewPage::PoolAwake();
    engine::Ref<OfferBubbleView> self(this);
    for (size_t i = 0; i < Activity.size(); ++i)
        if (engine::ui::Button* b = Activity[i].Get()) {
            b->gameObject()->SetActive(false);
            b->onClick.AddListener([self, i] {
                if (self)
                    self->Press(static_cast<int>(i));
            });
        }
    ScheduleOpen();
}

void OfferBubbleView::LateUpdate() {
    engine::Transform* holder = transform()->Find("Activity");
    const engine::Transform* popups = arcade::ViewMgr::Container(ViewTemplates::kLayerPopup);
    if (!holder || !popups)
        return;
    bool covered = false;
    for (const engine::Transform* page : popups->children())
        covered = covered || page->gameObject()->activeSelf();
    if (holder->gameObject()->activeSelf() == covered)
        holder->gameObject()->SetActive(!covered);
}

void OfferBubbleView::ScheduleOpen() {
    _open.Kill(false);
    engine::Ref<OfferBubbleView> self(this);
    _open = arcade::DoTweenTimerTool::DoTweenTimer(
        _time,
        [self] {
            if (self)
                self->OpenActivity();
        },
        0);
}

void OfferBubbleView::OpenActivity() {
    engine::Ref<OfferBubbleView> self(this);
    _close.Kill(false);
    _close = arcade::DoTweenTimerTool::DoTweenTimer(
        _time,
        [self] {
            if (self)
                self->CloseActivity();
        },
        0);
    GameSession* mgr = GameSession::Existing();
    ShowOffer(BubbleOffers::Draw(mgr && mgr->Info ? mgr->Info->Level : 1));
}

void OfferBubbleView::ShowOffer(int index) {
    if (index < 0 || static_cast<size_t>(index) >= Activity.size() || !Activity[index])
        return;
    if (_index >= 0 && _index != index && Activity[_index])
        Activity[_index]->gameObject()->SetActive(false);
    _index = index;
    engine::ui::Button* button = Activity[index].Get();
    engine::GameObject* go = button->gameObject();
    button->rectTransform()->SetAnchoredPosition({kSlide, 0.f});
    go->SetActive(true);
    Slide(index, 0.f, nullptr);

    engine::Transform* cash = go->transform()->Find("cash");
    if (cash) {
        _cash = 0;
        if (engine::Transform* price = go->transform()->Find("cash/bg/Text"))
            if (auto* text = price->gameObject()->GetComponent<engine::ui::Text>())
                _cash = std::atoi(text->text().c_str());
        GameSession* mgr = GameSession::Existing();
        const float balance = mgr && mgr->Info ? mgr->Info->CashAmount : 0.f;
        _isAd = balance < static_cast<float>(_cash);
        cash->gameObject()->SetActive(!_isAd);
    } else {
        _isAd = true;
    }
    if (engine::Transform* ad = go->transform()->Find("ad"))
        ad->gameObject()->SetActive(_isAd);
}

void OfferBubbleView::Slide(int index, float to, std::function<void()> done) {
    _slide.Kill(false);
    engine::ui::UIRect* rect = Activity[index]->rectTransform();
    engine::Ref<engine::ui::UIRect> ref(rect);
    _slide = engine::Tweens()
                 .To([ref] { return ref ? ref->anchoredPosition().x : 0.f; },
                     [ref](float x) {
                         if (ref)
                             ref->SetAnchoredPosition({x, ref->anchoredPosition().y});
                     },
                     to, kSlideSeconds)
                 .SetEase(engine::Ease::OutQuad)
                 .SetTarget(rect)
                 .SetLink(rect->LifeToken());
    if (done)
        _slide.OnComplete(std::move(done));
}

void OfferBubbleView::CloseActivity() {
    if (_index < 0 || !Activity[_index]) {
        ScheduleOpen();
        return;
    }
    engine::Ref<OfferBubbleView> self(this);
    const int index = _index;
    Slide(index, kSlide, [self, index] {
        if (!self)
            return;
        if (engine::ui::Button* b = self->Activity[index].Get())
            b->gameObject()->SetActive(false);
        self->_index = -1;
        self->ScheduleOpen();
    });
}

bool OfferBubbleView::IsOpen() const {
    return _index >= 0 && Activity[_index] && Activity[_index]->gameObject()->activeSelf();
}

void OfferBubbleView::Press(int index) {
    arcade::MusicUtil::Instance()->PlayEffectMusic("button_click", false, false);
    if (_isAd) {
        engine::Ref<OfferBubbleView> self(this);
        GameSession::Instance()->LookVideo("Looper", "ActivityBtn", [self, index](bool ok) {
            if (ok && self)
                self->OnClick(index, MeterSource::Videos);
        });
        return;
    }
    // The cash spent and the offer it owes go in one save.
    GameSave::SaveHold hold(GameSession::Instance()->Info.get());
    // The game manager opens the bankrupt page when the balance has dropped.
    if (GameSession::Instance()->AddCash(-static_cast<float>(_cash), glm::vec3(0.f),
                                         "Vo_CashChipAnim", 1.f))
        OnClick(index, MeterSource::Shop);
}

void OfferBubbleView::OnClick(int index, MeterSource source) {
    Reward(index, source);
    _slide.Kill(false);
    if (_index >= 0 && Activity[_index])
        Activity[_index]->gameObject()->SetActive(false);
    _index = -1;
    _close.Kill(false);
    ScheduleOpen();
}

void OfferBubbleView::Reward(int index, MeterSource source) {
    if (index < 0 || static_cast<size_t>(index) >= BubbleOffers::Offers().size())
        return;
    const Offer& offer = BubbleOffers::Offers()[index];
    if (offer.piece.empty()) {
        if (ReceiveCoinPanel* page = arcade::ViewMgr::ShowViewPage<ReceiveCoinPanel>())
            page->SetCoinCount(kOfferCoins, source);
        return;
    }
    if (TraySpawner* spawner = TraySpawner::Instance.Get())
        spawner->CreatePrize(offer.piece);
}

namespace {

using engine::Ref;
using engine::ui::Button;
using engine::ui::Text;
using engine::ui::UIRect;

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kBottom{0.5f, 0.f};
constexpr glm::vec2 kTopRight{1.f, 1.f};
constexpr float kDisc = 160.f;
constexpr glm::vec2 kNode{190.f, 270.f};
// Under the HUD's right-hand column; a slide of kSlide takes it off screen.
constexpr glm::vec2 kAt{-10.f, -660.f};

}  // namespace

void OfferBubbleView::BuildTemplate(engine::GameObject& root) {
    auto* page = Theme::PageRoot<OfferBubbleView>(root, ViewTemplates::kLayerMain);
    UIRect* r = UIRect::Of(root);
    UIRect* holder = Theme::Node("Activity", r, kTopRight, kAt, kNode);
    int i = 0;
    for (const Offer& offer : BubbleOffers::Offers()) {
        UIRect* node =
            Theme::Node("Activity" + std::to_string(i++), holder, kCentre, {0.f, 0.f}, kNode);
        auto* button = node->gameObject()->AddComponent<Button>();
        UIRect* disc = Theme::Node("Disc", node, {0.5f, 1.f}, {0.f, 0.f}, {kDisc, kDisc});
        UIRect* glow = Theme::Fill("Glow", disc);
        glow->SetSizeDelta({50.f, 50.f});
        Theme::Paint(glow, glm::vec4(1.f, 0.8f, 0.3f, 0.45f), Theme::Glow());
        Theme::Panel(Theme::Fill("Face", disc), Theme::kButton, Theme::kGold, Theme::Circle(),
                     true);
        Theme::Icon(Theme::Node("Icon", disc, kCentre, {0.f, 0.f}, {120.f, 120.f}), offer.emoji,
                    84.f);
        UIRect* label = Theme::Node("Label", node, kBottom, {0.f, 62.f}, {190.f, 42.f});
        Text* t = Theme::Label(label, "", Theme::kHeading, 32.f, Theme::kText);
        KeyedText::Key(t, offer.key, {std::to_string(kOfferCoins)})->SetWrap(false);
        t->SetBestFit(true, 20.f);
        t->SetOutline(Theme::kNumberOutline, 3.f);
        constexpr glm::vec2 kTag{170.f, 60.f};
        if (offer.cash > 0) {
            UIRect* cash = Theme::Node("cash", node, kBottom, {0.f, 0.f}, kTag);
            PopupFrame::CashTag(cash, "bg", kCentre, {0.f, 0.f}, kTag, std::to_string(offer.cash));
        }
        UIRect* ad = Theme::Node("ad", node, kBottom, {0.f, 0.f}, kTag);
        Theme::Panel(ad, Theme::kGoldDeep, Theme::kGold, Theme::Capsule(), false);
        Text* free = Theme::Label(Theme::Fill("Text", ad), "", Theme::kHeading, 32.f, Theme::kText);
        KeyedText::Key(free, "offer_free", {"\u25B6\uFE0E"})->SetWrap(false);
        free->SetBestFit(true, 20.f);
        free->SetOutline(Theme::kNumberOutline, 3.f);
        page->Activity.emplace_back(button);
    }
}
