#pragma once
// The ordered key handlers that every root panel asks before handling a key itself. The chain does
// not own its handlers.
#include <cstdint>
#include <vector>

// A key as the panels see it: down or up (auto-repeated key-downs are not delivered), the
// framework's key code (256 to 271 for the navigation keys) or the platform's, and the modifier bits
// (bit 0 Shift, bit 1 Ctrl).
struct COskKeyInfo {
    enum : std::int32_t { kDown = 1, kUp = 2 };

    std::int32_t kind = kDown;
    std::int32_t code = 0;
    std::int32_t modifiers = 0;
};

class IOskKeyHandler {
public:
    virtual ~IOskKeyHandler() = default;
    // True when the key was handled.
    virtual bool HandleKey(const COskKeyInfo&) { return false; }
};

class COskKeyHandlerChain {
public:
    static COskKeyHandlerChain& Instance();

    void Add(IOskKeyHandler* handler) { m_handlers.push_back(handler); }
    // Removes the first occurrence.
    void Remove(IOskKeyHandler* handler);
    // Asks each handler in order; true at the first that handled the key.
    bool HandleKey(const COskKeyInfo& key);
    std::size_t Count() const { return m_handlers.size(); }

private:
    std::vector<IOskKeyHandler*> m_handlers;
};
