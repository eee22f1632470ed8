#pragma once

#include <memory>

namespace engine {

class SdkEventLog;
class EventAnalyticsSdk;
class ProgressionAnalyticsSdk;
class AttributionSdk;
class AppUpdateSdk;
class GameServicesSdk;

// The process's SDKs, installed once at start-up (or by a test). Until
// something is installed, local stand-ins with default answers and an
// in-memory event log take their place, so that callers never find nothing.
// Reset drops them all; references obtained before it must not be used after.
class Sdks {
public:
    static SdkEventLog& EventLog();
    static EventAnalyticsSdk& EventAnalytics();
    static ProgressionAnalyticsSdk& Progression();
    static AttributionSdk& Attribution();
    static AppUpdateSdk& AppUpdate();
    static GameServicesSdk& GameServices();

    // The shared event log the stand-ins write to.
    static std::shared_ptr<SdkEventLog> SharedEventLog();

    // Null arguments are ignored.
    static void InstallEventLog(std::shared_ptr<SdkEventLog> log);
    static void InstallEventAnalytics(std::unique_ptr<EventAnalyticsSdk> sdk);
    static void InstallProgression(std::unique_ptr<ProgressionAnalyticsSdk> sdk);
    static void InstallAttribution(std::unique_ptr<AttributionSdk> sdk);
    static void InstallAppUpdate(std::unique_ptr<AppUpdateSdk> sdk);
    static void InstallGameServices(std::unique_ptr<GameServicesSdk> sdk);

    static void Reset();
};

}  // namespace engine
