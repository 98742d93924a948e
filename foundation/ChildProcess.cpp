/*
 * Starts a program with posix_spawnp and waits for it. Spawn builds a null-terminated argv that
 * points into the caller's strings, sends fds 0 to 2 to /dev/null and returns the pid. Run waits
 * synchronously, while Launch hands the wait to a detached thread so the child is still reaped.
 */
#include "foundation/ChildProcess.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>

// Passed to posix_spawnp so the child inherits the current environment.
extern char** environ;

namespace GT {

namespace {

// The started process id, or -1.
pid_t Spawn(const std::vector<std::string>& arguments) {
    // An empty program name is refused before anything is spawned.
    if (arguments.empty() || arguments[0].empty())
        return -1;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawnp returns its error number instead of setting errno.
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

int WaitFor(pid_t pid) {
    int status = 0;
    // waitpid is retried when a signal interrupts it.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    // A child ended by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

int CChildProcess::Run(const std::vector<std::string>& arguments) {
    const pid_t pid = Spawn(arguments);
    return pid < 0 ? -1 : WaitFor(pid);
}

bool CChildProcess::Launch(const std::vector<std::string>& arguments) {
    const pid_t pid = Spawn(arguments);
    if (pid < 0)
        return false;
    // The thread captures pid by value, so it can outlive this call.
    std::thread([pid] { WaitFor(pid); }).detach();
    return true;
}

} // namespace GT
