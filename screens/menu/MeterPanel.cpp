#include "screens/menu/MeterPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/core/Time.h"
#include "framework/MusicUtil.h"
#include "framework/WireButton.h"
#include "game/state/GameSession.h"
#include "game/state/PlayerMeter.h"
#include "localisation/LanguageManager.h"
#include "localisation/LanguageText.h"
#include "screens/PopupFrame.h"
#include "screens/ViewTemplates.h"
#include "screens/hud/Theme.h"

namespace {

using engine::Ref;
using engine::ui::Button;
using engine::ui::Image;
using engine::ui::Text;
using engine::ui::TextAnchor;
using engine::ui::UIRect;

constexpr glm::vec2 kTop{0.5f, 1.f};
constexpr glm::vec2 kLeft{0.f, 0.5f};
constexpr glm::vec2 kRight{1.f, 0.5f};
constexpr glm::vec2 kBottomLeft{0.f, 0.f};

constexpr glm::vec2 kCardSize{980.f, 1530.f};
constexpr float kRowWidth = 880.f;
constexpr float kRowHeight = 60.f;
constexpr float kRowStep = 64.f;
constexpr float kPlotWidth = 740.f;
// The return a full bar stands for: at least 150 %, raised by a better day
// up to 300 %, so one lucky day does not flatten the others (taller days fill
// the chart).
constexpr double kMinScale = 1.5;
constexpr double kMaxScale = 3.0;

struct RowLook {
    const char* name;
    const char* key;
    const char* emoji;
};
constexpr RowLook kRowLooks[MeterPanel::kRows] = {
    {"Dropped", "meter_dropped", "\U0001F446"}, {"Front", "meter_front", "\U0001FA99"},
    {"Features", "meter_features", "\u2B50"},   {"BonusGames", "meter_bonus_games", "\U0001F3A1"},
    {"Videos", "meter_videos", "\U0001F4FA"},   {"Calendar", "meter_calendar", "\U0001F4C5"},
    {"Shop", "meter_shop", "\U0001F6D2"},       {"Other", "meter_other", "\U0001F381"},
    {"Lost", "meter_lost", "\U0001F573\uFE0F"}, {"Slot", "meter_slot", "\U0001F3B0"},
};

Text* Keyed(Text* t, const char* key) {
    t->gameObject()->AddComponent<LanguageText>()->LanguageKey = key;
    return t;
}

void SetTabLook(const Ref<Button>& tab, bool selected) {
    Button* b = tab.Get();
    if (!b)
        return;
    auto paint = [&](const char* part, glm::vec4 color) {
        if (engine::Transform* t = b->transform()->Find(part))
            if (auto* image = t->gameObject()->GetComponent<Image>())
                image->SetColor(color);
    };
    paint("Rim", selected ? Theme::kGold : Theme::kButtonRim);
    paint("Body", selected ? Theme::kGoldDeep : Theme::kButton);
}

Button* Tab(UIRect* card, const char* name, const char* key, float x) {
    UIRect* node = Theme::Node(name, card, kTop, {x, -150.f}, {290.f, 92.f});
    Button* b = Theme::MakeButton(node, Theme::kButton, Theme::kButtonRim, Theme::Capsule());
    Text* t = Keyed(
        Theme::Label(Theme::Fill("Label", node), "", Theme::kHeading, 38.f, Theme::kText), key);
    t->SetWrap(false);
    t->SetBestFit(true, 22.f);
    t->SetOutline(Theme::kNumberOutline, 3.f);
    return b;
}

}  // namespace

void MeterPanel::PoolAwake() {
    ViewPage::PoolAwake();
    Ref<MeterPanel> self(this);
    arcade::WireButton(
        btn_Today, this, [](MeterPanel& p) { p.ShowSpan(Span::Today); }, arcade::Click::After);
    arcade::WireButton(
        btn_Week, this, [](MeterPanel& p) { p.ShowSpan(Span::Week); }, arcade::Click::After);
    arcade::WireButton(
        btn_All, this, [](MeterPanel& p) { p.ShowSpan(Span::AllTime); }, arcade::Click::After);
    if (Button* close = btn_Close.Get())
        close->onClick.AddListener([self] {
            if (MeterPanel* p = self.Get())
                p->Hide();
            arcade::ViewPage::PlayClick();
        });
}

void MeterPanel::Show() {
    ViewPage::Show();
    ShowSpan(Span::Today);
}

void MeterPanel::Update() {
    _sinceRefresh += engine::Time::UnscaledDeltaTime();
    if (_sinceRefresh >= 1.f)
        RefreshUI();
}

void MeterPanel::ShowSpan(Span span) {
    _span = span;
    SetTabLook(btn_Today, span == Span::Today);
    SetTabLook(btn_Week, span == Span::Week);
    SetTabLook(btn_All, span == Span::AllTime);
    RefreshUI();
}

int64_t MeterPanel::RowValue(const MeterCounts& c, Row row) {
    switch (row) {
        case Dropped:
            return c.dropped;
        case Front:
            return c.Gained(MeterSource::Front);
        case Features:
            return c.Gained(MeterSource::Features);
        case BonusGames:
            return c.Gained(MeterSource::BonusGames);
        case Videos:
            return c.Gained(MeterSource::Videos);
        case Calendar:
            return c.Gained(MeterSource::Calendar);
        case Shop:
            return c.Gained(MeterSource::Shop);
        case Other:
            return c.Gained(MeterSource::Quests) + c.Gained(MeterSource::LevelUp) +
                   c.Gained(MeterSource::Offline) + c.Gained(MeterSource::Regen) +
                   c.Gained(MeterSource::Gift);
        case Lost:
            return c.lost;
        case Slot:
            return c.slot;
    }
    return 0;
}

std::string MeterPanel::FormatRate(std::optional<double> rate) {
    if (!rate)
        return "";
    return std::to_string(std::lround(*rate * 100.0)) + "%";
}

void MeterPanel::RefreshUI() {
    _sinceRefresh = 0.f;
    const PlayerMeter* meter = GameSession::ExistingMeter();
    if (!meter)
        return;
    const MeterCounts counts = _span == Span::Today  ? meter->Today()
                               : _span == Span::Week ? meter->Week()
                                                     : meter->AllTime();
    for (int r = 0; r < kRows; ++r)
        if (Text* t = Values[size_t(r)].Get())
            t->SetText(std::to_string(RowValue(counts, static_cast<Row>(r))));
    const std::optional<double> rate = counts.ReturnRate();
    if (Text* t = ReturnText.Get())
        t->SetText(rate ? FormatRate(rate) : "\u2014");
    if (Text* t = ReturnNote.Get())
        t->SetText(LanguageManager::Instance()->GetTextByKey(rate ? "meter_return_rule"
                                                                  : "meter_no_drops"));
    RefreshChart();
}

void MeterPanel::RefreshChart() {
    const PlayerMeter* meter = GameSession::ExistingMeter();
    if (!meter)
        return;
    const int32_t today = PlayerMeter::DayNumber(engine::DateTime::Now());
    const int32_t first = today - (kChartDays - 1);
    std::array<std::optional<double>, kChartDays> rates{};
    for (const PlayerMeter::Day& d : meter->Days())
        if (d.number >= first && d.number <= today)
            rates[size_t(d.number - first)] = d.counts.ReturnRate();
    double scale = kMinScale;
    for (const auto& r : rates)
        if (r)
            scale = std::clamp(*r * 1.1, scale, kMaxScale);
    const int shown = _span == Span::Today  ? 1
                      : _span == Span::Week ? PlayerMeter::kWeekDays
                                            : kChartDays;
    for (int i = 0; i < kChartDays; ++i) {
        const bool inSpan = i >= kChartDays - shown;
        if (UIRect* bar = Bars[size_t(i)].Get()) {
            const float h =
                rates[size_t(i)]
                    ? static_cast<float>(std::min(*rates[size_t(i)] / scale, 1.0)) * kChartHeight
                    : 0.f;
            // A day that dropped coins and got nothing back still shows a sliver.
            bar->SetSizeDelta({bar->sizeDelta().x, rates[size_t(i)] ? std::max(h, 6.f) : 0.f});
            if (auto* image = bar->gameObject()->GetComponent<Image>()) {
                glm::vec4 c =
                    rates[size_t(i)] && *rates[size_t(i)] >= 1.0 ? Theme::kGold : Theme::kXp;
                c.a = inSpan ? 1.f : 0.55f;
                image->SetColor(c);
            }
        }
        if (Text* t = BarDays[size_t(i)].Get()) {
            const engine::DateTime day(int64_t(first + i) * engine::DateTime::kTicksPerDay);
            t->SetText(std::to_string(day.Day()));
            t->SetColor(i == kChartDays - 1 ? Theme::kGold : Theme::kTextDim);
        }
    }
    if (UIRect* band = SpanBand.Get())
        band->SetSizeDelta({kPlotWidth / float(kChartDays) * float(shown), band->sizeDelta().y});
    if (UIRect* line = EvenLine.Get())
        line->SetAnchoredPosition({0.f, static_cast<float>(1.0 / scale) * kChartHeight});
}

void MeterPanel::BuildTemplate(engine::GameObject& root) {
    auto* page = Theme::PageRoot<MeterPanel>(root, ViewTemplates::kLayerPopup);
    PopupFrame::Parts parts = PopupFrame::Build(root, "MY METER", kCardSize, {0.f, 0.f});
    Keyed(parts.title, "meter_title");
    UIRect* card = parts.card;
    page->btn_Close = Ref<Button>(PopupFrame::CloseButton(card));

    page->btn_Today = Ref<Button>(Tab(card, "btn_Today", "meter_tab_today", -300.f));
    page->btn_Week = Ref<Button>(Tab(card, "btn_Week", "meter_tab_week", 0.f));
    page->btn_All = Ref<Button>(Tab(card, "btn_All", "meter_tab_all", 300.f));

    // The return: what came back per coin dropped, and what is divided.
    UIRect* well = Theme::Node("Return", card, kTop, {0.f, -262.f}, {kRowWidth, 140.f});
    Theme::Panel(well, Theme::kWell, Theme::kPanelRim, Theme::Rounded(30.f), false);
    Text* heading =
        Keyed(Theme::Label(Theme::Node("Label", well, kLeft, kLeft, {36.f, 24.f}, {520.f, 60.f}),
                           "", Theme::kHeading, 44.f, Theme::kText, TextAnchor::MiddleLeft),
              "meter_return");
    heading->SetWrap(false);
    heading->SetBestFit(true, 24.f);
    heading->SetOutline(Theme::kNumberOutline, 3.f);
    Text* note = Theme::Label(Theme::Node("Note", well, kLeft, kLeft, {36.f, -28.f}, {560.f, 48.f}),
                              "", Theme::kBody, 30.f, Theme::kTextDim, TextAnchor::MiddleLeft);
    note->SetWrap(false);
    note->SetBestFit(true, 18.f);
    page->ReturnNote = Ref<Text>(note);
    page->ReturnText = Ref<Text>(
        Theme::Number(Theme::Node("Rate", well, kRight, kRight, {-36.f, 0.f}, {280.f, 116.f}),
                      "\u2014", 92.f, Theme::kGold, TextAnchor::MiddleRight));

    auto row = [&](int r, float y, glm::vec4 valueColor, bool tinted) {
        const RowLook& look = kRowLooks[r];
        UIRect* node = Theme::Node(look.name, card, kTop, {0.f, y}, {kRowWidth, kRowHeight});
        if (tinted)
            Theme::Paint(node, glm::vec4(1.f, 1.f, 1.f, 0.05f), Theme::Rounded(22.f));
        Theme::Icon(Theme::Node("Icon", node, kLeft, {28.f, 0.f}, {60.f, 60.f}), look.emoji, 42.f);
        Text* label =
            Keyed(Theme::Label(
                      Theme::Node("Label", node, kLeft, kLeft, {106.f, 0.f}, {560.f, kRowHeight}),
                      "", Theme::kBody, 34.f, Theme::kText, TextAnchor::MiddleLeft),
                  look.key);
        label->SetWrap(false);
        label->SetBestFit(true, 20.f);
        Text* value = Theme::Number(
            Theme::Node("Value", node, kRight, kRight, {-28.f, 0.f}, {220.f, kRowHeight}), "0",
            44.f, valueColor, TextAnchor::MiddleRight);
        page->Values[size_t(r)] = Ref<Text>(value);
    };
    const glm::vec4 kOut{1.f, 0.55f, 0.55f, 1.f};
    row(Dropped, -420.f, kOut, false);
    for (int r = Front; r <= Other; ++r)
        row(r, -420.f - kRowStep * float(r), Theme::kGold, r % 2 == 1);
    // What stays on the board: not part of the return.
    Text* board = Keyed(
        Theme::Label(Theme::Node("BoardHeading", card, kTop, {0.f, -936.f}, {kRowWidth, 44.f}), "",
                     Theme::kBody, 28.f, Theme::kTextDim),
        "meter_on_board");
    board->SetWrap(false);
    board->SetBestFit(true, 18.f);
    row(Lost, -984.f, Theme::kTextDim, true);
    row(Slot, -984.f - kRowStep, Theme::kTextDim, false);

    // The return by day: one bar a day, today last, over a 100 % line.
    Text* caption =
        Keyed(Theme::Label(Theme::Node("ChartTitle", card, kTop, {0.f, -1124.f}, {kRowWidth, 52.f}),
                           "", Theme::kHeading, 36.f, Theme::kText),
              "meter_chart");
    caption->SetWrap(false);
    caption->SetBestFit(true, 22.f);
    caption->SetOutline(Theme::kNumberOutline, 3.f);
    UIRect* chartWell = Theme::Node("Chart", card, kTop, {0.f, -1184.f}, {kRowWidth, 300.f});
    Theme::Panel(chartWell, Theme::kWell, Theme::kPanelRim, Theme::Rounded(30.f), false);
    // The plot leaves the right margin to the 100 % line's label.
    UIRect* plot = Theme::Node("Plot", chartWell, {0.5f, 0.f}, {0.5f, 0.f}, {-46.f, 58.f},
                               {kPlotWidth, kChartHeight});
    const float slot = kPlotWidth / float(kChartDays);
    // Behind the days of the span shown.
    UIRect* band = Theme::Node("SpanBand", plot, {1.f, 0.f}, {1.f, 0.f}, {0.f, -4.f},
                               {slot, kChartHeight + 8.f});
    Theme::Paint(band, glm::vec4(1.f, 1.f, 1.f, 0.07f), Theme::Rounded(14.f));
    page->SpanBand = Ref<UIRect>(band);
    for (int i = 0; i < kChartDays; ++i) {
        UIRect* bar = Theme::Node("Bar" + std::to_string(i), plot, kBottomLeft, {0.5f, 0.f},
                                  {slot * (float(i) + 0.5f), 0.f}, {slot * 0.62f, 0.f});
        Theme::Paint(bar, Theme::kXp, Theme::Rounded(10.f));
        page->Bars[size_t(i)] = Ref<UIRect>(bar);
        Text* day =
            Theme::Label(Theme::Node("Day" + std::to_string(i), plot, kBottomLeft, {0.5f, 1.f},
                                     {slot * (float(i) + 0.5f), -6.f}, {slot, 44.f}),
                         "", Theme::kBody, 26.f, Theme::kTextDim);
        day->SetWrap(false);
        page->BarDays[size_t(i)] = Ref<Text>(day);
    }
    UIRect* line =
        Theme::Node("EvenLine", plot, {0.5f, 0.f}, {0.5f, 0.5f}, {0.f, 0.f}, {kPlotWidth, 3.f});
    Theme::Paint(line, glm::vec4(1.f, 1.f, 1.f, 0.45f));
    Text* even = Theme::Label(
        Theme::Node("Label", line, {1.f, 0.5f}, {0.f, 0.5f}, {10.f, 0.f}, {90.f, 36.f}), "100%",
        Theme::kBody, 26.f, Theme::kText, TextAnchor::MiddleLeft);
    even->SetWrap(false);
    page->EvenLine = Ref<UIRect>(line);
}
