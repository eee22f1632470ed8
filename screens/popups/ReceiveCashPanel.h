#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "screens/popups/ReceivePanel.h"

// "You've received N CASH", paid as cash chips flying to the cash counter.
class ReceiveCashPanel : public ReceivePanel {
public:
    // Builds the page's template under `root` (registered by ViewTemplates).
    static void BuildTemplate(engine::GameObject& root);
    engine::Ref<engine::ui::Text> CashText;

    // Shows `count` cash to collect and owes it in a save.
    void SetCashCount(int count);
    // Opens the page with `count` cash to collect.
    static ReceiveCashPanel* Open(int count);

protected:
    // The cash balance with two decimals.
    void BindBalance(BalanceLabels& labels) override { labels.Bind({}, CashText); }
    void Credit(int count, int owed, const glm::vec3& from, const glm::vec3& to,
                std::function<void()> done) override;
    const char* ChipType() const override { return "Vo_CashChipAnimUI"; }
};
