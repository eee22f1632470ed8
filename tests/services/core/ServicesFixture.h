#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/net/NetLoop.h"
#include "engine/store/DataDirectory.h"
#include "engine/store/Storage.h"
#include "services/core/Blowfish.h"
#include "services/core/GameSettings.h"
#include "services/core/PlayerManager.h"
#include "services/core/RecordingAds.h"
#include "services/core/ServicesFacade.h"
#include "services/core/ServicesLog.h"
#include "support/GameFixture.h"

namespace testsupport {

// GameFixture plus what the services layer reaches for: a private data
// directory, the debug log written (so its lines can be checked), the network
// phase, a facade whose ad service records its calls, and a fresh player
// record. Settings go back to the defaults afterwards.
class ServicesFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "coin-services-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dataRoot = pattern;
        engine::Storage::InstallData(std::make_unique<engine::DataDirectory>(dataRoot));
        ServicesLog::SetDevelopment(true);
        engine::ResetHttp();
        engine::InstallNetPhases(*loop);
        PlayerManager::ResetInstance();
        ServicesFacade::ResetInstance();
        auto recorder = std::make_unique<RecordingAds>();
        ads = recorder.get();
        ServicesFacade::Instance().SetAds(std::move(recorder));
        // Creating the facade loads (and stores) the player record; tests
        // start from a store without one.
        EXPECT_TRUE(engine::Storage::Prefs().DeleteKey(PlayerManager::KEY));
        PlayerManager::ResetInstance();
    }
    void TearDown() override {
        engine::ResetHttp();
        ServicesFacade::ResetInstance();
        PlayerManager::ResetInstance();
        GameSettings::Install(GameSettings::Defaults());
        Blowfish::Reset();
        ServicesLog::SetDevelopment(false);
        engine::Log::SetEnabled(true);
        GameFixture::TearDown();
        engine::Storage::Reset();
        std::error_code ec;
        std::filesystem::remove_all(dataRoot, ec);
    }

    // Installs the defaults overridden by `json`, which must be accepted whole.
    void UseSettings(const std::string& json) {
        std::vector<std::string> problems;
        auto s = GameSettings::FromText(json, &problems);
        ASSERT_TRUE(s.ok());
        ASSERT_TRUE(problems.empty()) << problems.front();
        GameSettings::Install(std::move(s.value()));
    }

    // Lines the services debug log received, in order.
    std::vector<std::string> DebugLines() const {
        std::vector<std::string> out;
        for (const auto& line : logs)
            if (line.level == engine::LogLevel::Debug)
                out.push_back(line.text);
        return out;
    }
    bool DebugLogged(const std::string& exact) const {
        for (const auto& line : DebugLines())
            if (line == exact)
                return true;
        return false;
    }

    std::string dataRoot;
    RecordingAds* ads = nullptr;
};

}  // namespace testsupport
