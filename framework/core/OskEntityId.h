#pragma once
// Small value objects that identify entities (four integers) and programs (three integers), with
// the object interfaces the entity manager fills containers through. -1 everywhere is the invalid
// id; -2 in a pattern component matches any value.
#include <array>
#include <compare>
#include <cstdint>

class IObject {
public:
    virtual ~IObject() = default;
};

class IOskNullable {
public:
    virtual ~IOskNullable() = default;
    virtual bool IsNull() const = 0;
};

// Filled by BeginPush, any number of PushBack, then EndPush.
class IPushBackable {
public:
    virtual ~IPushBackable() = default;
    virtual void BeginPush() = 0;
    virtual void EndPush() = 0;
    virtual void PushBack(const IObject& object) = 0;
};

template <std::size_t N> class COskIdOf : public IObject {
public:
    static constexpr std::int32_t kAny = -2;

    COskIdOf() { c.fill(-1); }
    std::array<std::int32_t, N> c;

    bool IsValid() const {
        for (std::int32_t v : c)
            if (v < 0)
                return false;
        return true;
    }
    bool operator==(const COskIdOf& other) const { return c == other.c; }
    auto operator<=>(const COskIdOf& other) const { return c <=> other.c; }
};

class COskProgramId : public COskIdOf<3> {
public:
    COskProgramId() = default;
    COskProgramId(std::int32_t a, std::int32_t b, std::int32_t d) { c = {a, b, d}; }
    static COskProgramId Invalid() { return {}; }
};

class COskEntityId : public COskIdOf<4> {
public:
    COskEntityId() = default;
    COskEntityId(std::int32_t a, std::int32_t b, std::int32_t d, std::int32_t e) { c = {a, b, d, e}; }
    static COskEntityId Invalid() { return {}; }
};
