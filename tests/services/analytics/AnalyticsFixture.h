#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/LocalServers.h"
#include "engine/sdk/AttributionSdk.h"
#include "engine/sdk/SdkEventLog.h"
#include "engine/sdk/Sdks.h"
#include "engine/store/KeyValueStore.h"
#include "services/analytics/Analytics.h"
#include "services/analytics/VLevelTotal.h"
#include "services/core/Blowfish.h"
#include "services/core/ServicesFixture.h"

namespace testsupport {

// A configuration server on a loopback port whose answer per path the test
// sets; it counts the requests of each path.
class ConfigServer {
public:
    ConfigServer() {
        web.server().Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            Route& r = routes_[req.path];
            ++r.hits;
            res.status = r.status;
            res.set_content(r.body, "text/plain");
        });
    }
    void Set(const std::string& path, int status, std::string body) {
        std::lock_guard<std::mutex> lock(mutex_);
        routes_[path].status = status;
        routes_[path].body = std::move(body);
    }
    int Hits(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        return routes_[path].hits;
    }

    LocalServer<httplib::Server> web;

private:
    struct Route {
        int status = 404;
        std::string body;
        int hits = 0;
    };
    std::mutex mutex_;
    std::map<std::string, Route> routes_;
};

// ServicesFixture plus the analytics layer's process state: a configuration
// server for the remote files, the shared cipher, fresh SDK stand-ins writing
// to an in-memory event log, no count-event thresholds, analytics not ready.
class AnalyticsFixture : public ServicesFixture {
protected:
    static constexpr const char* kPackage = "com.test.pusher";

    void SetUp() override {
        ServicesFixture::SetUp();
        ASSERT_TRUE(server.web.Start());
        UseSettings(R"({"config_base_url": "http://127.0.0.1:)" +
                    std::to_string(server.web.port()) + R"(/", "package_id": ")" + kPackage +
                    R"("})");
        ASSERT_TRUE(Blowfish::Init(GameSettings::Current().String("cipher_pass_phrase")).ok());
        engine::Sdks::Reset();
        VLevelTotal::ResetInstance();
        Analytics::AnalyticsReady = false;
    }
    void TearDown() override {
        engine::Sdks::Reset();
        VLevelTotal::ResetInstance();
        Analytics::AnalyticsReady = false;
        ServicesFixture::TearDown();
    }

    static std::string RemotePath(const std::string& file) {
        return std::string("/Fairstep/") + kPackage + "/RemoteConfig/" + file;
    }
    static std::string Enc(const std::string& plain) { return Blowfish::Encrypt(plain).value(); }

    // Starts the attribution stand-in, as AttributionSetup does at start-up.
    static void StartAttribution() {
        engine::AttributionConfig config;
        config.appToken = "test-app-token";
        engine::Sdks::Attribution().Start(std::move(config));
    }

    static std::vector<engine::SdkEvent> Events(const std::string& source) {
        return engine::Sdks::EventLog().Events(source);
    }
    static std::vector<std::string> Names(const std::string& source) {
        std::vector<std::string> out;
        for (const auto& e : Events(source))
            out.push_back(e.name);
        return out;
    }

    // Runs frames, giving the HTTP client real time, until `done` holds.
    bool PumpUntil(const std::function<bool()>& done, double realSeconds = 5.0) {
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            loop->RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    ConfigServer server;
};

}  // namespace testsupport
