#include "services/analytics/VCountEventBase.h"

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Storage.h"
#include "services/analytics/Analytics.h"
#include "services/core/ServicesLog.h"

void VCountEventBase::updateConfig(const std::string& tag, const std::vector<int32_t>& thresholds) {
    meTag = tag;
    fixTL = thresholds;
}

std::string VCountEventBase::EventName(int32_t threshold) const {
    return fxTag + meTag + Analytics::Pad5(threshold);
}

bool VCountEventBase::updateTime(int a) {
    engine::KeyValueStore& store = engine::Storage::Prefs();
    for (size_t i = 0; i < fixTL.size() && a >= fixTL[i]; ++i) {
        const std::string key = EventName(fixTL[i]);
        if (store.HasKey(key))
            continue;
        ServicesLog::Instance().L("VCountEventBase  " + key);
        engine::EventParams data = Analytics::GetEventBaseData();
        data.Set("vm_key", key);
        data.Set("vm_Tag", meTag);
        data.Set("vm_num", fixTL[i]);
        Analytics::Track(key, data);
        Analytics::Track("VCountEvent", data);
        if (engine::Status s = store.SetInt(key, 1); !s)
            engine::Log::Error("cannot store the mark " + key + ": " + s.error().message);
    }
    return true;
}
