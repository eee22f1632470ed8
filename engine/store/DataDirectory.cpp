/*
 * Reads, writes and deletes whole text files by plain name below one root folder. A name goes
 * through CheckName before it touches the disk, and PathOf answers a refused one with an empty
 * path. Writes create the root again when it has gone, fill a temporary file and rename it over
 * the target. Failures come back as errors that carry the path and the system's reason.
 */
#include "engine/store/DataDirectory.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

std::string Why(int err) {
    return std::strerror(err);
}

// Owns one descriptor and closes it on every way out of a function. A negative value marks a
// failed open or an earlier Close(), and the destructor then does nothing.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now so that a failing close is seen; returns 0 or an errno.
    int Close() {
        const int rc = ::close(fd_);
        // Dropped even when close failed: Linux has released the number by then, and a second
        // close could hit a file opened since.
        fd_ = -1;
        return rc == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// Returns 0 or an errno. One write may take only part of the data: of 10 bytes it may accept 4,
// and the next round sends the other 6.
int WriteAll(int fd, std::string_view data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        p += n;
        left -= size_t(n);
    }
    return 0;
}

}  // namespace

DataDirectory::DataDirectory(std::string root) : root_(std::move(root)) {
    // "/data//" becomes "/data", while "/" alone is kept.
    while (root_.size() > 1 && root_.back() == '/')
        root_.pop_back();
    creation_ = EnsureRoot();
}

Status DataDirectory::EnsureRoot() {
    std::error_code ec;
    std::filesystem::create_directories(root_, ec);
    if (ec)
        return Error{"cannot create data directory " + root_ + ": " + ec.message()};
    if (!std::filesystem::is_directory(root_, ec)) {
        return Error{"data directory " + root_ + " is not a directory"};
    }
    return Status::Ok();
}

Status DataDirectory::CheckName(std::string_view name) {
    if (name.empty())
        return Error{"empty file name"};
    if (name == ".")
        return Error{"\".\" is not a file name"};
    // The length 3 keeps the NUL in the set; a plain literal would end before it. ".." is refused
    // anywhere, so "a..b" fails too.
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos ||
        name.find("..") != std::string_view::npos) {
        return Error{"file name \"" + std::string(name.substr(0, 80)) +
                     "\" is not a plain file name"};
    }
    return Status::Ok();
}

std::string DataDirectory::PathOf(std::string_view name) const {
    if (!CheckName(name))
        return {};
    // A root of "/" already ends in a slash, so none is added.
    std::string path = root_;
    if (path.empty() || path.back() != '/')
        path.push_back('/');
    path.append(name);
    return path;
}

bool DataDirectory::Exists(std::string_view name) const {
    const std::string path = PathOf(name);
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Result<std::string> DataDirectory::ReadText(std::string_view name) const {
    if (Status s = CheckName(name); !s)
        return s.error();
    const std::string path = PathOf(name);
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return Error{"cannot open " + path + ": " + Why(errno)};
    // Asks about the opened descriptor, not the path, so the answer holds for the very file that
    // is read.
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        return Error{"cannot stat " + path + ": " + Why(errno)};
    if (!S_ISREG(st.st_mode))
        return Error{path + " is not a regular file"};
    std::string text;
    // The size is only a hint; the loop reads until read() returns 0, so a file that grows
    // meanwhile still fits.
    text.reserve(size_t(st.st_size));
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Error{"cannot read " + path + ": " + Why(errno)};
        }
        text.append(buf, size_t(n));
    }
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    return text;
}

Status DataDirectory::WriteText(std::string_view name, std::string_view content) {
    if (Status s = CheckName(name); !s)
        return s;
    if (Status s = EnsureRoot(); !s)
        return s;
    // Process id and counter keep the temporary names of parallel writers apart, and O_EXCL
    // refuses a name that exists.
    static std::atomic<unsigned> counter{0};
    const std::string path = PathOf(name);
    const std::string temp = root_ + "/.tmp-" + std::to_string(::getpid()) + "-" +
                             std::to_string(counter++) + "-" + std::string(name);
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (fd.get() < 0)
        return Error{"cannot create " + temp + ": " + Why(errno)};
    int err = WriteAll(fd.get(), content);
    if (err == 0 && ::fsync(fd.get()) != 0)
        err = errno;
    // The file is closed whatever happened before, but an earlier error wins over the one from
    // close.
    if (const int closeErr = fd.Close(); err == 0)
        err = closeErr;
    // Reached without an error only when data, flush and close all succeeded; until here the old
    // file is untouched.
    if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        return Error{"cannot write " + path + ": " + Why(err)};
    }
    // The rename itself must reach the disk for the new content to survive.
    Fd dir(::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
    return Status::Ok();
}

Status DataDirectory::Remove(std::string_view name) {
    if (Status s = CheckName(name); !s)
        return s;
    const std::string path = PathOf(name);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        return Error{"cannot remove " + path + ": " + Why(errno)};
    }
    return Status::Ok();
}

std::string DataDirectory::DefaultRoot(std::string_view appName) {
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        std::string homeDir = home != nullptr && home[0] != '\0' ? home : "";
        // An unset or empty HOME leads to the password database, and failing that to the current
        // folder.
        if (homeDir.empty()) {
            struct passwd pw;
            struct passwd* found = nullptr;
            char buf[4096];
            if (::getpwuid_r(::getuid(), &pw, buf, sizeof buf, &found) == 0 && found != nullptr &&
                found->pw_dir != nullptr) {
                // Copied at once, because pw_dir points into buf, which ends with this block.
                homeDir = found->pw_dir;
            }
        }
        base = (homeDir.empty() ? std::string(".") : homeDir) + "/.local/share";
    }
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/" + std::string(appName);
}

}  // namespace engine
