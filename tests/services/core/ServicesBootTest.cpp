#include "services/core/ServicesBoot.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/net/LocalServers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "services/ads/VAds.h"
#include "services/analytics/VCountYun.h"
#include "services/analytics/VLevelTotal.h"
#include "services/core/Blowfish.h"
#include "services/core/ServicesFiles.h"
#include "services/core/ServicesFixture.h"

namespace {

constexpr const char* kPackage = "com.test.pusher";
const std::string kAdPath = std::string("/Fairstep/") + kPackage + "/RemoteConfig/adConfig_v2.txt";
const std::string kCountPath =
    std::string("/Fairstep/") + kPackage + "/RemoteConfig/CountEvent.txt";
const std::string kCountryPath = "/country";

// A configuration server and country service on one loopback port whose
// answers the test sets per path; it counts the requests of each path.
class FakeServices {
public:
    FakeServices() {
        web.server().Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex);
            Route& r = routes[req.path];
            ++r.hits;
            res.status = r.status;
            res.set_content(r.body, "text/plain");
        });
    }
    void Set(const std::string& path, int status, std::string body) {
        std::lock_guard<std::mutex> lock(mutex);
        routes[path].status = status;
        routes[path].body = std::move(body);
    }
    int Hits(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex);
        return routes[path].hits;
    }

    testsupport::LocalServer<httplib::Server> web;

private:
    struct Route {
        int status = 404;
        std::string body;
        int hits = 0;
    };
    std::mutex mutex;
    std::map<std::string, Route> routes;
};

class ServicesBootTest : public testsupport::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        ASSERT_TRUE(server.web.Start());
        PointAt(server.web.port(), 5.0);
        server.Set(kCountryPath, 200, "DE");
        server.Set(kAdPath, 200, "AD-CONFIG");
        server.Set(kCountPath, 200, "COUNT-EVENTS");
    }
    void PointAt(int port, double timeoutSeconds) {
        const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
        UseSettings(R"({"config_base_url": ")" + base + R"(", "country_url": ")" + base +
                    R"(country", "package_id": ")" + kPackage +
                    R"(", "services_http_timeout_seconds": )" + std::to_string(timeoutSeconds) +
                    "}");
    }
    ServicesBoot* CreateSdk() {
        auto* sdk = engine::GameObject::Create("VrennSdk")->AddComponent<ServicesBoot>();
        Frames(1);  // Start runs and the three requests go out
        return sdk;
    }
    // Delivers every answer on its way without moving game time, then lets
    // the routines act on them.
    void Answer() {
        ASSERT_TRUE(engine::Http().WaitAll(10.0));
        Frames(1);
    }

    int DebugCount(const std::string& exact) const {
        int n = 0;
        for (const std::string& line : DebugLines())
            n += line == exact;
        return n;
    }

    FakeServices server;
};

TEST_F(ServicesBootTest, CreationFixesProcessSettings) {
    engine::Application::SetTargetFrameRate(300);
    ServicesBoot* sdk = engine::GameObject::Create("VrennSdk")->AddComponent<ServicesBoot>();
    EXPECT_EQ(engine::Application::TargetFrameRate(), 60);
    EXPECT_TRUE(sdk->gameObject()->dontDestroyOnLoad());
    EXPECT_TRUE(ads->calls.empty());  // nothing starts before Start
}

TEST_F(ServicesBootTest, StartLooksUpCountryAndDownloadsBothFiles) {
    server.Set(kCountryPath, 200, "  DE\r\n");
    server.Set(kAdPath, 200, "\n  QUJD+/==  \r\n");
    CreateSdk();
    EXPECT_EQ(ads->calls, std::vector<std::string>{"Init"});
    EXPECT_EQ(engine::Http().Pending(), 3u);
    Answer();

    EXPECT_EQ(PlayerManager::Instance().GetCountryCode(), "DE");
    EXPECT_NE(Store().GetString(PlayerManager::KEY).find("\"CountryCode\":\"DE\""),
              std::string::npos);
    EXPECT_TRUE(DebugLogged("国家码: DE"));
    EXPECT_EQ(ads->configs, std::vector<std::string>{"QUJD+/=="});

    const std::string base = "http://127.0.0.1:" + std::to_string(server.web.port());
    const std::vector<std::string> lines = DebugLines();
    auto index = [&](const std::string& text) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == text)
                return static_cast<int>(i);
        return -1;
    };
    const int adStart = index("GetAdConfigYun GetAdConfigYun");
    ASSERT_GE(adStart, 0);
    EXPECT_EQ(index(base + kAdPath), adStart + 2);  // after VCenter's own line
    EXPECT_GT(index("GetAdConfigYun  网络错误: 200"), adStart);
    const int countStart = index("GetCountEventYun");
    ASSERT_GE(countStart, 0);
    EXPECT_EQ(index("GetCountEventYun  " + base + kCountPath), countStart + 2);
    EXPECT_GT(index("GetCountEventYun  网络错误: 200"), countStart);

    // Each routine ends after its success.
    Seconds(40.0);
    EXPECT_EQ(engine::Http().Pending(), 0u);
    EXPECT_EQ(server.Hits(kCountryPath), 1);
    EXPECT_EQ(server.Hits(kAdPath), 1);
    EXPECT_EQ(server.Hits(kCountPath), 1);
}

TEST_F(ServicesBootTest, ErrorStatusIsRetriedEveryFifteenSeconds) {
    server.Set(kCountryPath, 500, "oops");
    server.Set(kAdPath, 404, "no file");
    server.Set(kCountPath, 503, "busy");
    CreateSdk();
    Answer();
    EXPECT_TRUE(DebugLogged("网络错误: 500"));
    EXPECT_TRUE(DebugLogged("GetAdConfigYun  网络错误: 404"));
    EXPECT_TRUE(DebugLogged("GetCountEventYun  网络错误: 503"));
    EXPECT_TRUE(ads->configs.empty());
    EXPECT_EQ(PlayerManager::Instance().GetCountryCode(), "");

    // A second failure, then the network comes back.
    for (int attempt = 2; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        if (attempt == 3) {
            server.Set(kCountryPath, 200, "fr\n");
            server.Set(kAdPath, 200, "REMOTE");
            server.Set(kCountPath, 200, "COUNT");
        }
        Seconds(14.5);
        EXPECT_EQ(DebugCount("GetAdConfigYun GetAdConfigYun"), attempt - 1);
        EXPECT_EQ(DebugCount("GetCountEventYun"), attempt - 1);
        EXPECT_EQ(server.Hits(kCountryPath), attempt - 1);
        Seconds(0.7);
        EXPECT_EQ(DebugCount("GetAdConfigYun GetAdConfigYun"), attempt);
        EXPECT_EQ(DebugCount("GetCountEventYun"), attempt);
        Answer();
        EXPECT_EQ(server.Hits(kAdPath), attempt);
        EXPECT_EQ(server.Hits(kCountryPath), attempt);
        EXPECT_EQ(server.Hits(kCountPath), attempt);
    }
    EXPECT_EQ(ads->configs, std::vector<std::string>{"REMOTE"});
    EXPECT_EQ(PlayerManager::Instance().GetCountryCode(), "fr");
    Seconds(31.0);
    EXPECT_EQ(server.Hits(kAdPath), 3);
}

TEST_F(ServicesBootTest, UnansweredOrRefusedRequestsTimeOutAndAreRetried) {
    testsupport::SilentListener silent;
    for (int port : {silent.port(), testsupport::ClosedPort()}) {
        SCOPED_TRACE(port);
        logs.clear();
        engine::World::Main().Reset();
        PointAt(port, 0.3);
        CreateSdk();
        Answer();
        EXPECT_EQ(DebugCount("网络错误: 0"), 1);
        EXPECT_EQ(DebugCount("GetAdConfigYun  网络错误: 0"), 1);
        EXPECT_EQ(DebugCount("GetCountEventYun  网络错误: 0"), 1);
        Seconds(14.5);
        EXPECT_EQ(DebugCount("GetAdConfigYun GetAdConfigYun"), 1);
        EXPECT_EQ(DebugCount("GetCountEventYun"), 1);
        Seconds(0.7);
        // A refused connection may already have failed again within the frame.
        EXPECT_EQ(DebugCount("GetAdConfigYun GetAdConfigYun"), 2);
        EXPECT_EQ(DebugCount("GetCountEventYun"), 2);
        Answer();
        EXPECT_EQ(DebugCount("网络错误: 0"), 2);
        EXPECT_EQ(DebugCount("GetAdConfigYun  网络错误: 0"), 2);
    }
    EXPECT_TRUE(ads->configs.empty());
    EXPECT_EQ(PlayerManager::Instance().GetCountryCode(), "");
}

// What is already in force (the ad rules of an earlier run's cache, count
// events applied earlier in this run) stays in force when the start's
// downloads meet a server error, a server that never answers, or no server;
// each download is tried again 15 s later.
TEST_F(ServicesBootTest, EarlierConfigurationsStayInForceWhenTheDownloadsFail) {
    ASSERT_TRUE(Blowfish::Init(GameSettings::Current().String("cipher_pass_phrase")));
    const std::string cachedRules =
        Blowfish::Encrypt(
            R"([{"PlatformList":["default"],"ADConfigBean":{"IsOk":true,"InterGap":10,"RewGap":1}}])")
            .value();
    const std::string countDoc =
        Blowfish::Encrypt(R"([{"MeTag":"v_count_level_","FixTL":[1,5,10]}])").value();
    const std::string otherRules =
        Blowfish::Encrypt(
            R"([{"PlatformList":["default"],"ADConfigBean":{"IsOk":true,"InterGap":99,"RewGap":9}}])")
            .value();
    const std::string otherCount =
        Blowfish::Encrypt(R"([{"MeTag":"v_count_level_","FixTL":[2]}])").value();
    testsupport::SilentListener silent;
    struct Case {
        const char* what;
        int port;  // 0: the fake server, answering 500
        double timeout;
    };
    const Case cases[] = {
        {"server error", 0, 5.0},
        {"no answer", silent.port(), 0.3},
        {"connection refused", testsupport::ClosedPort(), 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logs.clear();
        engine::World::Main().Reset();
        ASSERT_TRUE(ServicesFiles::SaveFile(VAdsBase::AD_CONFIG_FILE, cachedRules));
        auto service = std::make_unique<VAds>();
        VAds* rules = service.get();
        ServicesFacade::Instance().SetAds(std::move(service));
        ASSERT_EQ(rules->AdConfigBean.InterGap, 10);
        VLevelTotal::ResetInstance();
        ASSERT_TRUE(VCountYun::Instance().UpdateConfig(countDoc).ok());
        // A server in trouble may still send a body that would parse.
        if (c.port == 0) {
            server.Set(kAdPath, 500, otherRules);
            server.Set(kCountPath, 500, otherCount);
        }
        PointAt(c.port == 0 ? server.web.port() : c.port, c.timeout);

        CreateSdk();
        for (int attempt = 1; attempt <= 2; ++attempt) {
            SCOPED_TRACE(attempt);
            Answer();
            EXPECT_EQ(DebugCount("GetAdConfigYun GetAdConfigYun"), attempt);
            EXPECT_EQ(DebugCount("GetCountEventYun"), attempt);
            EXPECT_EQ(rules->AdConfigBean.InterGap, 10);
            EXPECT_EQ(rules->AdConfigBean.RewGap, 1);
            EXPECT_EQ(rules->adConfigCtrs.size(), 1u);
            EXPECT_EQ(ServicesFiles::LoadFile(VAdsBase::AD_CONFIG_FILE).value(), cachedRules);
            EXPECT_EQ(VLevelTotal::Instance().Thresholds(), (std::vector<int32_t>{1, 5, 10}));
            EXPECT_EQ(ServicesFiles::LoadFile(ServicesFiles::COUNT_EVENT_FINL).value(), countDoc);
            Seconds(15.2);
        }
    }
    VLevelTotal::ResetInstance();
}

TEST_F(ServicesBootTest, AnswerThatIsNotACountryIsNotStored) {
    PlayerManager::Instance().SetCountryCode("JP");
    server.Set(kCountryPath, 200, "<html><body>Sign in to the hotel network</body></html>");
    CreateSdk();
    Answer();
    EXPECT_EQ(PlayerManager::Instance().GetCountryCode(), "JP");
    server.Set(kCountryPath, 200, "US");
    Seconds(15.2);
    Answer();
    EXPECT_EQ(PlayerManager::Instance().GetCountryCode(), "US");
}

TEST_F(ServicesBootTest, DestroyedComponentStopsRetrying) {
    server.Set(kAdPath, 500, "");
    server.Set(kCountryPath, 500, "");
    server.Set(kCountPath, 500, "");
    ServicesBoot* sdk = CreateSdk();
    Answer();
    engine::World::Main().Destroy(sdk->gameObject());
    Seconds(16.0);
    EXPECT_EQ(engine::Http().Pending(), 0u);
    EXPECT_EQ(server.Hits(kAdPath), 1);
}

TEST_F(ServicesBootTest, ConfigurationFromSettingsKeysTheCipher) {
    UseSettings(R"({"cipher_pass_phrase": "Zq9-test-p1"})");
    ASSERT_TRUE(ServicesBoot::ConfigureFromSettings());
    ASSERT_TRUE(Blowfish::IsReady());
    const std::string sealed = Blowfish::Encrypt("[]").value();
    Blowfish::Reset();
    ASSERT_TRUE(ServicesBoot::ConfigureFromSettings());
    EXPECT_EQ(Blowfish::Decrypt(sealed).value(), "[]");

    UseSettings(R"({"cipher_pass_phrase": ""})");
    EXPECT_FALSE(ServicesBoot::ConfigureFromSettings());
    EXPECT_FALSE(Blowfish::IsReady());
    for (const auto& line : logs)
        EXPECT_EQ(line.text.find("Zq9-test-p1"), std::string::npos);
}

}  // namespace
