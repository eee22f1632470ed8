#pragma once

#include <string>

#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "framework/ViewPage.h"

namespace arcade {

// The loading page: a message and a spinner turning at 100 degrees a second
// while the page is active.
class LoadPanel : public ViewPage {
public:
    engine::Ref<engine::ui::Text> LoadText;
    engine::Ref<engine::Transform> Loading;

    // Does nothing when the page has no text element.
    void SetLoadText(const std::string& text);
    void Update() override;
    // A request is under way: the back key is taken and the page stays.
    bool OnBack() override { return true; }

    float LoadingZ() const { return _loadingZ; }
    static constexpr float kDegreesPerSecond = 100.f;

private:
    float _loadingZ = 0.f;
};

}  // namespace arcade
