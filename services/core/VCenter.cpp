/*
 * Joins the settings' base address, the fixed channel, the package identifier and a file name into
 * an address, and logs it before returning it. Nothing is cached, so a changed setting shows at
 * the next call.
 */
#include "services/core/VCenter.h"

#include "services/core/GameSettings.h"
#include "services/core/VrennLog.h"
#include "services/core/VrennTool.h"

VCenter& VCenter::Instance() {
    static VCenter center;
    return center;
}

std::string VCenter::URL() const {
    return GameSettings::Current().String("config_base_url");
}

// No separator is put after URL(), so a base without its final slash would run into the channel.
std::string VCenter::FileURL(const char* fileName) const {
    return URL() + _channel + "/" + GameSettings::Current().String("package_id") +
           "/RemoteConfig/" + fileName;
}

std::string VCenter::GetAdConfigURL() const {
    std::string url = FileURL(VrennTool::AD_CONFIG);
    VrennLog::Instance().L("GetAdConfigURL " + url);
    return url;
}

std::string VCenter::GetEventURL() const {
    std::string url = FileURL(VrennTool::EVENT_FINL);
    VrennLog::Instance().L("GetEventURL " + url);
    return url;
}

std::string VCenter::GetCountEventURL() const {
    std::string url = FileURL(VrennTool::COUNT_EVENT_FINL);
    VrennLog::Instance().L("GetEventURL " + url);
    return url;
}
