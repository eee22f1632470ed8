#include "screens/daily/CalendarRewards.h"

#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "screens/daily/DailyRewardsTable.h"

namespace {

using Field = int CalendarReward::*;

struct Named {
    const char* name;
    Field field;
};

constexpr Named kFields[] = {{"coin", &CalendarReward::coin},
                             {"cash", &CalendarReward::cash},
                             {"prop1_Hammer", &CalendarReward::prop1_Hammer},
                             {"prop2_Bomb", &CalendarReward::prop2_Bomb},
                             {"prop3_Shake", &CalendarReward::prop3_Shake}};

}  // namespace

engine::Result<CalendarRewards> CalendarRewards::Parse(const std::string& text) {
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded())
        return engine::Error{"daily rewards: not a JSON document"};
    if (!doc.is_object() || !doc.contains("rewards") || !doc["rewards"].is_array())
        return engine::Error{"daily rewards: no \"rewards\" list"};
    const nlohmann::json& list = doc["rewards"];
    if (list.size() != kSlots)
        return engine::Error{"daily rewards: " + std::to_string(kSlots) + " slots needed, " +
                             std::to_string(list.size()) + " given"};
    CalendarRewards table;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string slot = "daily rewards: slot " + std::to_string(i + 1);
        if (!list[i].is_object())
            return engine::Error{slot + " is not an object"};
        CalendarReward r;
        for (const Named& f : kFields) {
            if (!list[i].contains(f.name))
                return engine::Error{slot + ": \"" + f.name + "\" is missing"};
            const nlohmann::json& v = list[i][f.name];
            if (!v.is_number_integer() || v.get<long long>() < 0 ||
                v.get<long long>() > std::numeric_limits<int>::max())
                return engine::Error{slot + ": \"" + f.name + "\" is " + v.dump() +
                                     ", not a whole number from 0 up"};
            r.*f.field = v.get<int>();
        }
        table.rewards.push_back(r);
    }
    return table;
}

const CalendarRewards* CalendarRewards::Shipped() {
    static const std::optional<CalendarRewards> table = []() -> std::optional<CalendarRewards> {
        auto parsed = Parse(kDailyRewardsTable);
        if (!parsed) {
            engine::Log::Error(parsed.error().message +
                               "; the calendar shows no rewards and pays none");
            return std::nullopt;
        }
        return std::move(parsed).value();
    }();
    return table ? &*table : nullptr;
}
