#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/ViewPage.h"

// The level just reached and its coin bonus, collected plainly or, with the
// video switch on, doubled by a rewarded video. Some levels end with two
// board-wide pushes and a fresh layer of coins.
class Vo_LevelUpPanel : public Zorl::ViewPage {
public:
    static void BuildTemplate(engine::GameObject& root);

    // Set for the second push of a level-up; the pusher lays the desk and a
    // coin formation at the end of that stroke and clears it.
    static inline bool IsCoinMask = false;

    engine::Ref<engine::ui::Text> LevelText;
    engine::Ref<engine::ui::Text> CoinText;
    // Double with a video.
    engine::Ref<engine::ui::Toggle> Video;
    engine::Ref<engine::ui::Button> btn_Collect;

    void PoolAwake() override;
    // Shows the record's level and its bonus; plays "levelup".
    void Show() override;

    // Whether collecting at `level` pushes the board: 21 and up, or below 20
    // and divisible by 3.
    static bool PushesAt(int level);

    int Coin() const { return _coin; }
    int Level() const { return _level; }
    static constexpr float kSecondPushDelay = 0.3f;

private:
    void OnCollect();
    void Pay(int coins);
    void PushBoard();

    int _coin = 0;
    int _level = 0;
    bool _paid = false;
};
