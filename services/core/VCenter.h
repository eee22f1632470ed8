#pragma once

#include <string>

// Builds the addresses of the remote configuration files:
// URL() + _channel + "/" + package identifier + "/RemoteConfig/" + file name.
// The base address and the package identifier are the settings
// "config_base_url" (ends in "/") and "package_id", read at every call.
class VCenter {
public:
    static constexpr const char* _channel = "Fairstep";

    static VCenter& Instance();

    // The configuration server's base address.
    std::string URL() const;

    // Each writes its name and the address to the debug log first.
    std::string GetAdConfigURL() const;
    std::string GetEventURL() const;
    std::string GetCountEventURL() const;

private:
    VCenter() = default;
    std::string FileURL(const char* fileName) const;
};
