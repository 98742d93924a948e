// A program that takes the single-instance guard, for tests that need a second process.
//   qm_instance_probe NAME serve SECONDS   publish, report activations for up to SECONDS (half a second
//                                           after the first one), then the total
//   qm_instance_probe NAME hold             publish and wait to be killed
// Prints "first" or "second", then "published", "activate N" and "total N" lines.
#include "foundation/InstanceManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    const std::string name = argv[1];
    const std::string mode = argv[2];
    const auto guard = GT::CInstanceManager::Create(name);
    if (!guard) {
        std::printf("error\n");
        return 3;
    }
    std::printf("%s\n", guard->IsFirstInstance() ? "first" : "second");
    std::fflush(stdout);
    if (!guard->IsFirstInstance())
        return 0;
    if (!guard->Publish())
        return 4;
    std::printf("published\n");
    std::fflush(stdout);
    if (mode == "hold") {
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    const int seconds = argc > 3 ? std::atoi(argv[3]) : 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int total = 0;
    while (std::chrono::steady_clock::now() < end) {
        pollfd entry{GT::CInstanceManager::ActivationFileDescriptor(name), POLLIN, 0};
        if (poll(&entry, 1, 50) <= 0)
            continue;
        const int count = GT::CInstanceManager::TakeActivations(name);
        if (count > 0) {
            total += count;
            std::printf("activate %d\n", total);
            std::fflush(stdout);
            // Stay a little longer to see whether more arrive.
            end = std::min(end, std::chrono::steady_clock::now() + std::chrono::milliseconds(500));
        }
    }
    std::printf("total %d\n", total);
    return 0;
}
