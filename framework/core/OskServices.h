#pragma once
// Platform services that the application hands to the framework root object, which owns them.
// The framework GUI and the platform layer give them their operations.
#include <string>
#include <vector>

class COskProgressBar {
public:
    virtual ~COskProgressBar() = default;
};

class COskTipBar {
public:
    virtual ~COskTipBar() = default;
    virtual void Update() {}
};

class COskPopupMenu {
public:
    virtual ~COskPopupMenu() = default;
    // Shows the items as a menu and waits for the user: the index chosen, -1 when dismissed.
    virtual int TrackList(const std::vector<std::string>& /*items*/, int /*selected*/, int /*x*/, int /*y*/) {
        return -1;
    }
};

// Makes text writers and graph drawers for the resource manager.
class IOskResourceFactory {
public:
    virtual ~IOskResourceFactory() = default;
};
