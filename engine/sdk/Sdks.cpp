#include "engine/sdk/Sdks.h"

#include "engine/sdk/LocalAppUpdate.h"
#include "engine/sdk/LocalAttribution.h"
#include "engine/sdk/LocalEventAnalytics.h"
#include "engine/sdk/LocalGameServices.h"
#include "engine/sdk/LocalProgressionAnalytics.h"

namespace engine {
namespace {

struct Held {
    // Declared first so that it is destroyed last: the stand-ins write to it.
    std::shared_ptr<SdkEventLog> log;
    std::unique_ptr<EventAnalyticsSdk> analytics;
    std::unique_ptr<ProgressionAnalyticsSdk> progression;
    std::unique_ptr<AttributionSdk> attribution;
    std::unique_ptr<AppUpdateSdk> appUpdate;
    std::unique_ptr<GameServicesSdk> gameServices;
};

Held& State() {
    // Allocated once and never deleted, so the SDKs stay usable while other statics are destroyed
    // at exit.
    static auto* held = new Held();
    return *held;
}

}  // namespace

std::shared_ptr<SdkEventLog> Sdks::SharedEventLog() {
    Held& h = State();
    if (!h.log)
        h.log = SdkEventLog::OpenInMemory();
    return h.log;
}

SdkEventLog& Sdks::EventLog() {
    return *SharedEventLog();
}

EventAnalyticsSdk& Sdks::EventAnalytics() {
    Held& h = State();
    if (!h.analytics)
        h.analytics =
            std::make_unique<LocalEventAnalytics>(SharedEventLog(), LocalEventAnalytics::Config{});
    return *h.analytics;
}

ProgressionAnalyticsSdk& Sdks::Progression() {
    Held& h = State();
    if (!h.progression)
        h.progression = std::make_unique<LocalProgressionAnalytics>(SharedEventLog());
    return *h.progression;
}

AttributionSdk& Sdks::Attribution() {
    Held& h = State();
    if (!h.attribution)
        h.attribution =
            std::make_unique<LocalAttribution>(SharedEventLog(), LocalAttribution::Config{});
    return *h.attribution;
}

AppUpdateSdk& Sdks::AppUpdate() {
    Held& h = State();
    if (!h.appUpdate)
        h.appUpdate = std::make_unique<LocalAppUpdate>(SharedEventLog(), LocalAppUpdate::Config{});
    return *h.appUpdate;
}

GameServicesSdk& Sdks::GameServices() {
    Held& h = State();
    if (!h.gameServices)
        h.gameServices =
            std::make_unique<LocalGameServices>(SharedEventLog(), LocalGameServices::Config{});
    return *h.gameServices;
}

void Sdks::InstallEventLog(std::shared_ptr<SdkEventLog> log) {
    if (log)
        State().log = std::move(log);
}
void Sdks::InstallEventAnalytics(std::unique_ptr<EventAnalyticsSdk> sdk) {
    if (sdk)
        State().analytics = std::move(sdk);
}
void Sdks::InstallProgression(std::unique_ptr<ProgressionAnalyticsSdk> sdk) {
    if (sdk)
        State().progression = std::move(sdk);
}
void Sdks::InstallAttribution(std::unique_ptr<AttributionSdk> sdk) {
    if (sdk)
        State().attribution = std::move(sdk);
}
void Sdks::InstallAppUpdate(std::unique_ptr<AppUpdateSdk> sdk) {
    if (sdk)
        State().appUpdate = std::move(sdk);
}
void Sdks::InstallGameServices(std::unique_ptr<GameServicesSdk> sdk) {
    if (sdk)
        State().gameServices = std::move(sdk);
}

void Sdks::Reset() {
    Held& h = State();
    // The holder itself is never destroyed, so the order is spelled out here: the SDKs go while
    // their log still exists.
    h.gameServices.reset();
    h.appUpdate.reset();
    h.attribution.reset();
    h.progression.reset();
    h.analytics.reset();
    h.log.reset();
}

}  // namespace engine
