#include "services/core/VCenter.h"

#include "services/core/GameSettings.h"
#include "services/core/ServicesFiles.h"
#include "services/core/ServicesLog.h"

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
    std::string url = FileURL(ServicesFiles::AD_CONFIG);
    ServicesLog::Instance().L("GetAdConfigURL " + url);
    return url;
}

std::string VCenter::GetEventURL() const {
    std::string url = FileURL(ServicesFiles::EVENT_FINL);
    ServicesLog::Instance().L("GetEventURL " + url);
    return url;
}

std::string VCenter::GetCountEventURL() const {
    std::string url = FileURL(ServicesFiles::COUNT_EVENT_FINL);
    ServicesLog::Instance().L("GetEventURL " + url);
    return url;
}
