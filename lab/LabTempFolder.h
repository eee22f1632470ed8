#pragma once

#include <filesystem>
#include <memory>

#include "engine/core/Result.h"

// The folder under the system's temporary folder that holds one lab run's
// game folders. The run holds a lock on a file in it while it lives; the lock
// goes with the process however it ends (SIGKILL, the out-of-memory killer),
// so a later run can tell a folder whose run was killed and clear it.
class LabTempFolder {
public:
    // Clears what killed runs left, then makes this run's folder; an Error
    // with the reason when it cannot.
    [[nodiscard]] static engine::Result<std::unique_ptr<LabTempFolder>> Create();
    // Removes the run folders under `temp` whose runs have ended; how many.
    static int ClearLeftovers(const std::filesystem::path& temp);

    // Removes the folder.
    ~LabTempFolder();
    LabTempFolder(const LabTempFolder&) = delete;
    LabTempFolder& operator=(const LabTempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    LabTempFolder(std::filesystem::path path, int lockFd)
        : path_(std::move(path)), lockFd_(lockFd) {}

    std::filesystem::path path_;
    int lockFd_;
};
