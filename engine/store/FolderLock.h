#pragma once

#include <string>

#include "engine/core/Result.h"

namespace engine {

// Keeps a second process off a folder: an exclusive advisory lock on one
// file in it, held while the object lives. The kernel drops the lock when
// the process ends, however it ends, so a folder left by a killed process
// is free again at once. The descriptor is not inherited by child processes.
class FolderLock {
public:
    // Takes the lock on the file `path`, creating the file (empty) when the
    // folder allows. Error when another process, or another FolderLock of this
    // one, holds it. When the lock cannot be taken for any other reason (the
    // folder is read-only and holds no lock file yet, it is missing, the file
    // system has no locks) the returned lock is not held and Unheld() says why:
    // the caller decides whether to go on unguarded.
    [[nodiscard]] static Result<FolderLock> Take(const std::string& path);

    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    bool Held() const { return fd_ >= 0; }
    // Why the lock is not held; empty while it is.
    const std::string& Unheld() const { return unheld_; }
    // True when the lock is not held only because nothing in the folder may
    // be created (a read-only folder without the lock file).
    bool ReadOnly() const { return readOnly_; }

private:
    FolderLock() = default;

    int fd_ = -1;
    std::string unheld_;
    bool readOnly_ = false;
};

}  // namespace engine
