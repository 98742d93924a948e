#pragma once
// The interfaces every sample-library object is assembled from, the attribute record all entities
// share (active flag, name, caption, text), their common change bits and the entity kinds.
// Entities keep their attributes in records that only they hold; setters store without checks.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace SL {

// A half-open range [begin, end) on the sample-position axis.
struct CLocation {
    std::int32_t begin = 0;
    std::int32_t end = 0;

    friend bool operator==(const CLocation&, const CLocation&) = default;
};

class ICloneable {
public:
    virtual ~ICloneable() = default;
    // A new copy of the same class, owned by the caller.
    virtual ICloneable* Clone() const = 0;
};

class CObject : public ICloneable {
public:
    CObject* Clone() const override { return nullptr; }
    // By default an object equals only itself.
    virtual bool IsEqual(const CObject* other) const { return other == this; }
};

class IActivatable {
public:
    virtual ~IActivatable() = default;
    virtual void SetActive(bool active) = 0;
    virtual bool IsActive() const = 0;
};

class INamable {
public:
    virtual ~INamable() = default;
    virtual void SetName(const std::string& name) = 0;
    virtual const std::string& Name() const = 0;
};

class ILocatable1D {
public:
    virtual ~ILocatable1D() = default;
    virtual std::int32_t Seek(std::int32_t position) = 0;
    virtual std::int32_t Position() const = 0;
    // The position count frames on; the object does not move.
    virtual std::int32_t Offset(std::int32_t count) const { return Position() + count; }
};

// Anything placed on the sample-position axis. SetLocation and Location are the same operations
// under the names the channel model uses.
class ILocatable2D {
public:
    virtual ~ILocatable2D() = default;
    virtual void SetRange(const CLocation& range) = 0;
    virtual CLocation Range() const = 0;

    void SetLocation(const CLocation& location) { SetRange(location); }
    CLocation Location() const { return Range(); }
};

class IEntity : public CObject, public IActivatable, public INamable {
public:
    IEntity* Clone() const override = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual const std::string& Caption() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual const std::string& Text() const = 0;
    // Repairs the entity, then hands it to the domain policy.
    virtual void Normalize() = 0;
    // The entity's own checks, then the domain policy's; stops at the first failure.
    virtual bool IsValid() const = 0;

    // Copies active flag, name, caption and text, in this order, through the virtual operations.
    void AssignEntityAttributes(const IEntity& source);
};

// The attribute record every entity holds.
class AEntity {
public:
    bool active = false;
    std::string name;
    std::string caption;
    std::string text;

    bool IsEqual(const AEntity& other) const {
        return active == other.active && name == other.name && caption == other.caption && text == other.text;
    }
    void swap(AEntity& other) noexcept {
        std::swap(active, other.active);
        name.swap(other.name);
        caption.swap(other.caption);
        text.swap(other.text);
    }
};

// Implements the attribute slots of an entity interface I on its own AEntity record.
template <class I> class CEntityMixin : public I {
public:
    void SetActive(bool active) override { m_entity->active = active; }
    bool IsActive() const override { return m_entity->active; }
    void SetName(const std::string& name) override { m_entity->name = name; }
    const std::string& Name() const override { return m_entity->name; }
    void SetCaption(const std::string& caption) override { m_entity->caption = caption; }
    const std::string& Caption() const override { return m_entity->caption; }
    void SetText(const std::string& text) override { m_entity->text = text; }
    const std::string& Text() const override { return m_entity->text; }

protected:
    CEntityMixin() : m_entity(std::make_shared<AEntity>()) {}
    CEntityMixin(const CEntityMixin& other)
        : I(other), m_entity(std::make_shared<AEntity>(*other.m_entity)) {}
    CEntityMixin& operator=(const CEntityMixin& other) {
        if (this != &other)
            m_entity = std::make_shared<AEntity>(*other.m_entity);
        return *this;
    }

    const AEntity& EntityRecord() const { return *m_entity; }
    void SwapEntityRecord(CEntityMixin& other) noexcept { m_entity.swap(other.m_entity); }

private:
    std::shared_ptr<AEntity> m_entity;
};

// Common change bits of every entity kind.
enum EEntityChange : std::int32_t {
    kChangeActivity = 0x1,
    kChangeName = 0x2,
    kChangeCaption = 0x4,
    kChangeText = 0x8,
};

// "(Activity)", "(Name)", "(Caption)", "(Text)" for the bits set, in this order; other bits ignored.
std::string EntityChangesToString(std::int32_t mask);

// Entity kinds of the change-set nodes.
enum EEntityKind : std::int32_t {
    kKindInvalid = -1,
    kKindWave = 0,
    kKindChannel = 1,
    kKindEnvelope = 2,
    kKindLoop = 3,
};

// "Wave", "Channel", "Envelope", "Loop", "Invalid" (-1); empty for any other code.
std::string EntityKindName(std::int32_t kind);

} // namespace SL
