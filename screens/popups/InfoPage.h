#pragma once

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "framework/ViewPage.h"

// An information page: a title, a large icon and a few illustrated lines,
// closed by its OK button or its corner close control.
class InfoPage : public arcade::ViewPage {
public:
    engine::Ref<engine::ui::Button> btn_Ok;
    engine::Ref<engine::ui::Button> btn_Close;

    void PoolAwake() override;

    // Texts are table keys.
    struct Line {
        std::string emoji;
        std::string key;
    };
    struct Content {
        std::string titleKey;
        std::string icon;
        glm::vec4 glow;
        std::vector<Line> lines;
    };
    // Builds the page's look for `page` (already on `root`) from `content`.
    static void Build(engine::GameObject& root, InfoPage& page, const Content& content);
};
