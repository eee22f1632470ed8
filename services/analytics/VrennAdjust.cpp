/*
 * Configures the attribution SDK in Awake, then handles what it reports: events first, then the
 * stored names, then the ad rules.
 */
#include "services/analytics/VrennAdjust.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/sdk/Sdks.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Storage.h"
#include "services/analytics/VrennAnalytics.h"
#include "services/core/GameSettings.h"
#include "services/core/VrennLog.h"
#include "services/core/VrennManager.h"

void VrennAdjust::Awake() {
    gameObject()->DontDestroyOnLoad();
    // A token set before Awake takes precedence over the settings.
    if (appToken.empty())
        appToken = GameSettings::Current().String("attribution_app_token");

    engine::AttributionConfig config;
    config.appToken = appToken;
    config.environment = engine::AttributionEnvironment::Production;
    config.logLevel = engine::AttributionLogLevel::Suppress;
    config.costDataInAttribution = true;
    // The callback may outlive this component, so it holds a Ref and drops the report when Get()
    // gives null.
    engine::Ref<VrennAdjust> self(this);
    config.attributionChanged = [self](const engine::Attribution& attribution) {
        if (VrennAdjust* adjust = self.Get())
            adjust->AttributionChangedDelegate(attribution);
    };
    engine::Sdks::Attribution().Start(std::move(config));
}

void VrennAdjust::AttributionChangedDelegate(const engine::Attribution& attribution) {
    const std::string& network = attribution.network;
    const std::string& tracker = attribution.trackerName;
    VrennLog::Instance().L(" attributionChangedDelegate " + tracker);

    engine::KeyValueStore& store = engine::Storage::Prefs();
    // The stored names double as sent marks, so they are tested before being written below; in the
    // reverse order neither event would go out. A later attribution overwrites the names without
    // new events.
    if (!store.HasKey("TrackerName"))
        VrennAnalytics::Track("TrackerName_" + tracker);
    if (!store.HasKey("Adjust_Network"))
        VrennAnalytics::Track("Adjust_Network_" + network);
    (void)store.SetString("TrackerName", tracker);
    (void)store.SetString("Adjust_Network", network);
    // Comes after the writes, so the new names are in place when the ad rules choose again.
    VrennManager::Instance().RefreshAdsConfig();
}
