#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Result.h"

// The folder a lab command writes into.
class OutputFolder {
public:
    // Creates `dir` (and its parents) when missing and proves it writable by
    // writing and removing a file in it. An Error with the reason when it is
    // a file, cannot be created or cannot be written; what it holds is left.
    static engine::Status Prepare(const std::filesystem::path& dir);
    // Writes each (name, text) of `files` into `dir` as a set: every file
    // goes to a temporary one, flushed to the disk, and all are renamed into
    // place only when all are written, so a full disk leaves the folder's
    // earlier files as they were and no temporary file behind. The error
    // names the file that failed and why.
    [[nodiscard]] static engine::Status WriteAll(
        const std::filesystem::path& dir,
        const std::vector<std::pair<std::string, std::string>>& files);
};
