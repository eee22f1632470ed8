#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/sdk/AttributionSdk.h"
#include "engine/sdk/ProgressionAnalyticsSdk.h"
#include "engine/sdk/SdkEventLog.h"
#include "engine/sdk/Sdks.h"
#include "engine/sdk/ad/AdSdks.h"
#include "engine/store/DataDirectory.h"
#include "engine/store/Storage.h"
#include "services/analytics/Analytics.h"
#include "services/core/Blowfish.h"
#include "services/core/GameSettings.h"
#include "services/core/PlayerManager.h"
#include "services/core/ServicesLog.h"
#include "support/GameFixture.h"

namespace adstest {

// GameFixture plus what the ad layer reaches for: a private data directory,
// the cipher, a fresh player record, analytics that keep every event in
// memory, and the debug log written so that its lines can be checked.
class AdsFixture : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "coin-ads-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dataRoot = pattern;
        engine::Storage::InstallData(std::make_unique<engine::DataDirectory>(dataRoot));
        ServicesLog::SetDevelopment(true);
        ASSERT_TRUE(Blowfish::Init(GameSettings::Current().String("cipher_pass_phrase")));
        PlayerManager::ResetInstance();
        engine::Sdks::Reset();
        engine::AdSdks::Reset();
        Analytics::AnalyticsReady = true;
        engine::Sdks::Progression().Initialize();
        engine::AttributionConfig attribution;
        attribution.appToken = "test-token";
        engine::Sdks::Attribution().Start(attribution);
    }
    void TearDown() override {
        Analytics::AnalyticsReady = false;
        engine::AdSdks::Reset();
        engine::Sdks::Reset();
        PlayerManager::ResetInstance();
        Blowfish::Reset();
        ServicesLog::SetDevelopment(false);
        engine::Log::SetEnabled(true);
        GameFixture::TearDown();
        engine::Storage::Reset();
        std::error_code ec;
        std::filesystem::remove_all(dataRoot, ec);
    }

    static std::string Encipher(const std::string& plain) {
        auto text = Blowfish::Encrypt(plain);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failure is recorded
        // and an empty string returned.
        EXPECT_TRUE(text.ok());
        return text.ok() ? text.value() : std::string();
    }

    // Names of the events the event-analytics SDK received that start with
    // `prefix`, oldest first.
    std::vector<std::string> Tracked(const std::string& prefix = "ads_") const {
        std::vector<std::string> names;
        // Searching backwards from position 0 can match only at the start of the name, which makes
        // this a prefix test.
        for (const auto& e : engine::Sdks::EventLog().Events("analytics"))
            if (e.name.rfind(prefix, 0) == 0)
                names.push_back(e.name);
        return names;
    }
    // The last event of that name from `source`; fails the test when absent.
    engine::SdkEvent Last(const std::string& name, const std::string& source = "analytics") const {
        auto events = engine::Sdks::EventLog().Events(source);
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->name == name)
                return *it;
        // Does not stop the test: the caller continues with an empty event, whose Text lookups
        // give "<absent>".
        ADD_FAILURE() << "no event " << name << " from " << source;
        return {};
    }
    int Count(const std::string& name, const std::string& source = "analytics") const {
        int n = 0;
        for (const auto& e : engine::Sdks::EventLog().Events(source))
            n += e.name == name ? 1 : 0;
        return n;
    }
    static std::string Text(const engine::SdkEvent& e, const std::string& key) {
        const auto* v = e.params.Find(key);
        // The marker keeps a missing key distinct from one that holds empty text.
        return v ? v->ToText() : "<absent>";
    }

    std::vector<std::string> DebugLines() const {
        std::vector<std::string> out;
        for (const auto& line : logs)
            if (line.level == engine::LogLevel::Debug)
                out.push_back(line.text);
        return out;
    }
    // The whole line has to match; a line that merely contains the text does not count.
    bool DebugLogged(const std::string& exact) const {
        for (const auto& line : DebugLines())
            if (line == exact)
                return true;
        return false;
    }

    // Tests that expect a banner need this, because a new player is not shown one.
    static void NotNew() { PlayerManager::Instance().SetIsNew(false); }

    std::string dataRoot;
};

}  // namespace adstest
