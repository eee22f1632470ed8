#include "services/analytics/AttributionSetup.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/sdk/Sdks.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Storage.h"
#include "services/analytics/Analytics.h"
#include "services/core/GameSettings.h"
#include "services/core/ServicesFacade.h"
#include "services/core/ServicesLog.h"

void AttributionSetup::Awake() {
    gameObject()->DontDestroyOnLoad();
    if (appToken.empty())
        appToken = GameSettings::Current().String("attribution_app_token");

    engine::AttributionConfig config;
    config.appToken = appToken;
    config.environment = engine::AttributionEnvironment::Production;
    config.logLevel = engine::AttributionLogLevel::Suppress;
    config.costDataInAttribution = true;
    engine::Ref<AttributionSetup> self(this);
    config.attributionChanged = [self](const engine::Attribution& attribution) {
        if (AttributionSetup* adjust = self.Get())
            adjust->AttributionChangedDelegate(attribution);
    };
    engine::Sdks::Attribution().Start(std::move(config));
}

void AttributionSetup::AttributionChangedDelegate(const engine::Attribution& attribution) {
    const std::string& network = attribution.network;
    const std::string& tracker = attribution.trackerName;
    ServicesLog::Instance().L(" attributionChangedDelegate " + tracker);

    engine::KeyValueStore& store = engine::Storage::Prefs();
    if (!store.HasKey("TrackerName"))
        Analytics::Track("TrackerName_" + tracker);
    if (!store.HasKey("Adjust_Network"))
        Analytics::Track("Adjust_Network_" + network);
    (void)store.SetString("TrackerName", tracker);
    (void)store.SetString("Adjust_Network", network);
    ServicesFacade::Instance().RefreshAdsConfig();
}
