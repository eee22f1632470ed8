#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/PoolBase.h"

namespace arcade {

// One toast: a dark backdrop with a text that fades in, rises 100 units and
// fades out, then returns itself to its pool 2 s after it was handed out.
class Tips : public PoolBase {
public:
    Tips() { IsSole = false; }

    // Finds the backdrop (the item's own image) and the first child text.
    void PoolAwake() override;
    // Starts the toast's fades and rise.
    void Initialize() override;
    void SetTipsText(const std::string& tips);

    engine::ui::Image* tipsUI() const { return _tipsUI.Get(); }
    engine::ui::Text* tipsText() const { return _tipsText.Get(); }

private:
    void FadeAlpha(engine::ui::Graphic* graphic, float to, float seconds, float delay,
                   bool returnWhenDone);

    glm::vec3 _startPos{0.f};
    glm::vec3 _endPos{0.f};
    engine::Ref<engine::ui::Image> _tipsUI;
    engine::Ref<engine::ui::Text> _tipsText;
};

}  // namespace arcade
