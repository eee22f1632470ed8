#pragma once

#include <filesystem>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Result.h"

// What a play study leaves in its output folder: data.json, runs.csv,
// samples.csv and report.html, written all together or not at all.
class PlayResults {
public:
    // The exit code of a command whose results could not be written (a full
    // disk, a folder taken away): apart from games that failed (1).
    static constexpr int kWriteFailed = 3;

    // Writes the four files of play `data` into `dir`. Each goes to a
    // temporary file first and is renamed into place only when all four are
    // written, so a failure leaves the folder's earlier files as they were;
    // the error names the file and says why.
    [[nodiscard]] static engine::Status Write(const std::filesystem::path& dir,
                                              const nlohmann::json& data);
};
