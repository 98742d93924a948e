#pragma once
// Keeps the editor to one running instance per user and application name. The first instance
// holds an exclusive lock on a lock file in $XDG_RUNTIME_DIR (else the user folder) until it ends,
// however it ends; at the end of its start-up it opens a local socket beside it. A later start
// sends the single word "activate" over that socket and ends; the first instance accepts only that
// word and only from the same user.
#include <memory>
#include <stdexcept>
#include <string>

namespace GT {

class CInstanceManager {
public:
    class CError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    static constexpr const char* kActivateWord = "activate";

    // Takes the lock, or, when another process holds it, asks that instance to come to the front.
    // An empty name stands for the program file's name. Throws CError when no lock can be set up.
    explicit CInstanceManager(const std::string& applicationName);
    // The same without a throw: null when no lock can be set up.
    static std::unique_ptr<CInstanceManager> Create(const std::string& applicationName);

    // Never throws. The lock and the activation channel stay with the process until it ends.
    ~CInstanceManager() = default;
    CInstanceManager(const CInstanceManager&) = delete;
    CInstanceManager& operator=(const CInstanceManager&) = delete;

    bool IsFirstInstance() const { return m_first; }
    // Called at the end of a successful start-up: opens the activation channel. Before it, a later
    // start activates nothing. True at once in a later instance; false when the channel fails.
    bool Publish();

    // The activation channel of the first instance of that name, for the event loop: readable when a
    // later start has connected or sent more; -1 before Publish.
    static int ActivationFileDescriptor(const std::string& applicationName);
    // Accepts every waiting connection and reads what each has sent so far, never waiting for a
    // peer; the number that have sent exactly "activate" from this user and ended. Connections
    // still sending are kept for a later call.
    static int TakeActivations(const std::string& applicationName);

    // The folder of the lock file and the socket.
    const std::string& Folder() const { return m_folder; }

private:
    std::string m_name;
    std::string m_folder;
    bool m_first = false;
};

} // namespace GT
