#include "engine/store/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace engine {

Result<FolderLock> FolderLock::Take(const std::string& path) {
    FolderLock lock;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && (errno == EROFS || errno == EACCES || errno == EPERM)) {
        // A folder that refuses writes can still be locked through a lock
        // file an earlier run left; flock needs no write access.
        const int refused = errno;
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            lock.readOnly_ = errno == ENOENT;
            lock.unheld_ = "cannot create " + path + ": " + std::strerror(refused);
            return lock;
        }
    } else if (fd < 0) {
        lock.unheld_ = "cannot open " + path + ": " + std::strerror(errno);
        return lock;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK)
            return Error{path + " is locked by another process"};
        lock.unheld_ = "cannot lock " + path + ": " + std::strerror(err);
        return lock;
    }
    lock.fd_ = fd;
    return lock;
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      unheld_(std::move(other.unheld_)),
      readOnly_(other.readOnly_) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        unheld_ = std::move(other.unheld_);
        readOnly_ = other.readOnly_;
    }
    return *this;
}

FolderLock::~FolderLock() {
    // Closing the only descriptor of the open file releases the lock.
    if (fd_ >= 0)
        ::close(fd_);
}

}  // namespace engine
