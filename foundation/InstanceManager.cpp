#include "foundation/InstanceManager.h"

#include "foundation/FileOperation.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace GT {

namespace {

constexpr const char* kPrefix = "InstanceManager";
// Connections that have not finished their word yet, kept between calls; beyond this one is dropped.
constexpr std::size_t kMaxPending = 16;

// What the first instance keeps for the rest of the process.
struct CGuard {
    int lockFd = -1;
    int folderFd = -1;
    int listenFd = -1;
    // Watches the listening socket and the pending connections: what the event loop waits on.
    int pollFd = -1;
    // Accepted connections of this user still sending, by descriptor, with what they sent so far.
    std::map<int, std::string> pending;
    std::string folder;
};

std::mutex g_mutex;
std::map<std::string, CGuard> g_guards;

std::string SafeName(const std::string& applicationName) {
    std::string name = applicationName;
    if (name.empty())
        name = std::filesystem::path(ExecutablePath()).filename().string();
    for (char& c : name) {
        if (c == '/' || static_cast<unsigned char>(c) < 0x20)
            c = '_';
    }
    return name;
}

// A folder owned by this user that nobody else may enter; a user folder we own is tightened to that.
bool IsPrivateFolder(const std::string& folder, bool tighten) {
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    if ((info.st_mode & 077) == 0)
        return true;
    return tighten && ::chmod(folder.c_str(), 0700) == 0;
}

std::string GuardFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && IsPrivateFolder(runtime, false))
        return runtime;
    const std::string user = UserFolder();
    if (user.empty() || !CreateFolderPath(user, false))
        return {};
    const std::string folder = user.substr(0, user.size() - 1);
    return IsPrivateFolder(folder, true) ? folder : std::string();
}

// The socket's address; a path too long for it goes through the folder's descriptor.
bool SocketAddress(const std::string& folder, int folderFd, const std::string& name, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::string path = folder + "/" + kPrefix + name + ".socket";
    if (path.size() >= sizeof address.sun_path)
        path = "/proc/self/fd/" + std::to_string(folderFd) + "/" + kPrefix + name + ".socket";
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    return true;
}

void SendActivation(const std::string& folder, const std::string& name) {
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return;
    sockaddr_un address{};
    // Non-blocking, so a first instance that does not accept cannot hold this start up.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd >= 0 && SocketAddress(folder, folderFd, name, address) &&
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        const std::size_t size = std::strlen(CInstanceManager::kActivateWord);
        if (::send(fd, CInstanceManager::kActivateWord, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size))
            ::shutdown(fd, SHUT_WR);
    }
    if (fd >= 0)
        ::close(fd);
    ::close(folderFd);
}

bool IsSameUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

enum class EWord { kActivate, kRejected, kUnfinished };

// Reads what has arrived without waiting. A connection that has said exactly "activate" and ended
// is an activation; one that says anything else is rejected; one still sending is unfinished.
EWord ReadWord(int fd, std::string& received) {
    const std::string word = CInstanceManager::kActivateWord;
    char buffer[32];
    for (;;) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK ? EWord::kUnfinished : EWord::kRejected;
        if (got == 0)
            return received == word ? EWord::kActivate : EWord::kRejected;
        received.append(buffer, static_cast<std::size_t>(got));
        if (received.size() > word.size())
            return EWord::kRejected;
    }
}

void Drop(CGuard& guard, int fd) {
    ::epoll_ctl(guard.pollFd, EPOLL_CTL_DEL, fd, nullptr);
    ::close(fd);
    guard.pending.erase(fd);
}

} // namespace

CInstanceManager::CInstanceManager(const std::string& applicationName) : m_name(SafeName(applicationName)) {
    if (m_name.empty())
        throw CError("no application name for the instance lock");
    m_folder = GuardFolder();
    if (m_folder.empty())
        throw CError("no private folder for the instance lock");
    const std::string lockPath = m_folder + "/" + kPrefix + m_name + ".lock";
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw CError("cannot open the instance lock " + lockPath + ": " + std::strerror(errno));
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK)
            throw CError("cannot lock " + lockPath + ": " + std::strerror(error));
        m_first = false;
        SendActivation(m_folder, m_name);
        return;
    }
    m_first = true;
    std::lock_guard lock(g_mutex);
    CGuard& guard = g_guards[m_name];
    if (guard.lockFd >= 0)
        ::close(guard.lockFd); // cannot happen while the older lock is held; keep one
    guard.lockFd = fd;
    guard.folder = m_folder;
}

std::unique_ptr<CInstanceManager> CInstanceManager::Create(const std::string& applicationName) {
    try {
        return std::make_unique<CInstanceManager>(applicationName);
    } catch (const CError&) {
        return nullptr;
    }
}

bool CInstanceManager::Publish() {
    if (!m_first)
        return true;
    std::lock_guard lock(g_mutex);
    CGuard& guard = g_guards[m_name];
    if (guard.listenFd >= 0)
        return true;
    if (guard.pollFd < 0)
        guard.pollFd = ::epoll_create1(EPOLL_CLOEXEC);
    if (guard.pollFd < 0)
        return false;
    if (guard.folderFd < 0)
        guard.folderFd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    sockaddr_un address{};
    if (guard.folderFd < 0 || !SocketAddress(m_folder, guard.folderFd, m_name, address))
        return false;
    // Holding the lock, any socket file left here belongs to an instance that has ended.
    ::unlinkat(guard.folderFd, (std::string(kPrefix) + m_name + ".socket").c_str(), 0);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 8) != 0 || ::epoll_ctl(guard.pollFd, EPOLL_CTL_ADD, fd, &event) != 0) {
        ::close(fd);
        return false;
    }
    guard.listenFd = fd;
    return true;
}

int CInstanceManager::ActivationFileDescriptor(const std::string& applicationName) {
    std::lock_guard lock(g_mutex);
    const auto it = g_guards.find(SafeName(applicationName));
    return it == g_guards.end() || it->second.listenFd < 0 ? -1 : it->second.pollFd;
}

int CInstanceManager::TakeActivations(const std::string& applicationName) {
    std::lock_guard lock(g_mutex);
    const auto it = g_guards.find(SafeName(applicationName));
    if (it == g_guards.end() || it->second.listenFd < 0)
        return 0;
    CGuard& guard = it->second;
    // Nothing here waits for a peer: new connections join the pending ones, and each is read as far
    // as it has sent.
    for (;;) {
        const int fd = ::accept4(guard.listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            break;
        }
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        if (!IsSameUser(fd) || ::epoll_ctl(guard.pollFd, EPOLL_CTL_ADD, fd, &event) != 0) {
            ::close(fd);
            continue;
        }
        if (guard.pending.size() >= kMaxPending)
            Drop(guard, guard.pending.begin()->first);
        guard.pending[fd];
    }
    int count = 0;
    for (auto next = guard.pending.begin(); next != guard.pending.end();) {
        const auto entry = next++;
        const EWord word = ReadWord(entry->first, entry->second);
        if (word == EWord::kUnfinished)
            continue;
        if (word == EWord::kActivate)
            ++count;
        Drop(guard, entry->first);
    }
    return count;
}

} // namespace GT
