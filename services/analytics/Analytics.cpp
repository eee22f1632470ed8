#include "services/analytics/Analytics.h"

#include <cstdio>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/sdk/AttributionSdk.h"
#include "engine/sdk/EventAnalyticsSdk.h"
#include "engine/sdk/ProgressionAnalyticsSdk.h"
#include "engine/sdk/Sdks.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Storage.h"
#include "services/analytics/EventTokenTable.h"
#include "services/core/PlayerManager.h"
#include "services/core/ServicesLog.h"

namespace {

void L(const std::string& message) {
    ServicesLog::Instance().L(message);
}

std::string FormatDateTime(const engine::DateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.Year(), t.Month(), t.Day(),
                  t.Hour(), t.Minute(), t.Second());
    return buf;
}

// Left-padded with '0' to 5 characters; longer texts stay as they are.
std::string PadText(std::string s) {
    if (s.size() < 5)
        s.insert(0, 5 - s.size(), '0');
    return s;
}

void MarkAndTrack(const std::string& name, const engine::EventParams& data) {
    engine::KeyValueStore& store = engine::Storage::Prefs();
    if (store.HasKey(name))
        return;
    Analytics::Track(name, data);
    if (engine::Status s = store.SetInt(name, 1); !s)
        engine::Log::Error("cannot store the mark " + name + ": " + s.error().message);
}

}  // namespace

std::string Analytics::Pad5(int number) {
    return PadText(std::to_string(number));
}

void Analytics::Track(const std::string& eventName, const engine::EventParams* parameters) {
    L("Track " + eventName);
    SendAdjustEven(eventName, parameters);
    LogEvent(eventName, parameters);
}

void Analytics::SendAdjustEven(const std::string& evenName, const engine::EventParams* data) {
    std::optional<std::string> token = EventTokenTable::Instance()->GetContentByKey(evenName);
    if (!token)
        return;
    engine::AttributionEvent event;
    event.token = std::move(*token);
    if (data) {
        event.callbackParameters.reserve(data->size());
        for (const auto& [key, value] : *data) {
            if (value.IsNull()) {
                engine::Log::Error("attribution event " + evenName + ": parameter " + key +
                                   " has no value");
                break;
            }
            event.AddCallbackParameter(key, value.ToText());
        }
    }
    engine::Sdks::Attribution().TrackEvent(event);
}

void Analytics::LogEvent(const std::string& logEvent, const engine::EventParams* parameters) {
    if (!parameters) {
        if (AnalyticsReady)
            engine::Sdks::EventAnalytics().LogEvent(logEvent);
        return;
    }
    bool asIs = true;
    for (const auto& [key, value] : *parameters) {
        if (value.IsNull()) {
            engine::Log::Error("analytics event " + logEvent + ": parameter " + key +
                               " has no value");
            if (AnalyticsReady)
                engine::Sdks::EventAnalytics().LogEvent(logEvent);
            return;
        }
        asIs = asIs && value.type() != engine::EventValue::Type::Bool;
    }
    if (!AnalyticsReady)
        return;
    if (asIs) {
        engine::Sdks::EventAnalytics().LogEvent(logEvent, *parameters);
        return;
    }
    // Only integers and doubles keep their type; the rest goes as text.
    engine::EventParams list;
    list.reserve(parameters->size());
    for (const auto& [key, value] : *parameters)
        list.Set(key, value.type() == engine::EventValue::Type::Bool
                          ? engine::EventValue(value.ToText())
                          : value);
    engine::Sdks::EventAnalytics().LogEvent(logEvent, list);
}

engine::EventParams Analytics::GetEventBaseData() {
    PlayerManager& player = PlayerManager::Instance();
    const engine::KeyValueStore& store = engine::Storage::Prefs();
    const int rew = player.GetAdNumber(1);
    const int inter = player.GetAdNumber(2);
    const double revenue = player.GetRevenue(1);
    const engine::DateTime now = engine::DateTime::Now();

    // A first-start time that does not read counts as now rather than
    // failing the event.
    auto first = engine::DateTime::Parse(player.GetNewTimeStr());
    const engine::DateTime::TimeSpan d = now - (first ? first.value() : now);
    const int64_t ticks = d.Ticks();
    const int64_t days = ticks / engine::DateTime::kTicksPerDay;
    const int64_t hours = ticks / engine::DateTime::kTicksPerHour % 24;
    const int64_t minutes = ticks / engine::DateTime::kTicksPerMinute % 60;
    const int64_t seconds = ticks / engine::DateTime::kTicksPerSecond % 60;

    engine::EventParams data;
    data.reserve(19);
    data.Set("UUID", player.GetUUID());
    data.Set("LoginDay", player.GetLoginDay());
    data.Set("RewAdsTotal", rew);
    data.Set("InterAdsTotal", inter);
    data.Set("AdsRevenue", revenue);
    data.Set("Revenue", revenue);
    data.Set("AdsTotal", rew + inter);
    data.Set("CountryCode", player.GetCountryCode());
    data.Set("OS", "AOS");
    data.Set("TrackerName_2", store.GetString("TrackerName_2"));
    data.Set("Adjust_Network_2", store.GetString("Adjust_Network_2"));
    data.Set("TrackerName", store.GetString("TrackerName"));
    data.Set("Adjust_Network", store.GetString("Adjust_Network"));
    data.Set("NewTime", player.GetNewTimeStr());
    data.Set("EventTime", FormatDateTime(now));
    data.Set("SpendTime", std::to_string(days) + "_" + std::to_string(hours) + ":" +
                              std::to_string(minutes) + ":" + std::to_string(seconds));
    data.Set("SpendTime_Total_Minutes", engine::EventValue::FormatDouble(d.TotalMinutes()));
    data.Set("SpendTime_Total_Hours", engine::EventValue::FormatDouble(d.TotalHours()));
    data.Set("SpendTime_Total_Days", engine::EventValue::FormatDouble(d.TotalDays()));
    return data;
}

void Analytics::GameStart(const std::string& gameType, const std::string& levelId, bool) {
    L("GameStart " + gameType + "_" + levelId);
    engine::Sdks::Progression().AddProgressionEvent(engine::ProgressionStatus::Start, gameType,
                                                    PadText(levelId));
    engine::EventParams data = GetEventBaseData();
    data.Set("gameType", gameType);
    data.Set("levelId", levelId);
    Track("GameStart", data);
}

void Analytics::GameEnd(const std::string& gameType, const std::string& levelId, int result) {
    L("GameEnd " + gameType + "_" + levelId);
    PlayerManager::Instance().SetIsNew(false);
    engine::EventParams data = GetEventBaseData();
    data.Set("gameType", gameType);
    data.Set("levelId", levelId);
    data.Set("result", result);
    Track("GameEnd", data);
    const std::string padded = PadText(levelId);
    if (result == 1) {
        engine::Sdks::Progression().AddProgressionEvent(engine::ProgressionStatus::Complete,
                                                        gameType, padded);
        Track("complete_level_" + gameType + "_" + levelId, data);
    } else {
        engine::Sdks::Progression().AddProgressionEvent(engine::ProgressionStatus::Fail, gameType,
                                                        padded);
    }
}

void Analytics::PuzzleFix(int itemID, int start) {
    const engine::EventParams data = GetEventBaseData();
    const std::string item = Pad5(itemID);
    const std::string stage = Pad5(start);
    MarkAndTrack("fix_puzzle_reward_" + item + "_" + stage, data);
    MarkAndTrack("fix_puzzle_item_" + item, data);
    MarkAndTrack("fix_puzzle_start_" + stage, data);
}
