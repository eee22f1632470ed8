#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The lab's executable, started the way a user or a batch system would.
struct LabProcessOptions {
    // Set in its environment.
    std::vector<std::pair<std::string, std::string>> env;
    // Where its standard output and error go.
    std::string log = "/dev/null";
    // A limit on the size of any file it writes (a full disk, as the writes
    // see it); SIGXFSZ is ignored so that the writes fail instead.
    std::optional<rlim_t> fileSizeLimit;
    // Sent to it should the process that started it die (a daemon the test
    // started must not outlive a killed test); 0: none.
    int parentDeathSignal = 0;
};

inline std::string LabExecutable() {
    return std::string(COIN_BINARY_DIR) + "/bin/coinpusher-lab";
}

// Starts `program` with `args`; the child's pid.
inline pid_t StartProcess(const std::string& program, const std::vector<std::string>& args,
                          const LabProcessOptions& o = {}) {
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    if (o.parentDeathSignal != 0)
        ::prctl(PR_SET_PDEATHSIG, o.parentDeathSignal);
    for (const auto& [k, v] : o.env)
        ::setenv(k.c_str(), v.c_str(), 1);
    if (o.fileSizeLimit) {
        const rlimit limit{*o.fileSizeLimit, *o.fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);
    }
    const int fd = ::open(o.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        ::dup2(fd, 1);
        ::dup2(fd, 2);
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

// Its exit code; -1 when a signal ended it.
inline int WaitExit(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct LabResult {
    int code = -1;
    std::string log;
};

inline LabResult RunLab(const std::vector<std::string>& args, const std::string& logFile,
                        LabProcessOptions o = {}) {
    o.log = logFile;
    LabResult r;
    r.code = WaitExit(StartProcess(LabExecutable(), args, o));
    std::ifstream in(logFile);
    std::stringstream s;
    s << in.rdbuf();
    r.log = s.str();
    return r;
}

// Whether `pid` still runs (a zombie has ended).
inline bool Running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return false;
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

// The names in `dir`, sorted.
inline std::vector<std::string> Entries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Waits up to `seconds` for `done`; whether it came.
template <typename F>
bool WaitFor(double seconds, F done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// A stand-in game. It writes a good two-sample timeline whose coins are its
// seed and exits 0, except: when the file `hangWhile` exists it records its
// pid in `pidDir`/SEED and waits until the file is gone; a seed listed in
// `failSeeds` exits 3.
inline std::string WriteFakeGame(const std::string& path, const std::string& hangWhile = "",
                                 const std::string& pidDir = "",
                                 const std::string& failSeeds = "") {
    std::ofstream(path) << "#!/bin/sh\nhang='" << hangWhile << "'\npids='" << pidDir << "'\nfails='"
                        << failSeeds << "'\n"
                        << R"(while [ $# -gt 0 ]; do
  case "$1" in
    --seed) seed=$2; shift ;;
    --timeline) timeline=$2; shift ;;
  esac
  shift
done
if [ -n "$hang" ] && [ -e "$hang" ]; then
  echo $$ > "$pids/$seed"
  while [ -e "$hang" ]; do sleep 0.1; done
fi
for s in $fails; do
  if [ "$s" = "$seed" ]; then echo "no such level" >&2; exit 3; fi
done
sample='"cash":0,"level":1,"xp":0,"dropped":3,"won":1,"lost":0,"slot":0,"features":0,"bonus_games":0,"videos":0,"calendar":0,"shop":0,"quests":0,"level_up":0,"offline":0,"regen":0,"gift":0,"low_s":0,"zero_s":0,"longest_zero_s":0'
echo "{\"t\":0,\"coins\":$seed,\"min_coins\":$seed,$sample}" > "$timeline"
echo "{\"t\":10,\"coins\":$seed,\"min_coins\":$seed,$sample,\"end\":{\"features\":{\"Vo_FeatureWall\":$seed},\"bonus_games\":{},\"ran_out_at\":null}}" >> "$timeline"
)";
    ::chmod(path.c_str(), 0755);
    return path;
}
