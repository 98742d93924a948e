#pragma once
// Starts a program from an argument vector (looked up on PATH, never through a shell), with its
// standard input, output and error on /dev/null.
#include <string>
#include <vector>

namespace GT {

class CChildProcess {
public:
    // Runs the program to its end: its exit status, or -1 when it could not be started or did
    // not exit normally.
    static int Run(const std::vector<std::string>& arguments);
    // Starts the program and leaves it running; a waiter reaps it. True when it was started.
    static bool Launch(const std::vector<std::string>& arguments);
};

} // namespace GT
