#include "screens/progression/QuestItemCard.h"

#include <algorithm>
#include <string>

#include "engine/scene/GameObject.h"
#include "framework/MusicUtil.h"
#include "framework/PoolMgr.h"
#include "framework/ViewMgr.h"
#include "framework/WireButton.h"
#include "game/board/TraySpawner.h"
#include "game/state/GameSession.h"
#include "game/state/QuestCollection.h"
#include "localisation/LanguageManager.h"
#include "screens/KeyedText.h"
#include "screens/PopupFrame.h"
#include "screens/hud/HudFrame.h"
#include "screens/hud/HudPanel.h"
#include "screens/hud/Theme.h"
#include "screens/progression/EmojiPicture.h"
#include "screens/progression/QuestPanel.h"
#include "services/analytics/Analytics.h"

namespace {

using engine::Ref;
using engine::ui::Button;
using engine::ui::Image;
using engine::ui::Text;
using engine::ui::TextAnchor;
using engine::ui::UIRect;

constexpr int kPictureSize = 104;
constexpr glm::vec4 kStarLit{1.f, 0.824f, 0.247f, 1.f};
constexpr glm::vec4 kStarDim{0.27f, 0.24f, 0.5f, 1.f};

void SetShown(const Ref<Button>& b, bool on) {
    if (b)
        b->gameObject()->SetActive(on);
}

void SetActive(const Ref<engine::ui::Text>& t, bool on) {
    if (t)
        t->gameObject()->SetActive(on);
}

}  // namespace

void QuestItemCard::PoolAwake() {
    ViewPage::PoolAwake();
    arcade::WireButton(btn_Upgrade, this, &QuestItemCard::Upgrade);
    arcade::WireButton(btn_Collect, this, &QuestItemCard::Collect);
    arcade::WireButton(btn_Drop, this, &QuestItemCard::Drop);
    arcade::WireButton(btn_Free, this, &QuestItemCard::Free);
}

void QuestItemCard::Init(int index, const std::vector<std::string>& spr, const QuestType& type) {
    _index = index;
    questType = type;
    questType.EnsureShape();
    _pictures.assign(QuestType::kPieces, std::string());
    for (int k = 0; k < QuestType::kPieces; ++k) {
        const size_t at = static_cast<size_t>(QuestType::kPieces * index + k);
        if (at < spr.size())
            _pictures[static_cast<size_t>(k)] = spr[at];
        if (Image* img = img_quests[static_cast<size_t>(k)].Get()) {
            if (_pictures[static_cast<size_t>(k)].empty()) {
                img->SetSprite(nullptr);
                img->SetAlpha(0.f);
            } else {
                img->SetSprite(EmojiPicture::Get(_pictures[static_cast<size_t>(k)], kPictureSize));
                img->SetAlpha(1.f);
                img->SetNativeSize();
            }
        }
    }
    const auto& items = QuestCollection::Items();
    const QuestCollection::Item* item = index >= 0 && index < static_cast<int>(items.size())
                                            ? &items[static_cast<size_t>(index)]
                                            : nullptr;
    LanguageManager* texts = LanguageManager::Instance();
    if (Text* t = Title.Get())
        t->SetText(item ? texts->GetTextByKey(item->key) : "");
    for (int k = 0; k < QuestType::kPieces; ++k)
        if (Text* t = names[static_cast<size_t>(k)].Get())
            t->SetText(item ? texts->GetTextByKey(item->pieces[static_cast<size_t>(k)].key) : "");
    RefreshUI();
}

int QuestItemCard::Count(int piece) const {
    const auto& counts = *questType.Count;
    return static_cast<size_t>(piece) < counts.size() ? counts[static_cast<size_t>(piece)] : 0;
}

void QuestItemCard::RefreshUI() {
    questType.EnsureShape();
    const int level = questType.Level;
    const auto& collect = *questType.IsCollect;
    SetShown(btn_Free, !questType.IsFree && _index == 0);
    for (size_t s = 0; s < Star.size(); ++s)
        if (Image* star = Star[s].Get())
            star->SetColor(static_cast<int>(s) < level ? kStarLit : kStarDim);
    if (level >= kMaxLevel) {
        SetShown(btn_Drop, false);
        SetShown(btn_Upgrade, false);
        SetActive(des, false);
        const bool waiting = collect[kMaxLevel - 1];
        SetShown(btn_Collect, waiting);
        if (Button* b = btn_Collect.Get())
            Theme::SetButtonEnabled(b, waiting);
        for (int k = 0; k < QuestType::kPieces; ++k)
            if (Text* t = amounts[static_cast<size_t>(k)].Get()) {
                t->SetText(std::to_string(Count(k)) + "/--");
                t->SetColor(kEnough);
            }
        _coin = 0;
        return;
    }
    const int need = Need(level);
    _coin = 10 * level + 20;
    bool all = true;
    for (int k = 0; k < QuestType::kPieces; ++k) {
        const bool enough = Count(k) >= need;
        all = all && enough;
        if (Text* t = amounts[static_cast<size_t>(k)].Get()) {
            t->SetText(std::to_string(Count(k)) + "/" + std::to_string(need));
            t->SetColor(enough ? kEnough : kShort);
        }
    }
    SetActive(des, true);
    if (Text* t = des.Get())
        t->SetText(
            LanguageManager::Instance()->Format("quest_upgrade_reward", {std::to_string(_coin)}));
    const bool collectOn = level >= 1 && collect[static_cast<size_t>(level - 1)];
    SetShown(btn_Upgrade, true);
    SetShown(btn_Collect, true);
    // A reward waits to be collected before the next upgrade.
    if (Button* b = btn_Upgrade.Get())
        Theme::SetButtonEnabled(b, all && !collectOn);
    if (Button* b = btn_Collect.Get())
        Theme::SetButtonEnabled(b, collectOn);
    // The free piece, while it is offered, stands where the video drop does.
    const bool freeOffered = !questType.IsFree && _index == 0;
    SetShown(btn_Drop, !all && !(*questType.IsDrop)[static_cast<size_t>(level)] && !freeOffered);
}

bool QuestItemCard::GetClaim() const {
    const Button* collect = btn_Collect.Get();
    const Button* upgrade = btn_Upgrade.Get();
    const bool collectOn =
        collect && collect->gameObject()->activeSelf() && collect->interactable();
    const bool upgradeOn =
        upgrade && upgrade->gameObject()->activeSelf() && upgrade->interactable();
    return collectOn || (upgradeOn && questType.Level < kMaxLevel);
}

int QuestItemCard::FirstMissing() const {
    const int need = Need(questType.Level);
    for (int k = 0; k < QuestType::kPieces; ++k)
        if (Count(k) < need)
            return k;
    return -1;
}

void QuestItemCard::WriteBack() {
    GameSession* mgr = GameSession::Existing();
    if (!mgr || !mgr->Info)
        return;
    auto& table = mgr->Info->QuestInfos;
    if (!table)
        table.emplace();
    if (table->size() <= static_cast<size_t>(_index))
        table->resize(static_cast<size_t>(_index) + 1, QuestType::New());
    (*table)[static_cast<size_t>(_index)] = questType;
    mgr->Info->Save();
}

void QuestItemCard::DropPiece(int piece) const {
    if (TraySpawner* spawner = TraySpawner::Instance.Get())
        spawner->CreateItem(QuestType::kPieces * _index + piece, true);
}

void QuestItemCard::Upgrade() {
    const Button* b = btn_Upgrade.Get();
    if (!b || !b->IsInteractable() || questType.Level >= kMaxLevel)
        return;
    (*questType.IsCollect)[static_cast<size_t>(questType.Level)] = true;
    questType.Level += 1;
    WriteBack();
    RefreshUI();
    QuestPanel::RefreshMenuCounts();
    arcade::ViewPage::PlayClick();
    Analytics::PuzzleFix(_index + 1, questType.Level);
}

void QuestItemCard::Collect() {
    const Button* b = btn_Collect.Get();
    const int level = questType.Level;
    if (!b || !b->IsInteractable() || level < 1 || !(*questType.IsCollect)[level - 1])
        return;
    (*questType.IsCollect)[static_cast<size_t>(level - 1)] = false;
    WriteBack();
    if (GameSession* mgr = GameSession::Existing(); mgr && mgr->Info) {
        QuestPanel* page = arcade::ViewMgr::GetViewPage<QuestPanel>();
        const glm::vec3 from = HudFrame::WorldOf(UIRect::Of(*gameObject()));
        const glm::vec3 to = page && page->CoinPos ? HudFrame::WorldOf(page->CoinPos.Get()) : from;
        engine::Transform* parent = page ? page->transform() : transform();
        mgr->AddCoinUI(10 * level + 10, from, to, parent, nullptr, MeterSource::Quests);
        HudPanel::DressChips(parent, "Vo_CoinChipAnimUI");
    }
    RefreshUI();
    QuestPanel::RefreshMenuCounts();
    arcade::ViewPage::PlayClick();
}

void QuestItemCard::Drop() {
    arcade::ViewPage::PlayClick();
    const int piece = FirstMissing();
    if (piece < 0 || questType.Level >= kMaxLevel)
        return;
    QuestPanel* page = arcade::ViewMgr::GetViewPage<QuestPanel>();
    if (!page)
        return;
    engine::Ref<QuestItemCard> self(this);
    page->OpenVideoPanel(_pictures[static_cast<size_t>(piece)], [self, piece] {
        QuestItemCard* card = self.Get();
        if (!card || card->questType.Level >= kMaxLevel)
            return;
        (*card->questType.IsDrop)[static_cast<size_t>(card->questType.Level)] = true;
        card->WriteBack();
        card->DropPiece(piece);
        card->RefreshUI();
    });
}

void QuestItemCard::Free() {
    arcade::ViewPage::PlayClick();
    const int piece = FirstMissing();
    if (piece < 0 || questType.IsFree)
        return;
    questType.IsFree = true;
    WriteBack();
    DropPiece(piece);
    RefreshUI();
    arcade::ViewMgr::HideViewPage<QuestPanel>();
    GameSession* mgr = GameSession::Existing();
    if (mgr && mgr->Info && mgr->Info->GuideIndex == 2) {
        mgr->Info->GuideIndex = 3;
        mgr->Info->Save();
        if (QuestPanel* page = arcade::ViewMgr::GetViewPage<QuestPanel>())
            if (engine::GameObject* tip = page->CollectTip.Get())
                tip->SetActive(false);
    }
}

namespace {

constexpr glm::vec2 kTopLeft{0.f, 1.f};
constexpr glm::vec2 kTopRight{1.f, 1.f};
constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr float kLeft = 36.f;
constexpr float kSlot = 150.f;
constexpr float kSlotGap = 22.f;

}  // namespace

void QuestItemCard::BuildTemplate(engine::GameObject& root) {
    UIRect* r = UIRect::Of(root);
    r->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
    r->SetPivot({0.5f, 1.f});
    r->SetSizeDelta({960.f, QuestPanel::kCardHeight});
    auto* card = root.AddComponent<QuestItemCard>();
    card->IsSole = false;
    Theme::Panel(r, Theme::kPanel, Theme::kPanelRim, Theme::Rounded(Theme::kPanelRadius), true);

    card->Title = Ref<Text>(
        Theme::Label(Theme::Node("Title", r, kTopLeft, kTopLeft, {kLeft, -22.f}, {560.f, 66.f}), "",
                     Theme::kHeading, 50.f, Theme::kGold, TextAnchor::MiddleLeft));
    card->Title->SetOutline(Theme::kNumberOutline, 4.f);
    card->Title->SetBestFit(true, 30.f);
    KeyedText::Patterned(card->Title.Get());

    for (int s = 0; s < kMaxLevel; ++s) {
        UIRect* star = Theme::Node("Star" + std::to_string(s), r, kTopLeft, kTopLeft,
                                   {kLeft + 48.f * static_cast<float>(s), -98.f}, {42.f, 42.f});
        card->Star.emplace_back(Theme::Paint(star, kStarDim, Theme::Star()));
    }

    for (int k = 0; k < QuestType::kPieces; ++k) {
        const float x = kLeft + (kSlot + kSlotGap) * static_cast<float>(k);
        UIRect* well = Theme::Node("Piece" + std::to_string(k), r, kTopLeft, kTopLeft, {x, -152.f},
                                   {kSlot, kSlot});
        Theme::Paint(well, Theme::kWell, Theme::Rounded(30.f));
        UIRect* pic = Theme::Node("Picture", well, kCentre, {0.f, 20.f}, {104.f, 104.f});
        card->img_quests[static_cast<size_t>(k)] = Ref<Image>(Theme::Paint(pic, glm::vec4(1.f)));
        // As wide as a slot and its gap, and two lines for a long name.
        Text* name = Theme::Label(Theme::Node("Name", well, {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 2.f},
                                              {kSlot + kSlotGap, 46.f}),
                                  "", Theme::kBody, 26.f, Theme::kText);
        KeyedText::Patterned(name, 15.f);
        name->SetLineSpacing(0.85f);
        card->names[static_cast<size_t>(k)] = Ref<Text>(name);
        card->amounts[static_cast<size_t>(k)] = Ref<Text>(
            Theme::Number(Theme::Node("Amount", r, kTopLeft, kTopLeft, {x, -306.f}, {kSlot, 52.f}),
                          "0/1", 40.f, kShort, TextAnchor::MiddleCenter));
    }

    card->des = Ref<Text>(
        Theme::Label(Theme::Node("des", r, kTopRight, kTopRight, {-30.f, -84.f}, {370.f, 76.f}), "",
                     Theme::kBody, 32.f, Theme::kText));
    KeyedText::Patterned(card->des.Get(), 22.f);
    card->btn_Upgrade = Ref<Button>(PopupFrame::PrimaryButton(r, "", kTopRight, {-40.f, -170.f},
                                                              {350.f, 100.f}, "btn_Upgrade"));
    KeyedText::Button(card->btn_Upgrade.Get(), "quest_upgrade");
    card->btn_Collect = Ref<Button>(
        PopupFrame::GoldButton(r, "", kTopRight, {-40.f, -286.f}, {350.f, 100.f}, "btn_Collect"));
    KeyedText::Button(card->btn_Collect.Get(), "popup_collect");
    const glm::vec2 row{(kSlot + kSlotGap) * 3.f - kSlotGap, 78.f};
    card->btn_Drop =
        Ref<Button>(PopupFrame::VideoButton(r, "", kTopLeft, {kLeft, -368.f}, row, "btn_Drop"));
    KeyedText::Button(card->btn_Drop.Get(), "quest_drop_piece");
    card->btn_Free =
        Ref<Button>(PopupFrame::GoldButton(r, "", kTopLeft, {kLeft, -368.f}, row, "btn_Free"));
    KeyedText::Button(card->btn_Free.Get(), "quest_free_piece");
}
