#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Dropdown.h"
#include "localisation/LanguageType.h"

// The language picker on a Dropdown: one option a language, each in its own
// name; a choice is stored and the game scene is loaded again, so every text
// is built anew in the chosen language.
class LanguageDropdown : public engine::Component {
public:
    static constexpr int kGameScene = 1;

    engine::Ref<engine::ui::Dropdown> _setLanguageBtn;

    // The language option `option` stands for: the values after Key, in order.
    static LanguageType LanguageOf(int option) { return static_cast<LanguageType>(option + 1); }

    void Start() override;
};
