/*
 * Tests the single-instance guard, where the first start under a name is the first instance and
 * later starts signal it over a local socket that it counts. CScopedEnv points environment
 * variables at a temporary folder for the in-process tests. CProbe spawns the separate probe
 * program with its own XDG_RUNTIME_DIR and reads its output line by line, so a test can wait for
 * each phase of a start before starting the next. SendRaw and plain connects feed chosen bytes to
 * the channel to check which ones count. The last tests cover the fallback folder and what happens
 * when no folder can be set up.
 */
#include "foundation/InstanceManager.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// The probe's environment is built from this list, so the child keeps every other variable of the
// test process.
extern char** environ;

namespace {

// Sets an environment variable for the life of the object.
class CScopedEnv {
public:
    // The old value is saved before it is overwritten, so the destructor can put it back. Only the
    // pointer to name is kept, so name must outlive the object; every caller here passes a string
    // literal.
    CScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
            m_had = true;
        }
        ::setenv(name, value.c_str(), 1);
    }
    // m_had separates a variable that was unset from one that was set to an empty string, so an
    // empty value is restored as set rather than removed.
    ~CScopedEnv() {
        if (m_had)
            ::setenv(m_name, m_old.c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

// The probe program started with XDG_RUNTIME_DIR set, its output read line by line.
class CProbe {
public:
    // The child's argv starts with the QM_INSTANCE_PROBE path, followed by the given arguments.
    // Its standard output is the write end of a pipe, and this object keeps the read end in m_out.
    CProbe(const std::string& runtimeDir, const std::vector<std::string>& arguments) {
        int fds[2];
        if (::pipe(fds) != 0)
            throw std::runtime_error("pipe");
        // The new XDG_RUNTIME_DIR goes first, and any inherited entry is skipped below, so the
        // child sees only one value.
        std::vector<std::string> environment{"XDG_RUNTIME_DIR=" + runtimeDir};
        for (char** e = environ; *e; ++e) {
            // The 16 compared bytes include the '=', so a variable such as XDG_RUNTIME_DIR_X is
            // copied, because its 16th byte is '_'.
            if (std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0)
                environment.emplace_back(*e);
        }
        // envp and argv point into the buffers of environment and args. Those vectors are not
        // changed again before posix_spawn returns, so the pointers stay valid.
        std::vector<char*> envp;
        for (auto& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> args{QM_INSTANCE_PROBE};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The write end is duplicated onto descriptor 1 to become the child's stdout. The read end
        // is closed in the child, so it does not hold the pipe open against itself.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const int error = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        m_out = fds[0];
        if (error != 0)
            throw std::runtime_error("spawn");
    }
    // A child that is still running is killed and reaped. Wait sets m_pid to -1, so a child that
    // was already waited for is not signalled a second time.
    ~CProbe() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            Wait();
        }
        ::close(m_out);
    }

    // The next line of output, or "(none)" after timeoutMs or at the end of the output.
    std::string Line(int timeoutMs = 10000) {
        std::string line;
        for (;;) {
            pollfd entry{m_out, POLLIN, 0};
            // poll returns 0 on a timeout and a negative value on an error, and both give
            // "(none)".
            if (::poll(&entry, 1, timeoutMs) <= 0)
                return "(none)";
            char c;
            if (::read(m_out, &c, 1) != 1)
                return line.empty() ? "(none)" : line;
            if (c == '\n')
                return line;
            line += c;
        }
    }

    // The exit status, -1 for a signal.
    int Wait() {
        // status starts at 0, so if waitpid fails for a reason other than EINTR, WIFEXITED(0)
        // holds and Wait reports 0.
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0) {
            if (errno != EINTR)
                break;
        }
        m_pid = -1;
        // A child killed by SIGKILL is not WIFEXITED, so Kill followed by Wait gives -1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Kill does not reap the child. The caller must call Wait afterwards, or leave it to the
    // destructor.
    void Kill() { ::kill(m_pid, SIGKILL); }

private:
    pid_t m_pid = -1;
    int m_out = -1;
};

// The first probe must say "published" before the second starts, so the second finds a channel to
// signal. The second says "second" and exits 0. The first then reports one activation and a total
// of 1.
TEST(InstanceManagerTest, SecondStartActivatesTheFirstOnceAndEnds) {
    qmtest::TempDir runtime;
    CProbe first(runtime.Path(), {"Editor", "serve", "20"});
    ASSERT_EQ(first.Line(), "first");
    ASSERT_EQ(first.Line(), "published");

    CProbe second(runtime.Path(), {"Editor", "serve", "20"});
    EXPECT_EQ(second.Line(), "second");
    EXPECT_EQ(second.Wait(), 0);

    EXPECT_EQ(first.Line(), "activate 1");
    EXPECT_EQ(first.Line(), "total 1");
    EXPECT_EQ(first.Wait(), 0);
}

// SIGKILL gives the holder no chance to clean up, so its files stay in the runtime folder. A new
// start must still report "first".
TEST(InstanceManagerTest, KilledFirstInstanceLeavesNoStaleLock) {
    qmtest::TempDir runtime;
    {
        CProbe holder(runtime.Path(), {"Editor", "hold"});
        ASSERT_EQ(holder.Line(), "first");
        ASSERT_EQ(holder.Line(), "published");
        holder.Kill();
        EXPECT_EQ(holder.Wait(), -1);
    }
    // The lock and socket files are still there; the next start must not be fooled by them.
    CProbe next(runtime.Path(), {"Editor", "serve", "0"});
    EXPECT_EQ(next.Line(), "first");
    EXPECT_EQ(next.Line(), "published");
    EXPECT_EQ(next.Line(), "total 0");
}

// Connects to the first instance's socket in `folder` and sends the bytes.
void SendRaw(const std::string& folder, const std::string& name, const std::string& bytes) {
    // The socket path is rebuilt here by hand, so it must match the folder and name pattern the
    // manager uses.
    const std::string path = folder + "/InstanceManager" + name + ".socket";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // strncpy copies at most size - 1 bytes. The last byte stays zero from the value-initialised
    // address, so a long path is cut but still terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
        << std::strerror(errno);
    // An empty payload connects and hangs up without sending anything.
    if (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE
        // that would end the test.
        EXPECT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    ::close(fd);
}

// The channel descriptor is -1 before Publish and valid after it. Each payload in kRejected is
// close to the word but not equal to it: it carries a newline, extra characters, other case, only
// a prefix, or arguments. Each must count 0.
TEST(InstanceManagerTest, ChannelTakesOnlyTheWordActivate) {
    qmtest::TempDir runtime;
    CScopedEnv env("XDG_RUNTIME_DIR", runtime.Path().string());
    const std::string name = "WordTest";
    GT::CInstanceManager first(name);
    ASSERT_TRUE(first.IsFirstInstance());
    EXPECT_EQ(GT::CInstanceManager::ActivationFileDescriptor(name), -1);
    ASSERT_TRUE(first.Publish());
    ASSERT_GE(GT::CInstanceManager::ActivationFileDescriptor(name), 0);

    const char* const kRejected[] = {
        "", "hello", "activate\n", "activatex", "ACTIVATE", "activ", "activate --open /etc/passwd"};
    for (const char* bytes : kRejected) {
        SendRaw(runtime.Path(), name, bytes);
        EXPECT_EQ(GT::CInstanceManager::TakeActivations(name), 0) << "accepted \"" << bytes << "\"";
    }
    SendRaw(runtime.Path(), name, "activate");
    SendRaw(runtime.Path(), name, "activate");
    // Two exact words count 2. The next call returns 0, so TakeActivations also resets the count.
    EXPECT_EQ(GT::CInstanceManager::TakeActivations(name), 2);
    EXPECT_EQ(GT::CInstanceManager::TakeActivations(name), 0);
}

// Starts that have connected but not yet sent are kept, not waited for: the interface thread never
// blocks on a peer, and a start that finishes its word later still counts.
TEST(InstanceManagerTest, SilentConnectionsAreKeptNotWaitedFor) {
    qmtest::TempDir runtime;
    CScopedEnv env("XDG_RUNTIME_DIR", runtime.Path().string());
    const std::string name = "SilentTest";
    GT::CInstanceManager first(name);
    ASSERT_TRUE(first.Publish());
    const std::string path = runtime.Path().string() + "/InstanceManager" + name + ".socket";
    std::vector<int> silent;
    // Six clients connect and send nothing yet.
    for (int i = 0; i < 6; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        silent.push_back(fd);
    }
    const int channel = GT::CInstanceManager::ActivationFileDescriptor(name);
    const auto readable = [channel] {
        // A timeout of 0 makes poll a check that does not block.
        pollfd entry{channel, POLLIN, 0};
        return ::poll(&entry, 1, 0) > 0;
    };
    // The queued connections make the channel readable. After TakeActivations accepts them it must
    // no longer be readable, so they are kept somewhere other than the listen queue.
    EXPECT_TRUE(readable());
    EXPECT_EQ(GT::CInstanceManager::TakeActivations(name), 0);
    EXPECT_FALSE(readable()) << "kept connections that sent nothing must not wake the event loop";

    // Four finish the word (one in two pieces), one sends something else, one hangs up silently.
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(::send(silent[i], "acti", 4, MSG_NOSIGNAL), 4);
        if (i == 0) {
            // Only "acti" has arrived from the first client, so the incomplete word does not count
            // yet.
            EXPECT_EQ(GT::CInstanceManager::TakeActivations(name), 0);
        }
        ASSERT_EQ(::send(silent[i], "vate", 4, MSG_NOSIGNAL), 4);
    }
    ASSERT_EQ(::send(silent[4], "hello", 5, MSG_NOSIGNAL), 5);
    // Closing each client gives the manager end-of-stream on every kept connection, including
    // silent[5], which never sent anything.
    for (const int fd : silent)
        ::close(fd);
    EXPECT_TRUE(readable());
    // Four clients finished "activate", even the one sent in two parts. The "hello" client and the
    // silent client add nothing.
    EXPECT_EQ(GT::CInstanceManager::TakeActivations(name), 4);
    EXPECT_FALSE(readable());
    EXPECT_EQ(GT::CInstanceManager::TakeActivations(name), 0);
}

// A manager created before the first one publishes is not first, and its Publish still returns
// true, yet the first later counts 0 activations from it. Constructing third after the first has
// published is enough to count one activation.
TEST(InstanceManagerTest, LaterStartBeforePublishActivatesNothing) {
    qmtest::TempDir runtime;
    CScopedEnv env("XDG_RUNTIME_DIR", runtime.Path().string());
    GT::CInstanceManager first("EarlyTest");
    ASSERT_TRUE(first.IsFirstInstance());
    {
        GT::CInstanceManager second("EarlyTest");
        EXPECT_FALSE(second.IsFirstInstance());
        EXPECT_TRUE(second.Publish());
    }
    ASSERT_TRUE(first.Publish());
    EXPECT_EQ(GT::CInstanceManager::TakeActivations("EarlyTest"), 0);

    GT::CInstanceManager third("EarlyTest");
    EXPECT_FALSE(third.IsFirstInstance());
    EXPECT_EQ(GT::CInstanceManager::TakeActivations("EarlyTest"), 1);

    // Another name is another guard.
    GT::CInstanceManager other("OtherTest");
    EXPECT_TRUE(other.IsFirstInstance());
}

// XDG_RUNTIME_DIR points at a folder with mode 0755. The manager is expected to use a folder under
// XDG_DATA_HOME instead, created with mode 0700.
TEST(InstanceManagerTest, FallsBackToAPrivateUserFolder) {
    qmtest::TempDir home;
    const std::string open = (home / "open").string();
    ::mkdir(open.c_str(), 0755);
    CScopedEnv runtime("XDG_RUNTIME_DIR", open);
    CScopedEnv data("XDG_DATA_HOME", (home / "data").string());

    GT::CInstanceManager guard("FallbackTest");
    EXPECT_TRUE(guard.IsFirstInstance());
    const std::string folder = (home / "data/VESK/QM-530 Rhythm Editor").string();
    EXPECT_EQ(guard.Folder(), folder);
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // Only the permission bits are compared, so the file-type bits in st_mode do not matter.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// A relative XDG_RUNTIME_DIR and an XDG_DATA_HOME that is a regular file leave no usable folder.
// Create must return nullptr, and the constructor must throw CError rather than crash.
TEST(InstanceManagerTest, SetupFailureIsAnErrorNotACrash) {
    qmtest::TempDir home;
    qmtest::WriteFile(home / "file", std::string("x"));
    CScopedEnv runtime("XDG_RUNTIME_DIR", "relative/dir");
    CScopedEnv data("XDG_DATA_HOME", (home / "file").string());

    EXPECT_EQ(GT::CInstanceManager::Create("FailTest"), nullptr);
    EXPECT_THROW(GT::CInstanceManager("FailTest"), GT::CInstanceManager::CError);
}

} // namespace
