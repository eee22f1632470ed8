#pragma once

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "LabProcess.h"

// A Slurm cluster of one node on this machine, for the lab's tests: munged,
// slurmctld and slurmd (Debian's slurm-wlm and munge) as root, configured in
// a folder of the test's with a key, a socket and two ports of its own on
// 127.0.0.1 only. Every process it starts, the jobs' too, carries a mark in
// its environment; Stop (and the destructor) ends them all, and Start ends
// what a test that was killed left.
class SlurmCluster {
public:
    static constexpr const char* kMark = "COIN_TEST_SLURM_CLUSTER";

    ~SlurmCluster() { Stop(); }

    // Starts the cluster with a node of `cpus` CPUs in a folder of its own;
    // empty when it runs, else why it could not (the test then skips with it).
    std::string Start(int cpus) {
        for (const char* tool :
             {"munged", "slurmctld", "slurmd", "sbatch", "squeue", "scontrol", "scancel", "sinfo"})
            if (Which(tool).empty())
                return std::string("Slurm is not installed: no ") + tool +
                       " (scripts/setup.sh installs slurm-wlm and munge)";
        if (::geteuid() != 0)
            return "the test cluster's daemons run as root, and this test does not";
        EndLeftovers();
        namespace fs = std::filesystem;
        std::error_code ec;
        // Short: munge's socket path must fit in 108 bytes.
        std::string pattern = (fs::temp_directory_path(ec) / "coin-slurmd-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            return "cannot make a folder for the cluster like " + pattern;
        dir_ = pattern;
        fs::permissions(dir_, fs::perms::owner_all | fs::perms::others_exec, ec);
        for (const char* sub : {"munge", "state", "spool", "log"})
            fs::create_directories(fs::path(dir_) / sub, ec);
        fs::permissions(Path("munge"), fs::perms::owner_all | fs::perms::others_exec, ec);
        std::ofstream(Path("owner")) << ::getpid();
        {
            std::ifstream random("/dev/urandom", std::ios::binary);
            std::string key(1024, '\0');
            random.read(key.data(), static_cast<std::streamsize>(key.size()));
            std::ofstream(Path("munge/munge.key"), std::ios::binary) << key;
            fs::permissions(Path("munge/munge.key"), fs::perms::owner_read | fs::perms::owner_write,
                            ec);
        }
        const int ctldPort = FreePort(), slurmdPort = FreePort();
        if (ctldPort == 0 || slurmdPort == 0)
            return "no free port on 127.0.0.1 for the cluster";
        std::ofstream(Path("slurm.conf"))
            << "ClusterName=coinlabtest\n"
            << "SlurmctldHost=localhost(127.0.0.1)\n"
            << "SlurmctldPort=" << ctldPort << "\nSlurmdPort=" << slurmdPort << "\n"
            << "CommunicationParameters=NoInAddrAny,NoCtldInAddrAny\n"
            << "SlurmUser=root\nSlurmdUser=root\n"
            << "AuthType=auth/munge\nCredType=cred/munge\n"
            << "AuthInfo=socket=" << Path("munge/munge.sock") << "\n"
            << "StateSaveLocation=" << Path("state") << "\n"
            << "SlurmdSpoolDir=" << Path("spool") << "\n"
            << "SlurmctldPidFile=" << Path("slurmctld.pid") << "\n"
            << "SlurmdPidFile=" << Path("slurmd.pid") << "\n"
            << "SlurmctldLogFile=" << Path("log/slurmctld.log") << "\n"
            << "SlurmdLogFile=" << Path("log/slurmd.log") << "\n"
            << "ProctrackType=proctrack/linuxproc\nTaskPlugin=task/none\n"
            << "SelectType=select/cons_tres\nSelectTypeParameters=CR_CPU\n"
            << "SchedulerType=sched/backfill\n"
            << "JobAcctGatherType=jobacct_gather/none\n"
            << "AccountingStorageType=accounting_storage/none\nJobCompType=jobcomp/none\n"
            << "MpiDefault=none\nSwitchType=switch/none\nReturnToService=2\n"
            << "MailProg=/bin/true\nSlurmdParameters=config_overrides\n"
            << "NodeName=localhost NodeAddr=127.0.0.1 CPUs=" << cpus << " State=UNKNOWN\n"
            << "PartitionName=lab Nodes=localhost Default=YES MaxTime=INFINITE State=UP\n";

        munged_ = Daemon(
            "munged",
            {"-F", "--force", "--key-file=" + Path("munge/munge.key"),
             "--socket=" + Path("munge/munge.sock"), "--pid-file=" + Path("munge/munged.pid"),
             "--log-file=" + Path("log/munged.log"), "--seed-file=" + Path("munge/munged.seed")});
        if (!WaitFor(10, [&] { return fs::exists(Path("munge/munge.sock")); }))
            return Failed("munged", "log/munged.log");
        ctld_ = Daemon("slurmctld", {"-D", "-c", "-f", Path("slurm.conf")});
        if (!WaitFor(20, [&] { return Client("scontrol ping").find("UP") != std::string::npos; }))
            return Failed("slurmctld", "log/slurmctld.log");
        slurmd_ = Daemon("slurmd", {"-D", "-N", "localhost", "-f", Path("slurm.conf")});
        if (!WaitFor(30, [&] { return Client("sinfo -h -o %t").rfind("idle", 0) == 0; }))
            return Failed("slurmd", "log/slurmd.log");
        return "";
    }

    // What a process needs to use the cluster: its configuration and the mark.
    std::vector<std::pair<std::string, std::string>> Env() const {
        return {{"SLURM_CONF", Path("slurm.conf")}, {kMark, dir_}};
    }

    // Runs a client command of the cluster's through the shell; its output.
    std::string Client(const std::string& command) const {
        const std::string line = "SLURM_CONF='" + Path("slurm.conf") + "' " + kMark + "='" + dir_ +
                                 "' " + command + " 2>&1";
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(line.c_str(), "r"), ::pclose);
        std::string out;
        if (!pipe)
            return out;
        char buf[4096];
        size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, pipe.get())) > 0)
            out.append(buf, n);
        return out;
    }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    // Cancels the jobs, stops the daemons and ends whatever carries the mark.
    void Stop() {
        if (dir_.empty())
            return;
        if (ctld_ > 0 && Running(ctld_)) {
            Client("scancel --quiet --user=root");
            WaitFor(15, [&] { return Client("squeue -h -o %i").empty(); });
        }
        for (pid_t* d : {&slurmd_, &ctld_, &munged_})
            if (*d > 0) {
                ::kill(*d, SIGTERM);
                if (!WaitFor(10, [&] { return !Running(*d); }))
                    ::kill(*d, SIGKILL);
                WaitExit(*d);
                *d = 0;
            }
        for (pid_t p : Marked([&](const std::string& mark) { return mark == dir_; }))
            ::kill(p, SIGKILL);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        dir_.clear();
    }

private:
    static std::string Which(const std::string& tool) {
        for (const char* dir : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"}) {
            const std::string path = std::string(dir) + "/" + tool;
            if (::access(path.c_str(), X_OK) == 0)
                return path;
        }
        return "";
    }

    static int FreePort() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        int port = 0;
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        if (fd >= 0)
            ::close(fd);
        return port;
    }

    // A daemon in the foreground, ended by SIGTERM should this test die.
    pid_t Daemon(const std::string& tool, const std::vector<std::string>& args) {
        const std::string program = Which(tool);
        LabProcessOptions o;
        o.env = Env();
        o.log = Path("log/" + tool + ".out");
        o.parentDeathSignal = SIGTERM;
        return StartProcess(program, args, o);
    }

    std::string Failed(const std::string& daemon, const std::string& log) {
        auto tail = [](const std::string& path) {
            std::ifstream in(path);
            std::vector<std::string> lines;
            for (std::string l; std::getline(in, l);)
                lines.push_back(l);
            std::string out;
            for (size_t i = lines.size() > 8 ? lines.size() - 8 : 0; i < lines.size(); ++i)
                out += "\n  " + lines[i];
            return out;
        };
        return "Slurm's " + daemon +
               " did not start on this machine; its log ends:" + tail(Path(log)) +
               tail(Path("log/" + daemon + ".out"));
    }

    // The processes whose mark `pick` accepts, this one left out.
    template <typename F>
    static std::vector<pid_t> Marked(F pick) {
        std::vector<pid_t> found;
        const std::string key = std::string(kMark) + "=";
        DIR* proc = ::opendir("/proc");
        if (!proc)
            return found;
        while (dirent* e = ::readdir(proc)) {
            const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
            if (pid <= 0 || pid == ::getpid())
                continue;
            std::ifstream in(std::string("/proc/") + e->d_name + "/environ", std::ios::binary);
            for (std::string var; std::getline(in, var, '\0');)
                if (var.rfind(key, 0) == 0) {
                    if (pick(var.substr(key.size())))
                        found.push_back(pid);
                    break;
                }
        }
        ::closedir(proc);
        return found;
    }

    // Ends the processes of clusters whose test is gone.
    static void EndLeftovers() {
        std::vector<std::string> folders;
        const auto orphaned = [&](const std::string& mark) {
            std::ifstream in(mark + "/owner");
            pid_t owner = 0;
            const bool gone = !(in >> owner) || !Running(owner);
            if (gone)
                folders.push_back(mark);
            return gone;
        };
        for (pid_t p : Marked(orphaned))
            ::kill(p, SIGKILL);
        // And the folders of those that had nothing left running.
        std::error_code ec;
        for (const auto& e :
             std::filesystem::directory_iterator(std::filesystem::temp_directory_path(ec), ec)) {
            std::ifstream in(e.path() / "owner");
            pid_t owner = 0;
            if (e.path().filename().string().rfind("coin-slurmd-", 0) == 0 && (in >> owner) &&
                !Running(owner))
                folders.push_back(e.path().string());
        }
        for (const std::string& f : folders)
            if (f.find("/coin-slurmd-") != std::string::npos)
                std::filesystem::remove_all(f, ec);
    }

    std::string dir_;
    pid_t munged_ = 0, ctld_ = 0, slurmd_ = 0;
};
