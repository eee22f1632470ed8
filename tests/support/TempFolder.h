#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

// A fresh folder under the system's temporary folder, named after the
// running test, removed afterwards. The name is unique to the process: other
// checkouts on the machine run the same tests at the same time.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "coin-test") {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string pattern =
            (std::filesystem::temp_directory_path() /
             (prefix + "-" + std::string(info->test_suite_name()) + "-" + info->name() + "-XXXXXX"))
                .string();
        if (::mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "cannot create a folder like " << pattern;
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string Path(const std::string& name = {}) const {
        return name.empty() ? path_.string() : (path_ / name).string();
    }

private:
    std::filesystem::path path_;
};
