#pragma once

#include <array>
#include <optional>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "framework/ViewPage.h"
#include "game/state/MeterCounts.h"

// The player's own meter, from the menu: coins dropped, coins back by source,
// pieces lost at the sides and the slot machine's coins onto the tray, for
// today, the last seven days or all time, the return (coins back per coin
// dropped) and a bar chart of the return of each of the last two weeks' days.
// It reads the running game's record (PlayerMeter) and refreshes every second
// while it is open.
class MeterPanel : public arcade::ViewPage {
public:
    enum class Span { Today, Week, AllTime };
    // The rows, top to bottom; Other is the quests, level-ups, offline bonus,
    // regenerated coins and the welcome gift together.
    enum Row { Dropped, Front, Features, BonusGames, Videos, Calendar, Shop, Other, Lost, Slot };
    static constexpr int kRows = 10;
    static constexpr int kChartDays = 14;

    // Builds the page's template under `root` (registered by ViewTemplates).
    static void BuildTemplate(engine::GameObject& root);

    engine::Ref<engine::ui::Button> btn_Today, btn_Week, btn_All, btn_Close;
    engine::Ref<engine::ui::Text> ReturnText, ReturnNote;
    std::array<engine::Ref<engine::ui::Text>, kRows> Values;
    // Oldest day first; the last is today. A bar's height is its day's return
    // on the chart's scale, 0 for a day without drops.
    std::array<engine::Ref<engine::ui::UIRect>, kChartDays> Bars;
    std::array<engine::Ref<engine::ui::Text>, kChartDays> BarDays;
    // The 100 % line and its label; the band behind the span's days.
    engine::Ref<engine::ui::UIRect> EvenLine, SpanBand;

    void PoolAwake() override;
    // Opens on today's figures.
    void Show() override;
    void Update() override;

    void ShowSpan(Span span);
    Span CurrentSpan() const { return _span; }
    // The figures of the span shown, from the running game's meter.
    void RefreshUI();

    // A row's figure in `counts`.
    static int64_t RowValue(const MeterCounts& counts, Row row);
    // "87%", or empty when nothing was dropped.
    static std::string FormatRate(std::optional<double> rate);
    static constexpr float kChartHeight = 220.f;

private:
    void RefreshChart();

    Span _span = Span::Today;
    float _sinceRefresh = 0.f;
};
