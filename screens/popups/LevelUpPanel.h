#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/ViewPage.h"

// The level just reached and the coin bonus owed for it, collected plainly
// or, with the video switch on, doubled by a rewarded video. Levels gained
// while it is open add their bonuses to it. Some levels end with two
// board-wide pushes and a fresh layer of coins.
class LevelUpPanel : public arcade::ViewPage {
public:
    static void BuildTemplate(engine::GameObject& root);

    engine::Ref<engine::ui::Text> LevelText;
    engine::Ref<engine::ui::Text> CoinText;
    // Double with a video.
    engine::Ref<engine::ui::Toggle> Video;
    engine::Ref<engine::ui::Button> btn_Collect;

    void PoolAwake() override;
    // Shows the record's level and the level-up coins owed and not yet
    // flying; plays "levelup".
    void Show() override;
    // The back key collects plainly (and pushes), as the collect does with
    // the video switch off.
    bool OnBack() override;

    // Whether collecting at `level` pushes the board: 21 and up, or below 20
    // and divisible by 3.
    static bool PushesAt(int level);
    // Whether any level from `first` to `last` pushes.
    static bool PushesBetween(int first, int last);

    int Coin() const { return _coin; }
    int Level() const { return _level; }
    static constexpr float kSecondPushDelay = 0.3f;
    // Where the bonus coins fly from: the middle of the tray.
    static constexpr glm::vec3 kCoinOrigin{-14.f, 0.f, -5.f};

private:
    void OnCollect();
    void Collect(bool video);
    void Pay(int times);
    void PushBoard();

    int _coin = 0;
    int _level = 0;
    // The first level of this showing: its push counts too.
    int _firstLevel = 0;
    // Shown and not yet paid.
    bool _open = false;
    bool _paid = false;
};
