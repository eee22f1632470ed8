#include "services/analytics/EventTokenTable.h"

#include <gtest/gtest.h>

#include "services/analytics/AnalyticsFixture.h"
#include "services/core/ServicesFiles.h"

namespace {

const char* kTableA = R"([{"name":"GameEnd","token":"gend01"}])";
const char* kTableB = R"([{"name":"GameEnd","token":"gend02"},{"name":"GameStart","token":"gs"}])";

class EventTokenTableTest : public testsupport::AnalyticsFixture {
protected:
    std::string EventPath() const { return RemotePath("Event.txt"); }
    std::string Cached() const {
        auto text = ServicesFiles::LoadFile(ServicesFiles::EVENT_FINL);
        return text ? text.value() : std::string("<none>");
    }
    std::string Token(const std::string& name) {
        return EventTokenTable::Instance()->GetContentByKey(name).value_or("<none>");
    }
    bool Answered(int status) {
        return DebugLogged("VrennAdjustEven GetYunEvent 网络错误: " + std::to_string(status));
    }
};

TEST_F(EventTokenTableTest, CachedTableFirstThenTheDownloadReplacesAndCachesIt) {
    ASSERT_TRUE(ServicesFiles::SaveFile(ServicesFiles::EVENT_FINL, Enc(kTableA)).ok());
    const std::string body = Enc(kTableB);
    server.Set(EventPath(), 200, "\n  " + body + "  \r\n");

    EXPECT_EQ(Token("GameEnd"), "gend01");
    EXPECT_TRUE(DebugLogged("VrennAdjustEven ResFile Event.txt"));
    ASSERT_TRUE(PumpUntil([&] { return Token("GameEnd") == "gend02"; }));
    EXPECT_EQ(Token("GameStart"), "gs");
    EXPECT_EQ(Cached(), body);
    EXPECT_EQ(server.Hits(EventPath()), 1);
    EXPECT_TRUE(engine::World::Main()
                    .FindObjectOfType<EventTokenTable>()
                    ->gameObject()
                    ->dontDestroyOnLoad());
}

TEST_F(EventTokenTableTest, FailedDownloadIsRetriedEveryFifteenSeconds) {
    ASSERT_TRUE(ServicesFiles::SaveFile(ServicesFiles::EVENT_FINL, Enc(kTableA)).ok());
    server.Set(EventPath(), 503, "busy");
    EventTokenTable::Instance();
    ASSERT_TRUE(PumpUntil([&] { return Answered(503); }));
    EXPECT_EQ(server.Hits(EventPath()), 1);

    Seconds(14.5);
    EXPECT_EQ(server.Hits(EventPath()), 1);
    server.Set(EventPath(), 200, Enc(kTableB));
    Seconds(0.6);
    ASSERT_TRUE(PumpUntil([&] { return Token("GameEnd") == "gend02"; }));
    EXPECT_EQ(server.Hits(EventPath()), 2);

    Seconds(40);
    EXPECT_EQ(server.Hits(EventPath()), 2) << "a success ends the routine";
}

TEST_F(EventTokenTableTest, UnreachableServerKeepsRetrying) {
    UseSettings(R"({"config_base_url": "http://127.0.0.1:)" +
                std::to_string(testsupport::ClosedPort()) + R"(/"})");
    EventTokenTable::Instance();
    ASSERT_TRUE(PumpUntil([&] { return Answered(0); }));
    logs.clear();
    Seconds(15.1);
    ASSERT_TRUE(PumpUntil([&] { return Answered(0); }));
}

// The cached table stays in force, and in the cache, when the download meets
// a server error (even one with a body that would parse), a server that
// never answers within the time-out, or no server; it is tried again 15 s on.
TEST_F(EventTokenTableTest, ACachedTableStaysInForceWhenTheDownloadFails) {
    const std::string cached = Enc(kTableA);
    testsupport::SilentListener silent;
    struct Case {
        const char* what;
        int port;  // 0: the configuration server, answering 500
        int status;
    };
    const Case cases[] = {
        {"server error", 0, 500},
        {"no answer", silent.port(), 0},
        {"connection refused", testsupport::ClosedPort(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logs.clear();
        engine::World::Main().Reset();
        ASSERT_TRUE(ServicesFiles::SaveFile(ServicesFiles::EVENT_FINL, cached).ok());
        server.Set(EventPath(), 500, Enc(kTableB));
        const int port = c.port == 0 ? server.web.port() : c.port;
        UseSettings(R"({"config_base_url": "http://127.0.0.1:)" + std::to_string(port) +
                    R"(/", "package_id": ")" + kPackage +
                    R"(", "services_http_timeout_seconds": 0.3})");
        EXPECT_EQ(Token("GameEnd"), "gend01");
        for (int attempt = 1; attempt <= 2; ++attempt) {
            SCOPED_TRACE(attempt);
            ASSERT_TRUE(PumpUntil([&] { return Answered(c.status); }));
            Frames(2);
            EXPECT_EQ(Token("GameEnd"), "gend01");
            EXPECT_EQ(Token("GameStart"), "<none>");
            EXPECT_EQ(Cached(), cached);
            logs.clear();
            Seconds(15.1);
        }
    }
}

TEST_F(EventTokenTableTest, BodyThatDoesNotDecipherLeavesTableAndCache) {
    const std::string good = Enc(kTableA);
    ASSERT_TRUE(ServicesFiles::SaveFile(ServicesFiles::EVENT_FINL, good).ok());
    server.Set(EventPath(), 200, "this is not a cipher text");
    EventTokenTable::Instance();
    ASSERT_TRUE(PumpUntil([&] { return Answered(200); }));
    Frames(2);
    EXPECT_EQ(Token("GameEnd"), "gend01");
    EXPECT_EQ(Cached(), good);
    Seconds(20);
    EXPECT_EQ(server.Hits(EventPath()), 1);
}

TEST_F(EventTokenTableTest, DocumentsThatReplaceTheTableOrLeaveIt) {
    EventTokenTable* table = EventTokenTable::Instance();
    ASSERT_TRUE(table->ReadTextToDic(Enc(kTableA)).ok());

    struct Case {
        const char* label;
        std::string text;
        bool applies;
    };
    const Case rejected[] = {
        {"not enciphered", "plain text", false},
        {"not JSON", Enc("[{"), false},
        {"not an array", Enc(R"({"name":"GameEnd","token":"x"})"), false},
        {"entry without token", Enc(R"([{"name":"A","token":"a"},{"name":"B"}])"), false},
        {"entry without name", Enc(R"([{"token":"a"}])"), false},
        {"null token", Enc(R"([{"name":"A","token":null}])"), false},
        {"array token", Enc(R"([{"name":"A","token":[1]}])"), false},
    };
    for (const Case& c : rejected) {
        EXPECT_FALSE(table->ReadTextToDic(c.text).ok()) << c.label;
        EXPECT_EQ(Token("GameEnd"), "gend01") << c.label;
    }
    EXPECT_TRUE(table->ReadTextToDic(std::nullopt).ok());
    EXPECT_TRUE(table->ReadTextToDic(Enc("null")).ok());
    EXPECT_EQ(Token("GameEnd"), "gend01");

    ASSERT_TRUE(table
                    ->ReadTextToDic(Enc(R"([{"name":"GameEnd","token":"first","extra":1},
                                            {"name":"GameEnd","token":"second"},
                                            {"name":7,"token":123},
                                            {"name":"flag","token":true}])"))
                    .ok());
    EXPECT_EQ(Token("GameEnd"), "first");
    EXPECT_EQ(Token("7"), "123");
    EXPECT_EQ(Token("flag"), "True");
    EXPECT_EQ(table->Table().size(), 3u);

    ASSERT_TRUE(table->ReadTextToDic(Enc("[]")).ok());
    EXPECT_TRUE(table->Table().empty());
}

TEST_F(EventTokenTableTest, EventWithoutTokenReachesOnlyEventAnalytics) {
    ASSERT_TRUE(ServicesFiles::SaveFile(ServicesFiles::EVENT_FINL, Enc(kTableA)).ok());
    StartAttribution();
    Analytics::AnalyticsReady = true;
    Analytics::Track("ads_rew_close", engine::EventParams{{"scenes", "shop"}});
    Analytics::Track("GameEnd");
    EXPECT_EQ(Names("analytics"), (std::vector<std::string>{"ads_rew_close", "GameEnd"}));
    EXPECT_EQ(Names("attribution"), std::vector<std::string>{"gend01"});
}

}  // namespace
