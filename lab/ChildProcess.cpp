/*
 * Spawns a program with its output and errors joined in one pipe and keeps the tail of what it
 * prints. The parent's end does not block, so a caller can poll it, drain it with ReadOutput and
 * ask TryWait for the end, while Append cuts the bytes into lines. Once exit_ is set the pid has
 * been reaped and may belong to another process, so Kill and the destructor leave it alone from
 * then on.
 */
#include "lab/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

engine::Result<std::unique_ptr<ChildProcess>> ChildProcess::Start(
    const std::string& program, const std::vector<std::string>& args, size_t keepLines) {
    int pipeFds[2];
    // Close-on-exec keeps both ends out of the new program; the dup2 copies on 1 and 2 do not
    // inherit the flag and survive.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return engine::Error{std::string("cannot make a pipe: ") + std::strerror(errno)};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A group of its own, so that a kill reaches whatever it started too.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // The parent must drop its write end, or read would never report the end of the output.
    close(pipeFds[1]);
    if (rc != 0) {
        // posix_spawn returns its error number, so the message uses rc and not errno.
        close(pipeFds[0]);
        return engine::Error{"cannot start " + program + ": " + std::strerror(rc)};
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
