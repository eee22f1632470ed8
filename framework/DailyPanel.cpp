#include "framework/DailyPanel.h"

#include <utility>

namespace arcade {

void DailyPanel::PoolAwake() {
    ViewPage::PoolAwake();
    _infoDaily = std::make_unique<CalendarClock>();
    AddListener();
}

void DailyPanel::AddListener() {
    engine::Ref<DailyPanel> self(this);
    for (size_t i = 0; i < DailyBtns.size(); ++i)
        if (engine::ui::Button* b = DailyBtns[i].Get())
            b->onClick.AddListener([self, i] {
                if (DailyPanel* p = self.Get(); p && p->_signable == static_cast<int>(i))
                    p->OnClickDaily(static_cast<int>(i));
            });
    if (engine::ui::Button* b = ClaimBtn.Get())
        b->onClick.AddListener([self] {
            if (DailyPanel* p = self.Get(); p && p->_signable >= 0)
                p->OnClickDaily(p->_infoDaily->GetDay());
        });
}

void DailyPanel::Show() {
    ViewPage::Show();
    InitDaily();
}

void DailyPanel::InitDaily() {
    _infoDaily->SetTestHours(TestHour);
    const bool isNewDay = _infoDaily->IsDaily();
    const int day = _infoDaily->GetDay();
    if (isNewDay)
        _signable = day;
    else
        _signable = day == 0 ? 0 : -1;
    if (_signable >= static_cast<int>(DailyBtns.size()))
        _signable = -1;
    for (size_t i = 0; i < DailyBtns.size(); ++i) {
        SetClickable(static_cast<int>(i), false);
        InitDailyBtns(static_cast<int>(i), day - 1 >= static_cast<int>(i));
    }
    if (_signable >= 0)
        CanSign(_signable);
    else if (engine::ui::Button* b = ClaimBtn.Get())
        b->SetInteractable(false);
}

void DailyPanel::InitDailyBtns(int, bool) {}

void DailyPanel::CanSign(int i) {
    SetClickable(i, true);
    if (engine::ui::Button* b = ClaimBtn.Get())
        b->SetInteractable(true);
}

void DailyPanel::OnClickDaily(int i) {
    _finish.clear();
    _dayIndex = i + 1;
    _infoDaily->SetOwed(_dayIndex);
    _infoDaily->Daily();
    SetClickable(i, false);
    if (engine::ui::Button* b = ClaimBtn.Get())
        b->SetInteractable(false);
    InitDaily();
}

void DailyPanel::SetClickable(int i, bool on) {
    if (i < 0 || i >= static_cast<int>(DailyBtns.size()))
        return;
    if (engine::ui::Button* b = DailyBtns[static_cast<size_t>(i)].Get())
        b->SetInteractable(on);
}

void DailyPanel::RunFinish() {
    auto finish = std::move(_finish);
    _finish.clear();
    for (auto& f : finish)
        if (f)
            f();
}

}  // namespace arcade
