#include "services/analytics/SdkStandIns.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/sdk/LocalAppUpdate.h"
#include "engine/sdk/LocalAttribution.h"
#include "engine/sdk/LocalEventAnalytics.h"
#include "engine/sdk/LocalGameServices.h"
#include "engine/sdk/LocalProgressionAnalytics.h"
#include "engine/sdk/SdkEventLog.h"
#include "engine/sdk/Sdks.h"
#include "engine/store/DataDirectory.h"
#include "engine/store/Storage.h"
#include "services/core/GameSettings.h"

namespace {

float Seconds(const GameSettings& s, const char* key) {
    const double v = s.Number(key);
    return v > 0.0 ? static_cast<float>(v) : 0.f;
}

engine::SignInStatus SignInAnswer(const std::string& text) {
    if (text == "success")
        return engine::SignInStatus::Success;
    if (text == "canceled")
        return engine::SignInStatus::Canceled;
    if (text != "internal_error")
        engine::Log::Warning(
            "setting 'game_services_sign_in' must be success, canceled or "
            "internal_error; answering internal_error");
    return engine::SignInStatus::InternalError;
}

}  // namespace

void SdkStandIns::Install(const GameSettings& settings) {
    const std::string path = engine::Storage::Data().PathOf(DATABASE_FILE);
    std::shared_ptr<engine::SdkEventLog> log =
        path.empty() ? engine::SdkEventLog::OpenInMemory() : engine::SdkEventLog::Open(path);
    engine::Sdks::InstallEventLog(log);

    engine::LocalEventAnalytics::Config analytics;
    analytics.dependencies = settings.Bool("analytics_dependencies_available")
                                 ? engine::DependencyStatus::Available
                                 : engine::DependencyStatus::UnavailableMissing;
    analytics.fetchSucceeds = settings.Bool("remote_config_fetch_succeeds");
    if (auto it = settings.Raw().find("remote_config");
        it != settings.Raw().end() && it->is_object()) {
        for (auto v = it->begin(); v != it->end(); ++v)
            analytics.remoteValues[v.key()] = v->is_string() ? v->get<std::string>() : v->dump();
    }
    engine::Sdks::InstallEventAnalytics(
        std::make_unique<engine::LocalEventAnalytics>(log, std::move(analytics)));

    engine::Sdks::InstallProgression(std::make_unique<engine::LocalProgressionAnalytics>(log));

    engine::LocalAttribution::Config attribution;
    attribution.network = settings.String("attribution_network");
    attribution.trackerName = settings.String("attribution_tracker");
    attribution.reportDelaySeconds = Seconds(settings, "attribution_report_delay_seconds");
    engine::Sdks::InstallAttribution(
        std::make_unique<engine::LocalAttribution>(log, std::move(attribution)));

    engine::LocalAppUpdate::Config update;
    update.updateAvailable = settings.Bool("app_update_available");
    update.availableVersionCode = static_cast<int>(settings.Number("app_update_version_code"));
    update.answerDelaySeconds = Seconds(settings, "app_update_answer_delay_seconds");
    engine::Sdks::InstallAppUpdate(std::make_unique<engine::LocalAppUpdate>(log, update));

    engine::LocalGameServices::Config services;
    services.answer = SignInAnswer(settings.String("game_services_sign_in"));
    engine::Sdks::InstallGameServices(std::make_unique<engine::LocalGameServices>(log, services));
}

void SdkStandIns::Shutdown() {
    (void)engine::Sdks::EventLog().Flush();
    engine::Sdks::Reset();
}
