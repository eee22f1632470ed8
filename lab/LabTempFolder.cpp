#include "lab/LabTempFolder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefix = "coinpusher-lab-run-";
constexpr const char* kLock = "lock";

}  // namespace

int LabTempFolder::ClearLeftovers(const fs::path& temp) {
    int cleared = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(temp, ec)) {
        if (entry.path().filename().string().rfind(kPrefix, 0) != 0)
            continue;
        // A folder without its lock is being made by a run that is starting.
        const int fd = ::open((entry.path() / kLock).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code rm;
            fs::remove_all(entry.path(), rm);
            cleared += rm ? 0 : 1;
        }
        ::close(fd);
    }
    return cleared;
}

engine::Result<std::unique_ptr<LabTempFolder>> LabTempFolder::Create() {
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec)
        return engine::Error{"no temporary folder: " + ec.message()};
    ClearLeftovers(temp);
    std::string pattern = (temp / (std::string(kPrefix) + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        return engine::Error{"cannot make a folder in " + temp.string() + ": " +
                             std::strerror(errno)};
    const fs::path dir = pattern;
    // Locked before it takes its name, so that a folder's lock is never free
    // while its run lives.
    const fs::path unnamed = dir / ".lock";
    const int fd = ::open(unnamed.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::rename(unnamed.c_str(), (dir / kLock).c_str())) {
        const std::string why = std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        fs::remove_all(dir, ec);
        return engine::Error{"cannot lock " + dir.string() + ": " + why};
    }
    return std::unique_ptr<LabTempFolder>(new LabTempFolder(dir, fd));
}

LabTempFolder::~LabTempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
    ::close(lockFd_);
}
