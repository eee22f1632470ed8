#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIEvent.h"

namespace engine::ui {

class Text;

struct DropdownOption {
    std::string text;
    std::shared_ptr<const Sprite> image;
};

// A choice among options. A click opens a list of items below it, on top of
// everything else in its canvas, with a full-canvas blocker behind the list
// that closes it; clicking an item chooses it and closes the list. Items are
// plain (an Image and a Text); an item decorator can style them.
class Dropdown final : public Selectable, public IPointerClickHandler {
public:
    using ItemDecorator = std::function<void(GameObject& item, int index)>;
    using Presenter = std::function<void(Dropdown& dropdown)>;

    const std::vector<DropdownOption>& options() const { return options_; }
    void SetOptions(std::vector<DropdownOption> options);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    int value() const { return value_; }
    // Clamped to the options (0 when there are none); fires onValueChanged
    // when the value changes.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);

    // The text showing the chosen option.
    Text* captionText() const { return caption_.Get(); }
    void SetCaptionText(Text* caption);
    float itemHeight() const { return itemHeight_; }
    void SetItemHeight(float height);
    void SetItemDecorator(ItemDecorator decorator) { decorator_ = std::move(decorator); }
    // A click hands the choice to `presenter` instead of opening the plain
    // list: it shows the options its own way and chooses with SetValue.
    void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(list_); }
    // The open list and its items in option order (null / empty when closed).
    GameObject* list() const { return list_.Get(); }
    GameObject* Item(int index) const;

    UIEvent<int> onValueChanged;

    void OnPointerClick(PointerEventData& data) override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Set(int index, bool notify);
    void RefreshCaption();
    void Choose(int index);

    std::vector<DropdownOption> options_;
    int value_ = 0;
    Ref<Text> caption_;
    float itemHeight_ = 80.f;
    ItemDecorator decorator_;
    Presenter presenter_;
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
    std::vector<Ref<GameObject>> items_;
};

}  // namespace engine::ui
