#include "screens/popups/OddsPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "framework/ViewMgr.h"
#include "localisation/LanguageManager.h"
#include "localisation/LanguageText.h"
#include "screens/PopupFrame.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/Theme.h"

namespace {

using engine::Ref;
using engine::ui::Text;
using engine::ui::TextAnchor;
using engine::ui::UIRect;

constexpr glm::vec2 kCardSize{960.f, 1640.f};
constexpr float kIntroTop = 118.f;
constexpr float kIntroHeight = 120.f;
constexpr float kListTop = kIntroTop + kIntroHeight + 20.f;
constexpr float kListBottom = 40.f;
constexpr float kSectionHeight = 96.f;
constexpr float kNoteHeight = 120.f;
constexpr float kRowHeight = 64.f;
constexpr float kPad = 28.f;

// Keeps the text and gives it the current language's font.
Text* Localised(Text* t) {
    t->gameObject()->AddComponent<LanguageText>();
    return t;
}

}  // namespace

std::string OddsPanel::Percent(double share) {
    const double pct = share * 100.0;
    if (share <= 0.0)
        return "0 %";
    if (pct < 0.1)
        return "<0.1 %";
    if (pct > 99.9 && share < 1.0)
        return ">99.9 %";
    const double tenths = std::round(pct * 10.0);
    char buf[32];
    if (std::fmod(tenths, 10.0) == 0.0)
        std::snprintf(buf, sizeof buf, "%.0f %%", tenths / 10.0);
    else
        std::snprintf(buf, sizeof buf, "%.1f %%", tenths / 10.0);
    return buf;
}

std::string OddsPanel::TextOf(const OddsTable::Text& text) {
    LanguageManager* lang = LanguageManager::Instance();
    std::string s = lang->GetTextByKey(text.key);
    for (size_t i = 0; i < text.args.size(); ++i) {
        const OddsTable::Arg& arg = text.args[i];
        const std::string value = arg.isKey ? lang->GetTextByKey(arg.value) : arg.value;
        const std::string mark = "{" + std::to_string(i) + "}";
        for (size_t at = s.find(mark); at != std::string::npos;
             at = s.find(mark, at + value.size())) {
            s.replace(at, mark.size(), value);
        }
    }
    return s;
}

std::string OddsPanel::SectionName(const OddsTable& table) {
    return "Section_" + table.name;
}

std::string OddsPanel::RowName(const OddsTable& table, size_t i) {
    return "Odds_" + table.name + "_" + std::to_string(i);
}

void OddsPanel::Open(const std::string& focus) {
    PlayClick();
    pendingFocus_ = focus;
    arcade::ViewMgr::ShowViewPage<OddsPanel>();
    pendingFocus_.clear();
}

engine::ui::Button* OddsPanel::OpenButton(UIRect* parent, glm::vec2 anchor, glm::vec2 pos,
                                          const std::string& focus) {
    UIRect* node = Theme::Node("btn_Odds", parent, anchor, {0.5f, 0.5f}, pos, {110.f, 110.f});
    engine::ui::Button* b =
        Theme::MakeButton(node, Theme::kGoldDeep, Theme::kGold, Theme::Circle());
    Theme::Icon(Theme::Fill("Die", node), "\U0001F3B2", 60.f);
    Text* caption = Theme::Label(
        Theme::Node("Caption", node, {0.5f, 0.f}, {0.5f, 1.f}, {0.f, -4.f}, {200.f, 40.f}), "",
        Theme::kHeading, 28.f, Theme::kGold, TextAnchor::MiddleCenter);
    caption->SetWrap(false);
    caption->SetBestFit(true, 16.f);
    caption->SetOutline(Theme::kNumberOutline, 3.f);
    caption->gameObject()->AddComponent<LanguageText>()->LanguageKey = "odds_title";
    b->onClick.AddListener([focus] { Open(focus); });
    return b;
}

void OddsPanel::PoolAwake() {
    ViewPage::PoolAwake();
    Ref<OddsPanel> self(this);
    if (engine::ui::Button* b = btn_Close.Get())
        b->onClick.AddListener([self] {
            PlayClick();
            if (self)
                self->Hide();
        });
}

void OddsPanel::Show() {
    ViewPage::Show();
    const OddsTables::Player player = OddsTables::Current();
    if (!built_ || player.stage != shownFor_.stage || player.level != shownFor_.level)
        Rebuild(player);
    ScrollTo(pendingFocus_);
}

void OddsPanel::ScrollTo(const std::string& focus) {
    engine::ui::ScrollView* scroll = Scroll.Get();
    if (!scroll)
        return;
    float top = 0.f;
    if (!focus.empty())
        for (const auto& [name, y] : sectionTops_)
            if (name.rfind(focus, 0) == 0) {
                top = y;
                break;
            }
    const float range = listHeight_ - (kCardSize.y - kListTop - kListBottom);
    scroll->SetVerticalNormalizedPosition(range > 0.f ? 1.f - std::clamp(top / range, 0.f, 1.f)
                                                      : 1.f);
}

void OddsPanel::Rebuild(const OddsTables::Player& player) {
    UIRect* content = Content.Get();
    if (!content)
        return;
    built_ = true;
    shownFor_ = player;
    sectionTops_.clear();
    std::vector<engine::GameObject*> old;
    for (engine::Transform* child : content->transform()->children())
        old.push_back(child->gameObject());
    for (engine::GameObject* go : old) {
        go->SetActive(false);
        engine::World::Main().Destroy(go);
    }

    const float width = kCardSize.x - 60.f;
    float y = 0.f;
    auto node = [&](const std::string& name, float height) {
        UIRect* r =
            Theme::Node(name, content, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -y}, {width, height});
        y += height;
        return r;
    };
    // A note is said once, before the first of the tables it is about.
    std::string noted;
    for (const OddsTable& table : OddsTables::For(player)) {
        sectionTops_.emplace_back(table.name, y);
        y += 14.f;
        UIRect* head = node(SectionName(table), kSectionHeight - 14.f);
        UIRect* band =
            Theme::Panel(head, Theme::kButton, Theme::kButtonRim, Theme::Rounded(28.f), false);
        Text* title = Localised(Theme::Label(Theme::Node("Title", band, {0.f, 0.5f}, {0.f, 0.5f},
                                                         {kPad, 0.f}, {width - 2 * kPad, 70.f}),
                                             TextOf(table.heading), Theme::kHeading, 40.f,
                                             Theme::kGold, TextAnchor::MiddleLeft));
        title->SetWrap(false);
        title->SetBestFit(true, 24.f);
        title->SetOutline(Theme::kNumberOutline, 3.f);
        // Clear of the band's drop shadow.
        y += 10.f;
        if (!table.note.key.empty() && table.note.key != noted) {
            noted = table.note.key;
            UIRect* note = node("ChestNote", kNoteHeight);
            Text* t = Localised(Theme::Label(Theme::Node("Text", note, {0.5f, 0.5f}, {0.f, 0.f},
                                                         {width - 2 * kPad, kNoteHeight}),
                                             TextOf(table.note), Theme::kBody, 30.f,
                                             Theme::kTextDim, TextAnchor::MiddleLeft));
            t->SetBestFit(true, 20.f);
        }
        for (size_t i = 0; i < table.outcomes.size(); ++i) {
            const OddsTable::Outcome& o = table.outcomes[i];
            UIRect* row = node(RowName(table, i), kRowHeight);
            if (i % 2 == 0)
                Theme::Paint(row, glm::vec4(1.f, 1.f, 1.f, 0.05f), Theme::Rounded(18.f));
            Text* prize = Localised(Theme::Label(
                Theme::Node("Prize", row, {0.f, 0.5f}, {0.f, 0.5f}, {kPad, 0.f},
                            {width - 2 * kPad - 200.f, kRowHeight}),
                TextOf(o.text), Theme::kBody, 34.f, Theme::kText, TextAnchor::MiddleLeft));
            prize->SetWrap(false);
            prize->SetBestFit(true, 20.f);
            Text* chance =
                Theme::Number(Theme::Node("Chance", row, {1.f, 0.5f}, {1.f, 0.5f}, {-kPad, 0.f},
                                          {200.f, kRowHeight}),
                              Percent(o.promised), 38.f, Theme::kGold, TextAnchor::MiddleRight);
            chance->SetWrap(false);
        }
    }
    listHeight_ = y + 20.f;
    content->SetSizeDelta({content->sizeDelta().x, listHeight_});
}

void OddsPanel::BuildTemplate(engine::GameObject& root) {
    auto* page = Theme::PageRoot<OddsPanel>(root, ViewTemplates::kLayerPopup);
    const PopupFrame::Parts parts = PopupFrame::Build(root, "ODDS", kCardSize, {0.f, 0.f});
    parts.title->gameObject()->AddComponent<LanguageText>()->LanguageKey = "odds_title";
    UIRect* card = parts.card;
    Text* intro =
        Theme::Label(Theme::Node("Intro", card, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -kIntroTop},
                                 {kCardSize.x - 2 * 50.f, kIntroHeight}),
                     "", Theme::kBody, 32.f, Theme::kTextDim, TextAnchor::MiddleCenter);
    intro->SetBestFit(true, 20.f);
    intro->gameObject()->AddComponent<LanguageText>()->LanguageKey = "odds_intro";

    UIRect* view = Theme::Node("Scroll", card, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -kListTop},
                               {kCardSize.x - 60.f, kCardSize.y - kListTop - kListBottom});
    engine::ui::ScrollView* scroll = nullptr;
    page->Content = Ref<UIRect>(Theme::ScrollList(view, &scroll));
    page->Scroll = Ref<engine::ui::ScrollView>(scroll);
    page->btn_Close = Ref<engine::ui::Button>(PopupFrame::CloseButton(card));
}
