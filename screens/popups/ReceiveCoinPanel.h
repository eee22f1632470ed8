#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "game/state/MeterCounts.h"
#include "screens/popups/ReceivePanel.h"

// "You've received N coins", paid as coin chips flying to the coin counter.
class ReceiveCoinPanel : public ReceivePanel {
public:
    // Builds the page's template under `root` (registered by ViewTemplates).
    static void BuildTemplate(engine::GameObject& root);
    engine::Ref<engine::ui::Text> CoinText;

    // Shows `count` coins to collect, counted on the meter under `source`,
    // and owes them in a save (in the opener's, under a GameSave::SaveHold).
    void SetCoinCount(int count, MeterSource source);

protected:
    // The coin balance with two decimals.
    void BindBalance(BalanceLabels& labels) override {
        labels.Bind(CoinText, {}, BalanceLabels::CoinForm::Decimal);
    }
    void Credit(int count, int owed, const glm::vec3& from, const glm::vec3& to,
                std::function<void()> done) override;
    const char* ChipType() const override { return "Vo_CoinChipAnimUI"; }

private:
    MeterSource _source = MeterSource::Videos;
};
