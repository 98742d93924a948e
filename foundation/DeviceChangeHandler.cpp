/*
 * Keeps the installed handler in an atomic pointer; with none installed, Instance returns a
 * function-local default whose OnDeviceChange returns false.
 */
#include "foundation/DeviceChangeHandler.h"

#include <atomic>

namespace GT {

namespace {

std::atomic<IDeviceChangeHandler*> g_installed{nullptr};

} // namespace

bool IDeviceChangeHandler::OnDeviceChange(int, const std::string&) {
    return false;
}

IDeviceChangeHandler& IDeviceChangeHandler::Instance() {
    if (IDeviceChangeHandler* handler = g_installed.load())
        return *handler;
    static IDeviceChangeHandler defaultHandler;
    return defaultHandler;
}

void IDeviceChangeHandler::Install(IDeviceChangeHandler* handler) {
    g_installed.store(handler);
}

} // namespace GT
