#pragma once
// An event record that owns a copy of its source, of any type (empty when it has none).
#include <any>

namespace GT {

class CEvent {
public:
    explicit CEvent(std::any source = {}) : m_source(std::move(source)) {}
    virtual ~CEvent() = default;

    const std::any& Source() const { return m_source; }
    bool HasSource() const { return m_source.has_value(); }

private:
    std::any m_source;
};

} // namespace GT
