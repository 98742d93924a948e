#pragma once
// A typed parameter inside a leaf struct's byte image: an integer in one of seven 7-bit or nibble
// encodings, or a fixed-size text, with a range and a default. Raw writes never leave the value's bytes.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/OskBuffer.h"
#include "framework/core/OskDefinitionPool.h"
#include "framework/core/OskResource.h"
#include "framework/core/OskScriptDefinition.h"

class COskBufferManager;

// Type codes of the encodings.
enum : std::int32_t {
    kOskInt1x7 = 0,
    kOskInt2x7 = 1,
    kOskInt3x7 = 2,
    kOskInt5x7 = 3,
    kOskInt2x4 = 4,
    kOskInt3x4 = 5,
    kOskInt4x4 = 6,
    kOskString = 7,
    kOskList = 8,
    kOskNotAType = 9,
};

// Shared by every value that has it; owned by the buffer manager's pool.
struct COskValueDefinition {
    std::string name;
    COskAddressRange range;
    std::int32_t type = kOskInt1x7;
    std::int32_t minimum = 0;
    std::int32_t maximum = 127;
    std::int32_t defaultValue = 64;
    std::string defaultText;
    const COskIntegerTable* table = nullptr;

    bool IsNumeric() const { return type >= kOskInt1x7 && type <= kOskInt4x4; }
    // The table's size, else maximum - minimum + 1.
    std::int32_t ValueCount() const;
    // With a table: its element, none when the index is outside the table. Else index + minimum.
    std::optional<std::int32_t> ValueAt(std::int32_t index) const;
    // With a table: the first equal element's index, or the table's size. Else value - minimum.
    std::int32_t IndexOf(std::int32_t value) const;
    std::int32_t DefaultIndex() const { return IndexOf(defaultValue); }
};

// Orders by every field, the number table last.
struct COskValueDefinitionLess {
    bool operator()(const COskValueDefinition* a, const COskValueDefinition* b) const;
};

// Pools equal definitions once, in insertion order.
using COskValueDefinitions = COskDefinitionPool<COskValueDefinition, COskValueDefinitionLess>;

std::int32_t ParseValueType(const std::string& text);
std::int32_t ValueTypeSize(std::int32_t type);

class COskValue : public COskBuffer {
public:
    const std::string& Name() const override;
    const COskAddressRange& AddressRange() const override;
    COskStruct* Parent() override;
    const COskStruct* Parent() const override;
    // Checks 0 <= start <= end <= the leaf's size and points the value at its first image byte.
    bool AttachToParent(COskStruct* parent) override;
    void Dump(COskTextOut& out) const override;
    void DumpName(COskTextOut& out) const override;

    virtual const COskValueDefinition* Definition() const { return m_definition; }
    // 0 integer, 1 text, 2 list.
    virtual int ValueKind() const;
    virtual void SetInteger(std::int32_t v);
    virtual void SetIntegerClipped(std::int32_t v);
    virtual std::int32_t GetInteger() const;
    // An index outside a bound number table leaves the integer as it is (and is logged).
    virtual void SetIndex(std::int32_t index);
    virtual void SetIndexClipped(std::int32_t index);
    virtual std::int32_t GetIndex() const;
    virtual void SetRawString(const std::string& text);
    // Pads with the minimum's character or cuts to the size, clamps each code to the range.
    virtual void SetString(const std::string& text);
    // The text as SetString stores it: padded with the lowest code (or cut) to the value's size, every
    // character clamped to the range.
    std::string FittedString(const std::string& text) const;
    virtual std::string GetString() const;
    virtual void SetList(const std::vector<std::int32_t>& list);
    virtual std::vector<std::int32_t> GetList() const;
    // Sends the value's bytes through the root struct's sender; false without one.
    virtual bool Transmit();
    virtual void ResetToDefault();

    void SetDefinition(const COskValueDefinition* definition) { m_definition = definition; }
    // Points the value at its bytes inside `image` (none when they do not fit).
    void PointInto(COskStruct* parent, std::vector<std::uint8_t>& image);
    const std::uint8_t* Bytes() const { return m_bytes; }
    // Size in bytes (0 without definition).
    std::size_t Size() const;

    // The encodings on plain bytes: `bytes` holds the natural size of the type.
    static void EncodeInteger(std::int32_t type, std::int32_t v, std::uint8_t* bytes);
    static std::int32_t DecodeInteger(std::int32_t type, const std::uint8_t* bytes);

private:
    COskStruct* m_parent = nullptr;
    std::uint8_t* m_bytes = nullptr;
    const COskValueDefinition* m_definition = nullptr;
};

// Reads a value element into a pooled definition (through the published buffer manager); the
// attributes it uses are removed from the list.
bool ReadValueDefinition(COskValue& value, const std::string& typeText, COskScriptAttributes& attributes,
                         std::int32_t defaultStart);
bool ReadValueDefinition(COskBufferManager& manager, COskValue& value, const std::string& typeText,
                         COskScriptAttributes& attributes, std::int32_t defaultStart);
