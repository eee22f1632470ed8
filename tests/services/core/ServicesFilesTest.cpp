#include "services/core/ServicesFiles.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/net/LocalServers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "services/core/ServicesFixture.h"

namespace {

class ServicesFilesTest : public testsupport::ServicesFixture {
protected:
    std::string ReadRaw(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(ServicesFilesTest, FilesLiveInTheDataDirectoryUnderTheTag) {
    EXPECT_EQ(ServicesFiles::FilePath(ServicesFiles::AD_CONFIG),
              dataRoot + "/a001.adConfig_v2.txt");

    ASSERT_TRUE(ServicesFiles::SaveFile(ServicesFiles::EVENT_FINL, "cipher text one"));
    EXPECT_EQ(ReadRaw(dataRoot + "/a001.Event.txt"), "cipher text one");
    EXPECT_TRUE(ServicesFiles::HasFile(ServicesFiles::EVENT_FINL));
    EXPECT_EQ(ServicesFiles::LoadFile(ServicesFiles::EVENT_FINL).value(), "cipher text one");
    EXPECT_TRUE(DebugLogged("SaveFile " + dataRoot + "/a001.Event.txt"));
    EXPECT_TRUE(DebugLogged("LoadFile " + dataRoot + "/a001.Event.txt"));
    EXPECT_TRUE(DebugLogged("HasFile " + dataRoot + "/a001.Event.txt"));
}

TEST_F(ServicesFilesTest, ShorterTextReplacesALongerOneWhole) {
    ASSERT_TRUE(ServicesFiles::SaveFile(ServicesFiles::COUNT_EVENT_FINL, std::string(500, 'x')));
    ASSERT_TRUE(ServicesFiles::SaveFile(ServicesFiles::COUNT_EVENT_FINL, "short"));
    EXPECT_EQ(ServicesFiles::LoadFile(ServicesFiles::COUNT_EVENT_FINL).value(), "short");
    EXPECT_EQ(ReadRaw(dataRoot + "/a001.CountEvent.txt"), "short");
}

TEST_F(ServicesFilesTest, AbsentFileIsNoFileWithoutAFailureLine) {
    EXPECT_FALSE(ServicesFiles::HasFile(ServicesFiles::AD_CONFIG));
    EXPECT_FALSE(ServicesFiles::LoadFile(ServicesFiles::AD_CONFIG).ok());
    for (const std::string& line : DebugLines())
        EXPECT_EQ(line.find("catch exception"), std::string::npos) << line;
}

TEST_F(ServicesFilesTest, LeadingByteOrderMarkIsDropped) {
    std::ofstream(dataRoot + "/a001.Event.txt", std::ios::binary) << "\xEF\xBB\xBFtext";
    EXPECT_EQ(ServicesFiles::LoadFile(ServicesFiles::EVENT_FINL).value(), "text");
}

TEST_F(ServicesFilesTest, NamesThatCouldLeaveTheDirectoryAreRefused) {
    // A sibling file the refused names would reach if joined naively.
    const std::filesystem::path outside = std::filesystem::path(dataRoot).parent_path() / "victim";
    for (const std::string& name :
         {std::string(""), std::string("../victim"), std::string(".."), std::string("sub/x"),
          std::string("a\\b"), std::string("a\0b", 3), std::string("/etc/passwd")}) {
        SCOPED_TRACE(name);
        logs.clear();
        EXPECT_FALSE(ServicesFiles::SaveFile(name, "data"));
        EXPECT_TRUE(Logged("save file to " + name + "catch exception ", engine::LogLevel::Debug));
        EXPECT_FALSE(ServicesFiles::LoadFile(name).ok());
        EXPECT_TRUE(Logged("read file with " + name + "catch exception ", engine::LogLevel::Debug));
        EXPECT_FALSE(ServicesFiles::HasFile(name));
    }
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_TRUE(std::filesystem::is_empty(dataRoot));
}

TEST_F(ServicesFilesTest, UnwritableDirectoryIsReportedAndNothingEscapes) {
    ASSERT_TRUE(ServicesFiles::SaveFile(ServicesFiles::AD_CONFIG, "kept"));
    // A directory standing where the file should be cannot be replaced.
    std::filesystem::create_directory(dataRoot + "/a001.Event.txt");
    EXPECT_FALSE(ServicesFiles::SaveFile(ServicesFiles::EVENT_FINL, "new"));
    EXPECT_TRUE(Logged("save file to Event.txtcatch exception ", engine::LogLevel::Debug));
    EXPECT_FALSE(ServicesFiles::LoadFile(ServicesFiles::EVENT_FINL).ok());
    EXPECT_TRUE(Logged("read file with Event.txtcatch exception ", engine::LogLevel::Debug));
    EXPECT_EQ(ServicesFiles::LoadFile(ServicesFiles::AD_CONFIG).value(), "kept");
}

TEST_F(ServicesFilesTest, SystemIsAndroid) {
    EXPECT_EQ(ServicesFiles::GetSystem(), "android");
}

class ServicesFilesHttpTest : public ServicesFilesTest {
protected:
    void SetUp() override {
        ServicesFilesTest::SetUp();
        auto& s = web.server();
        s.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("the body", "text/plain");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("nothing here", "text/plain");
        });
        s.Get("/agent", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("User-Agent"), "text/plain");
        });
        s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        ASSERT_TRUE(web.Start());
        host = engine::GameObject::Create("host")->AddComponent<Host>();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(web.port()) + path;
    }
    // Delivers the answers, then lets the routines see them.
    void Settle() {
        ASSERT_TRUE(engine::Http().WaitAll(10.0));
        Frames(2);
    }

    struct Host : engine::Component {};
    struct Outcome {
        std::optional<std::string> body;
        std::optional<int64_t> code;
        std::string error;
    };
    ServicesFiles::Success OnSuccess(Outcome& o) {
        return [&o](const std::string& b) { o.body = b; };
    }
    ServicesFiles::Fail OnFail(Outcome& o) {
        return [&o](int64_t c, const std::string& e) {
            o.code = c;
            o.error = e;
        };
    }

    testsupport::LocalServer<httplib::Server> web;
    Host* host = nullptr;
};

TEST_F(ServicesFilesHttpTest, GetReportsBodyHttpErrorAndNetworkError) {
    Outcome ok, missing, refused;
    ServicesFiles::HttpGet(host, Url("/text"), OnSuccess(ok), OnFail(ok));
    ServicesFiles::HttpGet(host, Url("/missing"), OnSuccess(missing), OnFail(missing));
    ServicesFiles::HttpGet(host,
                           "http://127.0.0.1:" + std::to_string(testsupport::ClosedPort()) + "/x",
                           OnSuccess(refused), OnFail(refused));
    // Nothing runs inside the call.
    EXPECT_FALSE(ok.body || ok.code);
    Settle();

    EXPECT_EQ(ok.body, "the body");
    EXPECT_FALSE(ok.code);
    EXPECT_EQ(missing.code, 404);
    EXPECT_FALSE(missing.body);
    EXPECT_EQ(refused.code, 0);
    EXPECT_FALSE(refused.error.empty());
    EXPECT_FALSE(refused.body);
}

TEST_F(ServicesFilesHttpTest, PostSendsTheBodyAsPlainText) {
    Outcome o;
    ServicesFiles::HttpPostJson(host, Url("/echo"), "{\"a\":1}", "unused secret", OnSuccess(o),
                                OnFail(o));
    Settle();
    EXPECT_EQ(o.body, "text/plain|{\"a\":1}");
}

TEST_F(ServicesFilesHttpTest, DestroyedHostGetsNoCallback) {
    Outcome o;
    ServicesFiles::HttpGet(host, Url("/text"), OnSuccess(o), OnFail(o));
    engine::World::Main().Destroy(host->gameObject());
    Frames(1);
    EXPECT_EQ(engine::Http().Pending(), 0u);
    Settle();
    EXPECT_FALSE(o.body || o.code);
}

TEST_F(ServicesFilesHttpTest, ProcessClientNamesTheGameAndItsVersion) {
    EXPECT_TRUE(engine::SetHttpVersion("9.8.7"));
    Outcome o;
    ServicesFiles::HttpGet(host, Url("/agent"), OnSuccess(o), OnFail(o));
    // The client exists now; its User-Agent can no longer change.
    EXPECT_FALSE(engine::SetHttpVersion("1.0"));
    // The frame's input phase delivers the answer: no explicit wait.
    for (int i = 0; i < 2000 && !o.body && !o.code; ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(o.body, "coinpusher/9.8.7");
}

TEST_F(ServicesFilesHttpTest, NullHostFailsAtOnce) {
    Outcome o;
    ServicesFiles::HttpGet(nullptr, Url("/text"), OnSuccess(o), OnFail(o));
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(engine::Http().Pending(), 0u);
}

}  // namespace
