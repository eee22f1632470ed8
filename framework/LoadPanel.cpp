#include "framework/LoadPanel.h"

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

namespace arcade {

void LoadPanel::SetLoadText(const std::string& text) {
    if (engine::ui::Text* t = LoadText.Get())
        t->SetText(text);
}

void LoadPanel::Update() {
    _loadingZ += kDegreesPerSecond * engine::Time::DeltaTime();
    if (engine::Transform* spinner = Loading.Get())
        spinner->SetLocalEulerAngles(glm::vec3(0.f, 0.f, _loadingZ));
}

}  // namespace arcade
