#include "services/ads/VAdsBase.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "engine/store/KeyValueStore.h"
#include "engine/store/Storage.h"
#include "services/core/Blowfish.h"
#include "services/core/BuiltInTexts.h"
#include "services/core/ServicesFiles.h"
#include "services/core/ServicesLog.h"

namespace {

ServicesLog& Debug() {
    return ServicesLog::Instance();
}

std::string NetworkName(const char* key) {
    return engine::Storage::Prefs().GetString(key, "default");
}

}  // namespace

std::string VAdsBase::FormatClock(const engine::DateTime& time) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", time.Year(), time.Month(),
                  time.Day(), time.Hour(), time.Minute(), time.Second());
    return buf;
}

VAdsBase::VAdsBase() {
    const std::string now = FormatClock(engine::DateTime::Now());
    _adLastTime = now;
    _rewardAdsLastTime = now;

    std::optional<std::string> enciphered;
    if (ServicesFiles::HasFile(AD_CONFIG_FILE)) {
        auto cached = ServicesFiles::LoadFile(AD_CONFIG_FILE);
        if (!cached) {
            Debug().L("VAdsBase adConfig cache unreadable: " + cached.error().message);
            return;
        }
        enciphered = std::move(cached.value());
    } else if (auto builtIn = BuiltInTexts::Text(AD_CONFIG_RESOURCE)) {
        enciphered = std::string(*builtIn);
    }
    if (!enciphered)
        return;

    auto plain = Blowfish::Decrypt(*enciphered);
    if (!plain) {
        Debug().L("VAdsBase adConfig does not decipher: " + plain.error().message);
        return;
    }
    auto parsed = AdConfigCtr::ParseList(plain.value());
    if (!parsed) {
        Debug().L("VAdsBase adConfig rejected: " + parsed.error().message);
        return;
    }
    const bool selected = SelectEntry(parsed.value(), nullptr);
    adConfigCtrs = std::move(parsed.value());
    if (!selected && !adConfigCtrs.empty())
        AdConfigBean = adConfigCtrs.back().ADConfigBean;
}

void VAdsBase::Init() {
    Debug().L("VAdsBase Init");
}

void VAdsBase::MakeBase(const std::string& text) {
    auto plain = Blowfish::Decrypt(text);
    if (!plain) {
        Debug().L("MakeBase adConfig does not decipher: " + plain.error().message);
        return;
    }
    auto parsed = AdConfigCtr::ParseList(plain.value());
    if (!parsed) {
        Debug().L("MakeBase adConfig rejected: " + parsed.error().message);
        return;
    }
    // Passes the enciphered text, not the plain one, because the constructor deciphers whatever it
    // finds in the cache. A document that yields just the fallback below is used for this run but
    // not cached.
    const bool selected = SelectEntry(parsed.value(), &text);
    adConfigCtrs = std::move(parsed.value());
    if (!selected && !adConfigCtrs.empty())
        AdConfigBean = adConfigCtrs.back().ADConfigBean;
}

void VAdsBase::RefreshAdsConfig() {
    if (adConfigCtrs.empty())
        return;
    if (!SelectEntry(adConfigCtrs, nullptr))
        AdConfigBean = adConfigCtrs.back().ADConfigBean;
}

bool VAdsBase::SelectEntry(const std::vector<AdConfigCtr>& entries, const std::string* cacheText) {
    const std::string a = NetworkName(NETWORK_KEY);
    const std::string b = NetworkName(NETWORK_KEY_2);
    bool selected = false;
    for (const auto& entry : entries) {
        if (!(entry.IsFor(a) || entry.IsFor(b)) || !entry.ADConfigBean.IsOk)
            continue;
        selected = true;
        AdConfigBean = entry.ADConfigBean;
        if (cacheText)
            (void)ServicesFiles::SaveFile(AD_CONFIG_FILE, *cacheText);
        Debug().L("netword1:" + a + " netword2:" + b + " 命中 " + entry.JoinedPlatforms());
        for (const auto& line : AdConfigBean.Dump())
            Debug().L(line);
    }
    return selected;
}

// The clock holds the end of the cool-down, not its start. Ending at 10:00:30, it is not over at
// 10:00:29 and is over from 10:00:30.
bool VAdsBase::CheckAdTimeOut(int type) {
    const std::string clock = type == REWARD_CLOCK ? GetRewardAdLastTime() : GetAdLastTime();
    const engine::DateTime now = engine::DateTime::Now();
    Debug().L("checkAdTimeOut dt1:" + clock + " now:" + FormatClock(now));
    auto moment = engine::DateTime::Parse(clock);
    // A clock that cannot be read holds nothing back.
    const bool over = !moment || moment.value() <= now;
    Debug().L(over ? "checkAdTimeOut TRUE" : "checkAdTimeOut FALSE");
    return over;
}

// Replaces the old moment instead of adding to it, so a shorter gap set later ends the cool-down
// sooner. The text format keeps whole seconds.
void VAdsBase::SetAdLastTime(int seconds, int type) {
    const std::string moment = FormatClock(engine::DateTime::Now().AddSeconds(seconds));
    if (type == REWARD_CLOCK)
        _rewardAdsLastTime = moment;
    else
        _adLastTime = moment;
}

std::string VAdsBase::GetAdLastTime() {
    // A text of two characters or fewer counts as unset.
    if (_adLastTime.size() <= 2)
        _adLastTime = FormatClock(engine::DateTime::Now());
    return _adLastTime;
}

std::string VAdsBase::GetRewardAdLastTime() {
    if (_rewardAdsLastTime.size() <= 2)
        _rewardAdsLastTime = FormatClock(engine::DateTime::Now());
    return _rewardAdsLastTime;
}

void VAdsBase::FinishInters() {
    // The callback leaves the member before it runs because it may start another interstitial
    // request. Clearing the member afterwards would wipe that new request's callback. The explicit
    // null is needed since a moved-from std::function has no specified content.
    Action close = std::move(InsterAdsCloseAction);
    InsterAdsCloseAction = nullptr;
    if (close)
        close();
}

// All three callbacks are taken out before one runs, so the chosen one may begin a new rewarded
// request without losing what it stores. A second call for the same request finds them null and
// does nothing.
void VAdsBase::FinishRewarded(RewardOutcome outcome) {
    Action success = std::move(RewardSuccessAction);
    Action fail = std::move(RewardErrorAction);
    Action skip = std::move(RewardSkipAction);
    RewardSuccessAction = nullptr;
    RewardErrorAction = nullptr;
    RewardSkipAction = nullptr;
    Action& chosen = outcome == RewardOutcome::Success ? success
                     : outcome == RewardOutcome::Fail  ? fail
                                                       : skip;
    if (chosen)
        chosen();
}

// This hook and those below just log; they touch neither the clocks nor the pending callbacks.
void VAdsBase::RewardAdLoadSuccess() {
    Debug().L("VAdsBase RewardAdLoadSuccess");
}
void VAdsBase::RewardAdLoadError() {
    Debug().L("VAdsBase RewardAdLoadError");
}
void VAdsBase::RewardAdShowSuccess() {
    Debug().L("VAdsBase RewardAdShowSuccess");
}
void VAdsBase::RewardAdShowError() {
    Debug().L("VAdsBase RewardAdShowError");
}
void VAdsBase::RewardAdClick() {
    Debug().L("VAdsBase RewardAdClick");
}
void VAdsBase::RewardAdGetReward() {
    Debug().L("VAdsBase RewardAdGetReward");
}
void VAdsBase::RewardAdClose() {
    Debug().L("VAdsBase RewardAdClose");
}
void VAdsBase::IntersAdLoadSuccess() {
    Debug().L("VAdsBase IntersAdLoadSuccess");
}
void VAdsBase::IntersAdLoadError() {
    Debug().L("VAdsBase IntersAdLoadError");
}
void VAdsBase::IntersAdShowSuccess() {
    Debug().L("VAdsBase IntersAdShowSuccess");
}
void VAdsBase::IntersAdShowError() {
    Debug().L("VAdsBase IntersAdShowError");
}
void VAdsBase::IntersAdClick() {
    Debug().L("VAdsBase IntersAdClick");
}
void VAdsBase::IntersAdClose() {
    Debug().L("VAdsBase IntersAdClose");
}
