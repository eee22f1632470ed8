#include "lab/OutputFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// unique_ptr skips its deleter for null, so a failed fopen never reaches fclose.
struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

engine::Status OutputFolder::Prepare(const fs::path& dir) {
    std::error_code ec;
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec))
        return engine::Error{dir.string() + " is not a folder"};
    fs::create_directories(dir, ec);
    if (ec)
        return engine::Error{"cannot create " + dir.string() + ": " + ec.message()};
    // The process id keeps two labs preparing one folder off each other's probe.
    const fs::path probe = dir / (".coinpusher-lab-probe-" + std::to_string(::getpid()));
    std::unique_ptr<std::FILE, Closer> f(std::fopen(probe.c_str(), "w"));
    if (!f)
        return engine::Error{"cannot write in " + dir.string() + ": " + std::strerror(errno)};
    f.reset();
    fs::remove(probe, ec);
    return engine::Status::Ok();
}

engine::Status OutputFolder::WriteAll(
    const fs::path& dir, const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<fs::path> temps;
    auto drop = [&temps] {
        for (const fs::path& t : temps)
            ::unlink(t.c_str());
    };
    for (const auto& [name, text] : files) {
        const fs::path temp = dir / ("." + name + "." + std::to_string(::getpid()) + ".part");
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            const std::string why = std::strerror(errno);
            drop();
            return engine::Error{"cannot write " + (dir / name).string() + ": " + why};
        }
        temps.push_back(temp);
        int err = 0;
        std::string_view rest = text;
        while (!rest.empty() && err == 0) {
            const ssize_t n = ::write(fd, rest.data(), rest.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                err = errno;
            else
                rest.remove_prefix(static_cast<size_t>(n));
        }
        // A full disk may only show at the flush to it.
        if (err == 0 && ::fsync(fd) != 0)
            err = errno;
        if (::close(fd) != 0 && err == 0)
            err = errno;
        if (err != 0) {
            drop();
            return engine::Error{"cannot write " + (dir / name).string() + ": " +
                                 std::strerror(err)};
        }
    }
    for (size_t i = 0; i < files.size(); ++i)
        if (::rename(temps[i].c_str(), (dir / files[i].first).c_str()) != 0) {
            const std::string why = std::strerror(errno);
            temps.erase(temps.begin(), temps.begin() + static_cast<std::ptrdiff_t>(i));
            drop();
            return engine::Error{"cannot write " + (dir / files[i].first).string() + ": " + why};
        }
    return engine::Status::Ok();
}
