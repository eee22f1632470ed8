#include "lab/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

engine::Result<std::unique_ptr<ChildProcess>> ChildProcess::Start(
    const std::string& program, const std::vector<std::string>& args, size_t keepLines) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return engine::Error{std::string("cannot make a pipe: ") + std::strerror(errno)};
    // The child's exec failure comes back through this pipe; exec closes it.
    int failFds[2];
    if (pipe2(failFds, O_CLOEXEC) != 0) {
        const int err = errno;
        close(pipeFds[0]);
        close(pipeFds[1]);
        return engine::Error{std::string("cannot make a pipe: ") + std::strerror(err)};
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only calls safe between fork and exec from here on.
        // A group of its own, so that a kill reaches whatever it started too.
        setpgid(0, 0);
        // It ends with the process that started it, however that ends
        // (SIGKILL, the out-of-memory killer): no game outlives its lab.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        const int in = open("/dev/null", O_RDONLY);
        if (in >= 0)
            dup2(in, 0);
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        execv(program.c_str(), argv.data());
        const int err = errno;
        (void)!write(failFds[1], &err, sizeof err);
        _exit(127);
    }
    const int forkErr = errno;
    close(pipeFds[1]);
    close(failFds[1]);
    if (pid < 0) {
        close(pipeFds[0]);
        close(failFds[0]);
        return engine::Error{"cannot start " + program + ": " + std::strerror(forkErr)};
    }
    setpgid(pid, pid);
    int execErr = 0;
    ssize_t n = 0;
    while ((n = read(failFds[0], &execErr, sizeof execErr)) < 0 && errno == EINTR) {
    }
    close(failFds[0]);
    if (n == static_cast<ssize_t>(sizeof execErr)) {
        int status = 0;
        waitpid(pid, &status, 0);
        close(pipeFds[0]);
        return engine::Error{"cannot start " + program + ": " + std::strerror(execErr)};
    }
    fcntl(pipeFds[0], F_SETFL, fcntl(pipeFds[0], F_GETFL) | O_NONBLOCK);
    return std::unique_ptr<ChildProcess>(new ChildProcess(pid, pipeFds[0], keepLines));
}

ChildProcess::~ChildProcess() {
    if (!exit_) {
        Kill();
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    if (fd_ >= 0)
        close(fd_);
}

void ChildProcess::Append(const char* data, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (data[i] != '\n') {
            partial_ += data[i];
            continue;
        }
        lines_.push_back(std::move(partial_));
        // A moved-from string has no promised content, so it is emptied before the next line.
        partial_.clear();
        if (lines_.size() > keep_)
            lines_.pop_front();
    }
}

void ChildProcess::ReadOutput() {
    char buf[8192];
    // EINTR matches no branch and simply reads again.
    while (fd_ >= 0) {
        const ssize_t n = read(fd_, buf, sizeof buf);
        if (n > 0) {
            Append(buf, static_cast<size_t>(n));
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            close(fd_);
            fd_ = -1;
        } else if (errno == EAGAIN) {
            return;
        }
    }
}

std::optional<ChildProcess::Exit> ChildProcess::TryWait() {
    if (exit_)
        return exit_;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_)
        return std::nullopt;
    Exit e;
    if (WIFEXITED(status))
        e.code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        e.signal = WTERMSIG(status);
    exit_ = e;
    // Whatever it wrote last is in the pipe already.
    ReadOutput();
    return exit_;
}

void ChildProcess::Kill() {
    if (!exit_)
        kill(-pid_, SIGKILL);
}

std::string ChildProcess::LastOutput() const {
    std::string out;
    // An open line counts towards the limit: with keep_ 40, 40 full lines and an open one, the
    // oldest full line is left out.
    const size_t skip = !partial_.empty() && lines_.size() >= keep_ ? 1 : 0;
    for (size_t i = skip; i < lines_.size(); ++i)
        out += lines_[i] + "\n";
    out += partial_;
    return out;
}
