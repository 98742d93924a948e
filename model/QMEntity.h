#pragma once
// The common base of patterns, arrangements and drum kits: a name and a modified flag.
// An entity with an empty name is a free slot.
#include <cstdint>
#include <string>
#include <string_view>

class AQMEntity {
public:
    virtual ~AQMEntity() = default;

    virtual bool HasName() const { return !m_name.empty(); }

    const std::string& Name() const { return m_name; }
    bool IsModified() const { return m_modified != 0; }
    void SetModified(bool modified) { m_modified = modified ? 1 : 0; }
    // Stores the name bytes as they are (the card readers keep them unfiltered).
    void SetRawName(std::string_view text) { m_name.assign(text); }

protected:
    AQMEntity() = default;
    AQMEntity(const AQMEntity&) = default;
    AQMEntity& operator=(const AQMEntity&) = default;
    AQMEntity(AQMEntity&&) noexcept = default;
    AQMEntity& operator=(AQMEntity&&) noexcept = default;

    std::string m_name;
    std::uint8_t m_modified = 0;
};
