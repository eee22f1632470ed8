#include "services/core/PlayerManager.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/crypto/SecureRandom.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Storage.h"
#include "services/core/ServicesLog.h"

namespace {

// Counts the plain aside key as the first slot, so the numbered ones run from ".2" to ".9".
constexpr int kAsideSlots = 9;

std::unique_ptr<PlayerManager>& Held() {
    // The holder itself is not destroyed at exit; the manager inside it goes when ResetInstance is
    // called.
    static auto* held = new std::unique_ptr<PlayerManager>();
    return *held;
}

// Load parses this text back to find the day of the last start, so the format must stay one that
// DateTime::Parse accepts.
std::string FormatTime(const engine::DateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.Year(), t.Month(), t.Day(),
                  t.Hour(), t.Minute(), t.Second());
    return buf;
}

// 128 random bits as 32 lower-case hexadecimal digits.
std::string NewUuid() {
    std::array<std::uint8_t, 16> bytes{};
    if (!engine::SecureRandom::Fill(bytes)) {
        // An installation id is not a secret: the game's generator will do.
        engine::Log::Warning(
            "no secure random source; the player id comes from the game's generator");
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(engine::Random::Range(0, 256));
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (std::uint8_t b : bytes) {
        // High half first: the byte 0xAF becomes "af".
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 0xF]);
    }
    return out;
}

// Adds in 64 bits and clamps to the 32-bit range, so 2147483647 + 1 stays 2147483647 and a counter
// can't wrap to a negative number.
int32_t SaturatingAdd(int32_t a, int64_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

}  // namespace

PlayerManager& PlayerManager::Instance() {
    auto& held = Held();
    if (!held) {
        held.reset(new PlayerManager());
    }
    return *held;
}

void PlayerManager::ResetInstance() {
    // References obtained from Instance() are dangling after this; the next Instance() call builds
    // a new manager, which loads from the store again.
    Held().reset();
}

PlayerManager::PlayerManager() {
    Load();
}

void PlayerManager::Load() {
    engine::KeyValueStore& prefs = engine::Storage::Prefs();
    const engine::DateTime now = engine::DateTime::Now();
    const std::string nowStr = FormatTime(now);

    bool loaded = false;
    if (prefs.HasKey(KEY)) {
        const std::string stored = prefs.GetString(KEY);
        auto bean = PlayerBean::FromJson(stored);
        if (bean) {
            _playerBean = std::move(bean.value());
            loaded = true;
        } else {
            engine::Log::Warning("services player record unreadable (" + bean.error().message +
                                 "); starting a new one");
            if (!KeepAside()) {
                engine::Log::Error(
                    "the unreadable services player record could not be kept aside; it stays "
                    "in place and the new record is not saved");
                canSave_ = false;
            }
        }
    }
    if (!loaded) {
        _playerBean = PlayerBean();
        _playerBean.NewTimeStr = nowStr;
        _playerBean.LastTimeStr = nowStr;
    }
    if (_playerBean.Uuid.empty())
        _playerBean.Uuid = NewUuid();
    if (_playerBean.NewTimeStr.empty())
        _playerBean.NewTimeStr = nowStr;

    // A new calendar day of play. A last start that cannot be read counts as
    // another day.
    auto last = engine::DateTime::Parse(_playerBean.LastTimeStr);
    if (!last || last.value().Date() != now.Date()) {
        _playerBean.ADNumDay = 0;
        _playerBean.RewAdsDay = 0;
        _playerBean.InterAdsDay = 0;
        _playerBean.LoginDay = SaturatingAdd(_playerBean.LoginDay, 1);
    }
    _playerBean.LastTimeStr = nowStr;
    Save(_playerBean.ToJson());
}

bool PlayerManager::KeepAside() {
    engine::KeyValueStore& prefs = engine::Storage::Prefs();
    std::string key = KEY_UNREADABLE;
    for (int slot = 2; slot <= kAsideSlots && prefs.HasKey(key); ++slot)
        key = std::string(KEY_UNREADABLE) + "." + std::to_string(slot);
    if (prefs.HasKey(key))
        engine::Log::Warning("every aside slot is taken; " + key + " is replaced");
    // Copied with its stored type: a record stored as a number stays one.
    if (engine::Status s = prefs.CopyKey(KEY, key); !s) {
        engine::Log::Error("cannot keep the unreadable player record aside: " + s.error().message);
        return false;
    }
    engine::Log::Warning(std::string("the unreadable services player record is kept under ") + key);
    return true;
}

void PlayerManager::Save(const std::string& json) {
    // Set to false when an unreadable record could not be copied; the stored text then stays as it
    // was for the life of this instance.
    if (!canSave_)
        return;
    // A full disk fails every save: each cause is worth one line, not one a
    // save.
    if (engine::Status s = engine::Storage::Prefs().SetString(KEY, json);
        !s && s.error().message != lastSaveFailure_) {
        // Only the latest message is remembered: failures A, A, B, A log three lines.
        lastSaveFailure_ = s.error().message;
        engine::Log::Warning("cannot save the services player record: " + lastSaveFailure_);
    }
}

void PlayerManager::Init() {
    ServicesLog::Instance().L("PlayMan Init");
    ServicesLog::Instance().L(_playerBean.ToJson());
}

void PlayerManager::SetCountryCode(const std::string& countryCode) {
    _playerBean.CountryCode = countryCode;
    UpdateAll();
}

void PlayerManager::SetIsNew(bool isNew) {
    _playerBean.IsNew = isNew;
    UpdateAll();
}

// Type 1 is rewarded ads and type 2 interstitials; other types give 0.
int PlayerManager::GetAdNumber(int type) const {
    if (type == 1)
        return _playerBean.RewAdsTotal;
    if (type == 2)
        return _playerBean.InterAdsTotal;
    return 0;
}

// Despite its name this adds to the counts: with a total of 5, adNum 1 gives 6. Another type
// changes no count but still saves.
void PlayerManager::SetAdNumber(int type, int adNum) {
    if (type == 1) {
        _playerBean.RewAdsDay = SaturatingAdd(_playerBean.RewAdsDay, adNum);
        _playerBean.RewAdsTotal = SaturatingAdd(_playerBean.RewAdsTotal, adNum);
    } else if (type == 2) {
        _playerBean.InterAdsDay = SaturatingAdd(_playerBean.InterAdsDay, adNum);
        _playerBean.InterAdsTotal = SaturatingAdd(_playerBean.InterAdsTotal, adNum);
    }
    UpdateAll();
}

double PlayerManager::GetRevenue(int type) const {
    return type == 1 ? _playerBean.AdsRevenue : 0.0;
}

void PlayerManager::SetRevenue(int type, double revenue) {
    if (type == 1) {
        // The amount is added to a running sum, where a single NaN or infinity would stick and
        // spoil every later total.
        if (std::isfinite(revenue))
            _playerBean.AdsRevenue += revenue;
        else
            engine::Log::Warning("an ad revenue that is not a finite number is ignored");
    }
    UpdateAll();
}

void PlayerManager::UpdateAll() {
    const std::string json = _playerBean.ToJson();
    Save(json);
    ServicesLog::Instance().L(json);
    if (!canSave_)
        return;
    auto stored = PlayerBean::FromJson(engine::Storage::Prefs().GetString(KEY));
    if (stored)
        _playerBean = std::move(stored.value());
}
