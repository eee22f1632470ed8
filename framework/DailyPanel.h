#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "framework/CalendarClock.h"
#include "framework/ViewPage.h"

namespace arcade {

// A sign-in calendar page: one button per slot, an optional claim button, and
// the rule for which slot may be signed: the next one on a new calendar day,
// or the first one on the day a calendar is first used.
class DailyPanel : public ViewPage {
public:
    engine::Ref<engine::ui::Button> ClaimBtn;
    std::vector<engine::Ref<engine::ui::Button>> DailyBtns;
    // Hours added to "today" (0 in play).
    int TestHour = 0;

    // Creates the sign-in state and wires the buttons.
    void PoolAwake() override;
    void Show() override;

    void InitDaily();
    CalendarClock* Info() const { return _infoDaily.get(); }
    // The slot that may be signed now, or -1 (as of the last InitDaily).
    int SignableSlot() const { return _signable; }
    int DayIndex() const { return _dayIndex; }

protected:
    virtual void AddListener();
    virtual void InitDailyBtns(int i, bool isDaily);
    virtual void CanSign(int i);
    virtual void OnClickDaily(int i);

    void SetClickable(int i, bool on);
    // Runs and empties the reward actions.
    void RunFinish();

    int _dayIndex = 0;
    std::vector<std::function<void()>> _finish;
    std::unique_ptr<CalendarClock> _infoDaily;

private:
    int _signable = -1;
};

}  // namespace arcade
