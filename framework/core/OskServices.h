#pragma once
// Platform services that the application hands to the framework root object, which owns them.
// The framework GUI and the platform layer give them their operations.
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
};

// Makes text writers and graph drawers for the resource manager.
class IOskResourceFactory {
public:
    virtual ~IOskResourceFactory() = default;
};
