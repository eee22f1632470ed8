#include "engine/ui/Dropdown.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

namespace engine::ui {

void Dropdown::SetOptions(std::vector<DropdownOption> options) {
    options_ = std::move(options);
    // Clamps the old index to the new list: index 4 with three new options becomes 2, and
    // listeners are told.
    Set(value_, true);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts)
        options_.push_back({t, nullptr});
    Set(value_, true);
}

void Dropdown::ClearOptions() {
    options_.clear();
    Set(0, true);
}

void Dropdown::SetValue(int index) {
    Set(index, true);
}

void Dropdown::SetValueWithoutNotify(int index) {
    Set(index, false);
}

void Dropdown::Set(int index, bool notify) {
    // An empty list gives 0 here, which keeps the clamp range valid and the index at 0.
    const int last = std::max(static_cast<int>(options_.size()) - 1, 0);
    index = std::clamp(index, 0, last);
    const bool changed = index != value_;
    value_ = index;
    // Runs even when the index is unchanged, since the option's text may differ, and before the
    // event, so listeners see the new caption.
    RefreshCaption();
    if (changed && notify)
        onValueChanged.Invoke(value_);
}

void Dropdown::SetCaptionText(Text* caption) {
    caption_ = caption;
    RefreshCaption();
}

void Dropdown::SetItemHeight(float height) {
    if (std::isfinite(height) && height > 0.f)
        itemHeight_ = height;
}

void Dropdown::RefreshCaption() {
    if (Text* t = caption_.Get())
        t->SetText(options_.empty() ? std::string() : options_[value_].text);
}

GameObject* Dropdown::Item(int index) const {
    if (index < 0 || index >= static_cast<int>(items_.size()))
        return nullptr;
    return items_[index].Get();
}

void Dropdown::Show() {
    if (IsExpanded() || !IsInteractable())
        return;
    Canvas* canvas = rectTransform()->canvas();
    if (!canvas)
        return;
    UIRect* root = canvas->rect();
    const Rect own = rectTransform()->CanvasRect();

    // The blocker goes in before the list, because later siblings draw above earlier ones and the
    // items must stay on top.
    UIRect* blocker = UIRect::Create("Dropdown Blocker", root);
    blocker->Stretch();
    blocker->gameObject()->AddComponent<Image>()->SetColor({0.f, 0.f, 0.f, 0.f});
    Button* close = blocker->gameObject()->AddComponent<Button>();
    close->SetPressedScale(1.f);
    Ref<Dropdown> self(this);
    close->onClick.AddListener([self] {
        if (Dropdown* d = self.Get())
            d->Hide();
    });
    blocker_ = blocker->gameObject();

    UIRect* list = UIRect::Create("Dropdown List", root);
    list->SetAnchors({0.f, 0.f}, {0.f, 0.f});
    // The top-left pivot hangs the list from the dropdown's bottom edge: with yMin 500 and three
    // items of height 40, it spans 380 to 500.
    list->SetPivot({0.f, 1.f});
    const float height = itemHeight_ * static_cast<float>(options_.size());
    list->SetSizeDelta({own.width, height});
    list->SetAnchoredPosition({own.xMin(), own.yMin()});
    list->gameObject()->AddComponent<Image>();
    list_ = list->gameObject();

    items_.clear();
    const Text* caption = caption_.Get();
    for (size_t i = 0; i < options_.size(); ++i) {
        UIRect* item = UIRect::Create("Item " + std::to_string(i), list);
        item->SetAnchors({0.f, 1.f}, {1.f, 1.f});
        item->SetPivot({0.5f, 1.f});
        item->SetSizeDelta({0.f, itemHeight_});
        item->SetAnchoredPosition({0.f, -itemHeight_ * static_cast<float>(i)});
        Image* background = item->gameObject()->AddComponent<Image>();
        if (options_[i].image)
            background->SetSprite(options_[i].image);
        Button* choose = item->gameObject()->AddComponent<Button>();
        choose->SetPressedScale(1.f);
        const int index = static_cast<int>(i);
        choose->onClick.AddListener([self, index] {
            if (Dropdown* d = self.Get())
                d->Choose(index);
        });
        UIRect* label = UIRect::Create("Item Label", item);
        label->Stretch();
        Text* text = label->gameObject()->AddComponent<Text>();
        // Keeps the label from taking hits meant for the item's button.
        text->SetRaycastTarget(false);
        text->SetText(options_[i].text);
        text->SetAlignment(TextAnchor::MiddleLeft);
        if (caption) {
            text->SetFont(caption->font());
            text->SetFontSize(caption->fontSize());
            text->SetColor(caption->color());
        } else {
            text->SetFontSize(itemHeight_ * 0.5f);
            text->SetColor({0.f, 0.f, 0.f, 1.f});
        }
        items_.emplace_back(item->gameObject());
        // Runs once the item is complete and stored in items_, so the decorator can override
        // anything set above.
        if (decorator_)
            decorator_(*item->gameObject(), index);
    }
}

// With nothing open this just resets empty refs, so OnDisable and OnDestroy can both call it.
void Dropdown::Hide() {
    for (Ref<GameObject>* r : {&list_, &blocker_}) {
        if (GameObject* g = r->Get()) {
            // Takes the object out of use at once, whether or not Destroy acts immediately.
            g->SetActive(false);
            World::Main().Destroy(g);
        }
        r->Reset();
    }
    items_.clear();
}

void Dropdown::Choose(int index) {
    // Closes before setting the value, so a listener that calls Show again does not have its new
    // list torn down here.
    Hide();
    SetValue(index);
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!IsInteractable())
        return;
    if (presenter_) {
        presenter_(*this);
        return;
    }
    if (IsExpanded())
        Hide();
    else
        Show();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

void Dropdown::OnDestroy() {
    Hide();
}

}  // namespace engine::ui
