#pragma once

#include <functional>
#include <string>

#include <glm/vec3.hpp>

#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "framework/ViewPage.h"
#include "screens/hud/BalanceLabels.h"

// "You've received N ...": a collect button that pays the count once per
// showing, with a burst of chips from the page to their counter. The count is
// owed in the save of the opener's cause (the video, the guide's step, the
// cash spent) until the collect credits it, so a game ended with the page
// open pays it at the next start. The coin and cash pages differ only in
// what they credit and show.
class ReceivePanel : public arcade::ViewPage {
public:
    engine::Ref<engine::ui::UIRect> coinPos;
    engine::Ref<engine::ui::Text> amount;
    // The collect button.
    engine::Ref<engine::ui::Button> btn_Double;

    void PoolAwake() override;
    // Plays "trade" and offers an interstitial on the next hide.
    void Show() override;
    // Back collects, as the page's only control does.
    bool OnBack() override;
    // Pays the count (once per showing) and hides the page 1 s later.
    void Collect();

    int Count() const { return _count; }
    // Whether this showing has been paid.
    bool Collected() const { return _collected; }
    static constexpr float kHideDelay = 1.f;

protected:
    // Keeps `count` and writes the text of `key` with it.
    void SetCount(int count, const char* key);
    // Binds the page's balance label to `labels`.
    virtual void BindBalance(BalanceLabels& labels) = 0;
    // Credits `count` by a chip flight from `from` to `to`, taking `owed` of
    // it off what is owed in the same save; `done` runs on landing.
    virtual void Credit(int count, int owed, const glm::vec3& from, const glm::vec3& to,
                        std::function<void()> done) = 0;
    // What this page owes and has not credited: set by an opener that owed
    // its count, cleared by the collect.
    int Owing() const { return _owing; }
    void SetOwing(int owed) { _owing = owed; }
    // The page's centre, where its chips start.
    glm::vec3 Centre();
    // The pooled chip the burst is drawn with.
    virtual const char* ChipType() const = 0;

private:
    BalanceLabels balances_;
    int _count = 0;
    int _owing = 0;
    bool _collected = false;
    // Bumped by every showing, so that a late hide of an earlier collect
    // leaves a later showing on screen.
    int _showing = 0;
};
