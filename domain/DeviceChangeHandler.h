#pragma once
// Turns the removal of the connected card's drive into a disconnection; arrivals are ignored.
#include "foundation/DeviceChangeHandler.h"

class CDeviceChangeHandler : public GT::IDeviceChangeHandler {
public:
    static CDeviceChangeHandler& Instance();
    // Makes the instance the handler that device notifications reach.
    static void Register();

    // Removal (kind 1): with the wait cursor, the domain handles the drive; true for every removal.
    bool OnDeviceChange(int kind, const std::string& drive) override;
};
