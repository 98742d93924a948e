#pragma once
// The hook through which volume arrivals and removals reach the application: one installed
// handler (not owned), or a default handler that ignores everything.
#include <string>

namespace GT {

class IDeviceChangeHandler {
public:
    static constexpr int kArrival = 0;
    static constexpr int kRemoval = 1;

    virtual ~IDeviceChangeHandler() = default;
    // kind 0 arrival, 1 removal; drive as in the drive list. The base does nothing and answers false.
    virtual bool OnDeviceChange(int kind, const std::string& drive);

    // The installed handler, or the default one.
    static IDeviceChangeHandler& Instance();
    // Installs the handler (it must live until exit); null goes back to the default.
    static void Install(IDeviceChangeHandler* handler);
};

} // namespace GT
