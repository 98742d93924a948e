#pragma once
// Keeps one copy of each distinct definition, in insertion order, so that buffers built from equal
// script text share it. Pointers handed out stay valid until Clear.
#include <cstddef>
#include <memory>
#include <set>
#include <vector>

template <class Definition, class Less> class COskDefinitionPool {
public:
    // The pooled definition equal to `definition` (this one when it is new).
    const Definition* Add(std::unique_ptr<Definition> definition) {
        const auto it = m_index.find(definition.get());
        if (it != m_index.end())
            return *it;
        m_definitions.push_back(std::move(definition));
        m_index.insert(m_definitions.back().get());
        return m_definitions.back().get();
    }
    void Clear() {
        m_index.clear();
        m_definitions.clear();
    }
    std::size_t Count() const { return m_definitions.size(); }

private:
    std::vector<std::unique_ptr<Definition>> m_definitions;
    std::set<const Definition*, Less> m_index;
};
