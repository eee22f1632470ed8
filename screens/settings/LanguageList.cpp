#include "screens/settings/LanguageList.h"

#include <algorithm>
#include <string>

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/ViewPage.h"
#include "localisation/LanguageDropdown.h"
#include "localisation/LanguageText.h"
#include "localisation/LanguageType.h"
#include "screens/KeyedText.h"
#include "screens/PopupFrame.h"
#include "screens/hud/Theme.h"

namespace {

using engine::ui::Button;
using engine::ui::Text;
using engine::ui::TextAnchor;
using engine::ui::UIRect;

constexpr glm::vec2 kTop{0.5f, 1.f};
constexpr glm::vec2 kLeft{0.f, 0.5f};
constexpr glm::vec2 kRight{1.f, 0.5f};
// Tall enough for nine rows and part of a tenth, which shows that it
// scrolls; short enough to stay inside a page that ends above a banner.
constexpr glm::vec2 kCardSize{900.f, 1440.f};
constexpr float kListTop = 160.f;
constexpr float kListBottom = 44.f;
constexpr glm::vec4 kCurrentBody{0.345f, 0.255f, 0.620f, 1.f};

}  // namespace

LanguageList* LanguageList::Build(UIRect* page) {
    UIRect* overlay = Theme::Fill("LanguageList", page);
    engine::GameObject* go = overlay->gameObject();
    PopupFrame::Parts parts = PopupFrame::Build(*go, "", kCardSize);
    KeyedText::Key(parts.title, "language_title");
    auto* list = go->AddComponent<LanguageList>();
    // A press beside the card closes the list, as its X does.
    auto* outside = go->AddComponent<Button>();
    outside->SetPressedScale(1.f);
    engine::Ref<LanguageList> self(list);
    auto close = [self] {
        if (LanguageList* l = self.Get())
            l->Close();
        arcade::ViewPage::PlayClick();
    };
    outside->onClick.AddListener(close);
    PopupFrame::CloseButton(parts.card)->onClick.AddListener(close);

    UIRect* view = Theme::Node("Scroll", parts.card, kTop, {0.f, -kListTop},
                               {kCardSize.x - 60.f, kCardSize.y - kListTop - kListBottom});
    engine::ui::ScrollView* scroll = nullptr;
    list->Content = engine::Ref<UIRect>(Theme::ScrollList(view, &scroll));
    list->Scroll = engine::Ref<engine::ui::ScrollView>(scroll);
    go->SetActive(false);
    return list;
}

bool LanguageList::IsOpen() const {
    return gameObject()->activeSelf();
}

engine::GameObject* LanguageList::Row(int index) const {
    if (!IsOpen() || index < 0 || index >= static_cast<int>(rows_.size()))
        return nullptr;
    return rows_[static_cast<size_t>(index)].Get();
}

void LanguageList::Open(engine::ui::Dropdown& picker) {
    Close();
    picker_ = engine::Ref<engine::ui::Dropdown>(&picker);
    UIRect* content = Content.Get();
    if (!content)
        return;
    const auto& options = picker.options();
    const int current = picker.value();
    const float width = content->rect().width > 0.f ? content->rect().width : kCardSize.x - 60.f;
    const float step = kRowHeight + kRowGap;
    engine::Ref<LanguageList> self(this);
    for (size_t i = 0; i < options.size(); ++i) {
        const int index = static_cast<int>(i);
        const bool on = index == current;
        const LanguageType language = LanguageDropdown::LanguageOf(index);
        UIRect* row = Theme::Node(std::string(LanguageTypes::Name(language)), content, kTop, kTop,
                                  {0.f, -step * static_cast<float>(i)}, {width - 8.f, kRowHeight});
        Button* b = Theme::MakeButton(row, on ? kCurrentBody : Theme::kButton,
                                      on ? Theme::kGold : Theme::kButtonRim, Theme::Rounded(36.f));
        b->onClick.AddListener([self, index] {
            if (LanguageList* l = self.Get())
                l->Choose(index);
            arcade::ViewPage::PlayClick();
        });
        Text* name = Theme::Label(
            Theme::Node("Name", row, kLeft, kLeft, {44.f, 0.f}, {width - 190.f, kRowHeight - 24.f}),
            options[i].text, Theme::kHeading, 48.f, on ? Theme::kGold : Theme::kText,
            TextAnchor::MiddleLeft);
        name->SetWrap(false);
        name->SetBestFit(true, 28.f);
        name->SetOutline(Theme::kNumberOutline, 3.f);
        LanguageText::UseScriptOf(*name, language);
        if (on) {
            UIRect* mark = Theme::Node(kCurrent, row, kRight, {-70.f, 0.f}, {76.f, 76.f});
            Theme::Paint(mark, Theme::kGo, Theme::Circle());
            // U+2713 has no emoji form, so it is drawn in the label's white.
            Text* tick =
                Theme::Label(Theme::Fill("Tick", mark), "\u2713", Theme::kBody, 50.f, Theme::kText);
            tick->SetBold(true);
            tick->SetOutline(glm::vec4(0.04f, 0.28f, 0.1f, 1.f), 3.f);
        }
        rows_.emplace_back(row->gameObject());
    }
    const float height = step * static_cast<float>(options.size()) - kRowGap;
    content->SetSizeDelta({0.f, std::max(height, 0.f)});
    content->SetAnchoredPosition({0.f, 0.f});
    gameObject()->SetActive(true);
    gameObject()->transform()->SetAsLastSibling();
    // The current language's row in the middle of the view, as near as the
    // ends allow.
    if (engine::ui::ScrollView* scroll = Scroll.Get()) {
        const float view = UIRect::Of(*scroll->gameObject())->rect().height;
        const float hidden = height - view;
        if (hidden > 0.f && current >= 0) {
            const float y = step * static_cast<float>(current) + kRowHeight * 0.5f - view * 0.5f;
            scroll->SetVerticalNormalizedPosition(1.f - std::clamp(y, 0.f, hidden) / hidden);
        } else {
            scroll->SetVerticalNormalizedPosition(1.f);
        }
    }
}

void LanguageList::Close() {
    for (engine::Ref<engine::GameObject>& r : rows_) {
        if (engine::GameObject* g = r.Get()) {
            g->SetActive(false);
            engine::World::Main().Destroy(g);
        }
    }
    rows_.clear();
    gameObject()->SetActive(false);
}

void LanguageList::Choose(int index) {
    engine::Ref<engine::ui::Dropdown> picker = picker_;
    Close();
    // The picker stores the choice and rebuilds the game in it.
    if (engine::ui::Dropdown* p = picker.Get())
        p->SetValue(index);
}
