#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

// The shared look of the bonus-game pages: a full-screen board of the
// cabinet's night colours with a title ribbon, the two balances with their
// shop buttons along the top, and round number balls.
class MiniGameLook {
public:
    struct Balances {
        engine::ui::Text* coins = nullptr;
        engine::ui::Text* cash = nullptr;
        engine::ui::Button* coinShop = nullptr;
        engine::ui::Button* cashShop = nullptr;
        // The two counters' icons, where collected chips land.
        engine::ui::UIRect* coinIcon = nullptr;
        engine::ui::UIRect* cashIcon = nullptr;
    };

    // Paints the page's whole rect (it takes every press, so none reaches the
    // tray), a soft glow of `glow` behind the play area and a title ribbon
    // below the balances; returns the ribbon's text.
    static engine::ui::Text* Backdrop(engine::ui::UIRect* page, const std::string& title,
                                      glm::vec4 glow);
    // The coin and cash counters, each with a "+" that opens the shop; the
    // shop buttons carry the names `coinShopName` and `cashShopName`.
    static Balances BalanceBar(engine::ui::UIRect* page, const std::string& coinShopName,
                               const std::string& cashShopName);
    // A round ball of `diameter` with a bold number on it; returns the text.
    static engine::ui::Text* Ball(engine::ui::UIRect* parent, const std::string& name,
                                  glm::vec2 pos, float diameter, glm::vec4 body, glm::vec4 rim);
    // A round close control in the page's top-right corner, under the balances.
    static engine::ui::Button* CloseButton(engine::ui::UIRect* page);

    static constexpr float kBarY = -112.f;
    // The title ribbon's top edge, from the top of the page.
    static constexpr float kTitleY = -230.f;
    // Where the odds control sits, from the page's bottom-right corner: inside
    // the area the scratch card's result panels cover whole while they show.
    static constexpr glm::vec2 kOddsAt{-115.f, 185.f};
    static constexpr float kRibbonHeight = 130.f;
};
