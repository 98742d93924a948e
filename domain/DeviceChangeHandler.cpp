/*
 * A single handler, installed by Register, passes each drive-removal notification to CDomain under
 * a wait cursor. It reports the removal as handled whether or not the domain acted on that drive,
 * and returns false for every other kind.
 */
#include "domain/DeviceChangeHandler.h"

#include "domain/Domain.h"

#include "framework/core/OskWaitCursor.h"

CDeviceChangeHandler& CDeviceChangeHandler::Instance() {
    static CDeviceChangeHandler instance;
    return instance;
}

void CDeviceChangeHandler::Register() {
    GT::IDeviceChangeHandler::Install(&Instance());
}

bool CDeviceChangeHandler::OnDeviceChange(int kind, const std::string& drive) {
    if (kind != kRemoval)
        return false;
    COskWaitCursor wait;
    CDomain::Instance().OnDriveRemoved(drive);
    return true;
}
