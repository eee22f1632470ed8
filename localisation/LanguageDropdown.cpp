#include "localisation/LanguageDropdown.h"

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "localisation/LanguageManager.h"
#include "services/core/ServicesLog.h"

void LanguageDropdown::Start() {
    ServicesLog::Instance().L("LanguageDropdown Start");
    _setLanguageBtn =
        engine::Ref<engine::ui::Dropdown>(gameObject()->GetComponent<engine::ui::Dropdown>());
    engine::ui::Dropdown* dropdown = _setLanguageBtn.Get();
    if (!dropdown)
        return;
    LanguageManager* languages = LanguageManager::Instance();
    std::vector<std::string> labels;
    for (int v = 1; v < LanguageTypes::kCount; ++v)
        labels.push_back(languages->GetTextByKey(
            "Language_me", std::string(LanguageTypes::Name(static_cast<LanguageType>(v)))));
    dropdown->ClearOptions();
    dropdown->AddOptions(labels);
    dropdown->SetValueWithoutNotify(static_cast<int>(languages->languageKey) - 1);
    dropdown->onValueChanged.AddListener([](int option) {
        LanguageManager::Instance()->SetLanguage(LanguageOf(option));
        engine::SceneManager::LoadScene(kGameScene);
    });
}
