#include "framework/core/OskKeyHandlerChain.h"

#include <algorithm>

COskKeyHandlerChain& COskKeyHandlerChain::Instance() {
    static COskKeyHandlerChain chain;
    return chain;
}

void COskKeyHandlerChain::Remove(IOskKeyHandler* handler) {
    const auto it = std::find(m_handlers.begin(), m_handlers.end(), handler);
    if (it != m_handlers.end())
        m_handlers.erase(it);
}

bool COskKeyHandlerChain::HandleKey(const COskKeyInfo& key) {
    // A copy: a handler may change the chain. One removed meanwhile may be gone and is not asked.
    const std::vector<IOskKeyHandler*> handlers = m_handlers;
    for (IOskKeyHandler* handler : handlers) {
        if (std::find(m_handlers.begin(), m_handlers.end(), handler) == m_handlers.end())
            continue;
        if (handler->HandleKey(key))
            return true;
    }
    return false;
}
