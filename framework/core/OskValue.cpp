/*
 * Implements value definitions and values. ReadValueDefinition parses a value element's attributes
 * into a definition, checks its size, range and default, and pools it in the buffer manager. A
 * COskValue then points into its parent struct's byte image through AttachToParent or PointInto,
 * and reads and writes those bytes in its type's encoding. Integers go through EncodeInteger and
 * DecodeInteger, text through FittedString, and indices map to integers through the number table
 * or the minimum. Integer and text accessors check for bytes and a definition first, so an
 * unattached value reads as 0 or zero-filled text and ignores writes.
 */
#include "framework/core/OskValue.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "framework/core/OskBufferManager.h"
#include "framework/core/OskResourceManager.h"
#include "framework/core/OskStruct.h"
#include "framework/core/OskText.h"
#include "framework/core/OskTextOut.h"

namespace {

// Keeps the low 32 bits in two's complement, so sums done in 64 bits wrap instead of overflowing:
// 2^32 becomes 0 and 2^31 becomes -2^31.
std::int32_t Wrap(std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

// The offset that a number followed by S gets for the type.
std::int32_t SignedOffset(std::int32_t type) {
    // Types without an entry add nothing, so a trailing S is accepted there but has no effect. For
    // kOskInt2x4, "-5S" gives -5 + 128 = 123.
    switch (type) {
    case kOskInt1x7:
        return 64;
    case kOskInt2x4:
        return 128;
    case kOskInt3x4:
        return 2048;
    case kOskInt4x4:
        return 32768;
    default:
        return 0;
    }
}

// A "%li" number at `text`, optionally followed by S; `next` is the first character not taken.
bool ScanSignedNotation(const char* text, std::int32_t type, std::int32_t& value, const char*& next) {
    long v = 0;
    int used = 0;
    // %li accepts a signed decimal, 0x-prefixed hex or 0-prefixed octal number after optional
    // leading blanks; %n records how many characters that took without counting as a conversion.
    if (std::sscanf(text, "%li%n", &v, &used) != 1)
        return false;
    next = text + used;
    // A number wider than 32 bits is cut to its low 32 bits here, before any offset is added.
    value = Wrap(v);
    if (*next == 'S') {
        value = Wrap(static_cast<std::int64_t>(value) + SignedOffset(type));
        ++next;
    }
    return true;
}

// Accepts "a,b" with each side in the S notation; no blank may come before the comma. minimum and
// maximum are written only on success and are not reordered, so "100,20" is kept as given.
bool ParseRange(const std::string& text, std::int32_t type, std::int32_t& minimum, std::int32_t& maximum) {
    const char* p = text.c_str();
    std::int32_t a = 0, b = 0;
    if (!ScanSignedNotation(p, type, a, p) || *p != ',')
        return false;
    const char* afterFirst = p + 1;
    if (!ScanSignedNotation(afterFirst, type, b, p))
        return false;
    // After the second number: the end, or S (after which nothing is looked at).
    if (*p != '\0' && p[-1] != 'S')
        return false;
    minimum = a;
    maximum = b;
    return true;
}

// The same notation as one side of a range: "12S" and "12" pass, while "12x" fails because its
// leftover does not follow an S.
bool ParseDefault(const std::string& text, std::int32_t type, std::int32_t& value) {
    const char* p = text.c_str();
    std::int32_t v = 0;
    if (!ScanSignedNotation(p, type, v, p))
        return false;
    if (*p != '\0' && p[-1] != 'S')
        return false;
    value = v;
    return true;
}

// The printf format attribute lets the compiler check the arguments against the format; a null log
// drops the message.
void LogTo(COskTextOut* log, const char* format, ...) __attribute__((format(printf, 2, 3)));
void LogTo(COskTextOut* log, const char* format, ...) {
    if (!log)
        return;
    va_list args;
    va_start(args, format);
    log->VPrintf(format, args);
    va_end(args);
}

} // namespace

std::int32_t COskValueDefinition::ValueCount() const {
    if (table)
        return table->Count();
    return Wrap(static_cast<std::int64_t>(maximum) - minimum + 1);
}

// Only a table can reject an index. Without one, every index maps to index + minimum, wrapped; for
// example minimum 32 and index 5 give 37.
std::optional<std::int32_t> COskValueDefinition::ValueAt(std::int32_t index) const {
    if (table) {
        if (index < 0 || index >= table->Count())
            return std::nullopt;
        return table->At(static_cast<std::size_t>(index));
    }
    return Wrap(static_cast<std::int64_t>(index) + minimum);
}

// The inverse of ValueAt without a table: value 37 with minimum 32 gives 5. The result can be
// negative, or past ValueCount, for a value outside the range.
std::int32_t COskValueDefinition::IndexOf(std::int32_t value) const {
    if (table)
        return table->IndexOf(value);
    return Wrap(static_cast<std::int64_t>(value) - minimum);
}

// Compares the listed fields as one tuple, lexicographically in that order. The table pointers,
// compared with std::less for a total order, decide only between definitions whose other fields
// all match.
bool COskValueDefinitionLess::operator()(const COskValueDefinition* a, const COskValueDefinition* b) const {
    const auto key = [](const COskValueDefinition* d) {
        return std::tie(d->name, d->range.start, d->range.end, d->type, d->minimum, d->maximum,
                        d->defaultValue, d->defaultText);
    };
    if (key(a) != key(b))
        return key(a) < key(b);
    return std::less<const COskIntegerTable*>()(a->table, b->table);
}

// An empty text means kOskInt1x7. Otherwise the name must match exactly, case included, and its
// position is the type code: "int2x4" gives 4 and "string" gives 7.
std::int32_t ParseValueType(const std::string& text) {
    static const char* const kNames[] = {"int1x7", "int2x7", "int3x7", "int5x7",
                                         "int2x4", "int3x4", "int4x4", "string"};
    if (text.empty())
        return kOskInt1x7;
    for (std::int32_t i = 0; i < 8; ++i) {
        if (text == kNames[i])
            return i;
    }
    return kOskNotAType;
}

std::int32_t ValueTypeSize(std::int32_t type) {
    switch (type) {
    case kOskInt1x7:
        return 1;
    case kOskInt2x7:
    case kOskInt2x4:
        return 2;
    case kOskInt3x7:
    case kOskInt3x4:
        return 3;
    case kOskInt5x7:
        return 5;
    case kOskInt4x4:
        return 4;
    default:
        return 0;
    }
}

// Splits v into groups from the most significant down, one per byte, each masked to 7 or 4 bits,
// and drops the bits above the top group. For kOskInt2x7 and v = 300: b[0] = 300 >> 7 = 2 and b[1]
// = 300 & 0x7F = 44. kOskInt1x7 stores the whole low byte. Unknown types write nothing.
void COskValue::EncodeInteger(std::int32_t type, std::int32_t v, std::uint8_t* b) {
    auto group = [v](int shift, int mask) { return static_cast<std::uint8_t>((v >> shift) & mask); };
    switch (type) {
    case kOskInt1x7:
        b[0] = static_cast<std::uint8_t>(v & 0xFF);
        break;
    case kOskInt2x7:
        b[0] = group(7, 0x7F), b[1] = group(0, 0x7F);
        break;
    case kOskInt3x7:
        b[0] = group(14, 0x7F), b[1] = group(7, 0x7F), b[2] = group(0, 0x7F);
        break;
    case kOskInt5x7:
        b[0] = group(28, 0x7F), b[1] = group(21, 0x7F), b[2] = group(14, 0x7F), b[3] = group(7, 0x7F);
        b[4] = group(0, 0x7F);
        break;
    case kOskInt2x4:
        b[0] = group(4, 0x0F), b[1] = group(0, 0x0F);
        break;
    case kOskInt3x4:
        b[0] = group(8, 0x0F), b[1] = group(4, 0x0F), b[2] = group(0, 0x0F);
        break;
    case kOskInt4x4:
        b[0] = group(12, 0x0F), b[1] = group(8, 0x0F), b[2] = group(4, 0x0F), b[3] = group(0, 0x0F);
        break;
    default:
        break;
    }
}

std::int32_t COskValue::DecodeInteger(std::int32_t type, const std::uint8_t* b) {
    // Bytes are taken whole and combined with or: a byte above its group width spills over.
    auto combine = [b](int count, int shift) {
        // For kOskInt2x7, the bytes {2, 44} give (2 << 7) | 44 = 300, undoing the encoding.
        std::uint32_t v = 0;
        for (int i = 0; i < count; ++i)
            v = (v << shift) | b[i];
        return static_cast<std::int32_t>(v);
    };
    switch (type) {
    case kOskInt1x7:
        return b[0];
    case kOskInt2x7:
        return combine(2, 7);
    case kOskInt3x7:
        return combine(3, 7);
    case kOskInt5x7:
        return combine(5, 7);
    case kOskInt2x4:
        return combine(2, 4);
    case kOskInt3x4:
        return combine(3, 4);
    case kOskInt4x4:
        return combine(4, 4);
    default:
        return 0;
    }
}

const std::string& COskValue::Name() const {
    return m_definition ? m_definition->name : EmptyName();
}

const COskAddressRange& COskValue::AddressRange() const {
    return m_definition ? m_definition->range : EmptyRange();
}

COskStruct* COskValue::Parent() {
    return m_parent;
}
const COskStruct* COskValue::Parent() const {
    return m_parent;
}

// A range whose end precedes its start gives 0 rather than a huge unsigned size.
std::size_t COskValue::Size() const {
    const std::int64_t size = AddressRange().Size();
    return size > 0 ? static_cast<std::size_t>(size) : 0;
}

// m_bytes is set only when the range fits a non-empty image; otherwise it is null, which turns the
// integer and text accessors into no-ops. Unlike AttachToParent, this logs nothing.
void COskValue::PointInto(COskStruct* parent, std::vector<std::uint8_t>& image) {
    m_parent = parent;
    m_bytes = AddressRange().FitsIn(static_cast<std::int64_t>(image.size())) && !image.empty()
                  ? image.data() + AddressRange().start
                  : nullptr;
}

bool COskValue::AttachToParent(COskStruct* parent) {
    m_parent = parent;
    // The value's range must fit the parent's own range size, and that size must not exceed the
    // image, so the value's bytes lie inside both.
    std::vector<std::uint8_t>* image = parent ? parent->Data() : nullptr;
    const std::int64_t size = parent ? parent->AddressRange().Size() : 0;
    if (!image || !AddressRange().FitsIn(size) || size > static_cast<std::int64_t>(image->size())) {
        LogTo(GetBufferManagerLog(), "Value address range exceeds parent struct's one. : %s\n",
              AbsoluteName().c_str());
        // The parent stays recorded on failure, but the bytes are cleared, so a value that was
        // attached before is detached.
        m_bytes = nullptr;
        return false;
    }
    PointInto(parent, *image);
    return true;
}

int COskValue::ValueKind() const {
    // Without a definition the value counts as an integer; kOskString maps to 1, kOskList to 2 and
    // any other code to 0.
    const std::int32_t type = m_definition ? m_definition->type : kOskInt1x7;
    return type == kOskString ? 1 : type == kOskList ? 2 : 0;
}

void COskValue::SetInteger(std::int32_t v) {
    // Writes only when there are bytes, a numeric type and room for the type's encoding, and
    // otherwise ignores the call. No range check is made here.
    if (m_bytes && m_definition && m_definition->IsNumeric() &&
        Size() >= static_cast<std::size_t>(ValueTypeSize(m_definition->type)))
        EncodeInteger(m_definition->type, v, m_bytes);
}

void COskValue::SetIntegerClipped(std::int32_t v) {
    if (!m_definition)
        return;
    // The bounds are ordered here, so a range written as "100,20" still clamps to 20..100. With
    // 0..127, v = 200 stores 127.
    const std::int32_t lo = std::min(m_definition->minimum, m_definition->maximum);
    const std::int32_t hi = std::max(m_definition->minimum, m_definition->maximum);
    SetInteger(std::clamp(v, lo, hi));
}

std::int32_t COskValue::GetInteger() const {
    if (!m_bytes || !m_definition || !m_definition->IsNumeric() ||
        Size() < static_cast<std::size_t>(ValueTypeSize(m_definition->type)))
        return 0;
    return DecodeInteger(m_definition->type, m_bytes);
}

void COskValue::SetIndex(std::int32_t index) {
    if (!m_definition)
        return;
    // With a table, a missing index is logged and nothing is stored. Without one, any index
    // becomes an integer, which SetInteger stores unclipped.
    if (const auto v = m_definition->ValueAt(index))
        SetInteger(*v);
    else
        LogTo(GetBufferManagerLog(), "Value index is out of range. : %s : %ld\n", AbsoluteName().c_str(),
              static_cast<long>(index));
}

void COskValue::SetIndexClipped(std::int32_t index) {
    if (!m_definition)
        return;
    // Unlike SetIndex, the looked-up integer is clamped to the range before it is stored.
    if (const auto v = m_definition->ValueAt(index))
        SetIntegerClipped(*v);
    else
        LogTo(GetBufferManagerLog(), "Value index is out of range. : %s : %ld\n", AbsoluteName().c_str(),
              static_cast<long>(index));
}

std::int32_t COskValue::GetIndex() const {
    // The index is recomputed from the stored bytes on each call, so it follows any direct write
    // of the integer.
    return m_definition ? m_definition->IndexOf(GetInteger()) : 0;
}

void COskValue::SetRawString(const std::string& text) {
    if (!m_bytes)
        return;
    // Copies at most Size() bytes and no terminator; a shorter text leaves the bytes past its end
    // unchanged.
    std::copy_n(text.begin(), std::min(text.size(), Size()), m_bytes);
}

std::string COskValue::FittedString(const std::string& text) const {
    if (!m_definition)
        return text;
    std::string fitted = text;
    // Pads with the minimum's low byte, or cuts to Size(). With range 32..127 and a 4-byte value,
    // "ab" becomes "ab" followed by two code-32 characters.
    fitted.resize(Size(), static_cast<char>(m_definition->minimum & 0xFF));
    const std::int32_t lo = std::min(m_definition->minimum, m_definition->maximum);
    const std::int32_t hi = std::max(m_definition->minimum, m_definition->maximum);
    for (char& c : fitted)
        c = static_cast<char>(std::clamp<std::int32_t>(static_cast<unsigned char>(c), lo, hi) & 0xFF);
    return fitted;
}

void COskValue::SetString(const std::string& text) {
    if (!m_definition)
        return;
    SetRawString(FittedString(text));
}

// Without bytes the result still has the value's size, filled with zero characters.
std::string COskValue::GetString() const {
    if (!m_bytes)
        return std::string(Size(), '\0');
    return std::string(reinterpret_cast<const char*>(m_bytes), Size());
}

void COskValue::SetList(const std::vector<std::int32_t>&) {}

std::vector<std::int32_t> COskValue::GetList() const {
    return {};
}

bool COskValue::Transmit() {
    // The sender comes from the root buffer only when that buffer is an IOskRootStruct. The
    // address sent is the value's absolute start, not its offset in the parent.
    const COskBuffer* root = RootBuffer();
    const auto* rootStruct = dynamic_cast<const IOskRootStruct*>(root);
    IOskDataSetSender* sender = rootStruct ? rootStruct->Sender() : nullptr;
    if (!sender || !m_bytes)
        return false;
    // The bytes are copied into a new vector, so later writes to the value do not reach what was
    // sent.
    sender->SendDataSet(AbsoluteAddressRange().start, std::vector<std::uint8_t>(m_bytes, m_bytes + Size()));
    return true;
}

void COskValue::ResetToDefault() {
    if (!m_definition)
        return;
    // Defaults go through the normal setters, so a numeric default is stored unclipped, and a text
    // default is padded and clamped by FittedString.
    switch (ValueKind()) {
    case 0:
        SetInteger(m_definition->defaultValue);
        break;
    case 1:
        SetString(m_definition->defaultText);
        break;
    default:
        SetList({m_definition->defaultValue});
        break;
    }
}

void COskValue::Dump(COskTextOut& out) const {
    out.Indent(4);
    COskBuffer::Dump(out);
    const std::int32_t type = m_definition ? m_definition->type : 0;
    out.Printf("type=%d, ", static_cast<int>(type));
    out.Printf("range=%ld %ld, ", static_cast<long>(m_definition ? m_definition->minimum : 0),
               static_cast<long>(m_definition ? m_definition->maximum : 0));
    // Only the integer and text kinds print a default and a value; a list prints just the type and
    // range.
    if (ValueKind() == 0) {
        out.Printf("default=%ld, ", static_cast<long>(m_definition ? m_definition->defaultValue : 0));
        out.Printf("value=%ld\n", static_cast<long>(GetInteger()));
    } else if (ValueKind() == 1) {
        out.Printf("default=");
        for (char c : m_definition->defaultText)
            out.Printf("%c", c);
        out.Printf(", ");
        out.Printf("value=");
        for (char c : GetString())
            out.Printf("%c", c);
    }
    out.Indent(-4);
}

void COskValue::DumpName(COskTextOut& out) const {
    out.Indent(4);
    out.Printf("%s\n", AbsoluteName().c_str());
    out.Indent(-4);
}

bool ReadValueDefinition(COskValue& value, const std::string& typeText, COskScriptAttributes& attributes,
                         std::int32_t defaultStart) {
    // Fails without logging when no buffer manager is published.
    COskBufferManager* manager = GetBufferManager();
    if (!manager)
        return false;
    return ReadValueDefinition(*manager, value, typeText, attributes, defaultStart);
}

bool ReadValueDefinition(COskBufferManager& manager, COskValue& value, const std::string& typeText,
                         COskScriptAttributes& attributes, std::int32_t defaultStart) {
    COskTextOut* log = manager.Log();
    auto definition = std::make_unique<COskValueDefinition>();
    // name is taken in its own first pass, so every later log line carries it even when name comes
    // after the failing attribute.
    for (auto it = attributes.begin(); it != attributes.end();) {
        if (it->name == "name") {
            definition->name = it->value;
            it = attributes.erase(it);
        } else {
            ++it;
        }
    }
    const std::int32_t type = ParseValueType(typeText);
    if (type == kOskNotAType) {
        LogTo(log, "Value type is unknown. : %s : %s\n", definition->name.c_str(), typeText.c_str());
        return false;
    }
    definition->type = type;
    std::int32_t start = defaultStart;
    // For text, ValueTypeSize gives 0, so a text value without a size attribute gets an empty
    // range.
    std::int32_t size = ValueTypeSize(type);
    // With no range or default attribute, a numeric value keeps the definition's default of 64. A
    // range such as "0,10" then fails the default check below.
    definition->minimum = type == kOskString ? 32 : 0;
    definition->maximum = 127;

    for (auto it = attributes.begin(); it != attributes.end();) {
        const std::string& name = it->name;
        const std::string& text = it->value;
        if (name == "address" || name == "size") {
            // address sets the start and size sets the length, in either order; each replaces any
            // earlier one.
            if (!OskParseScriptAddress(text, name == "address" ? start : size)) {
                LogTo(log, "Value address or size has more than four groups. : %s : %s\n", definition->name.c_str(),
                      text.c_str());
                return false;
            }
        } else if (name == "range") {
            if (!ParseRange(text, type, definition->minimum, definition->maximum)) {
                LogTo(log, "Value range is invalid. : %s : %s\n", definition->name.c_str(), text.c_str());
                return false;
            }
        } else if (name == "default") {
            if (type == kOskString) {
                definition->defaultText = text;
            } else if (!ParseDefault(text, type, definition->defaultValue)) {
                LogTo(log, "Value default is invalid. : %s : %s\n", definition->name.c_str(), text.c_str());
                return false;
            }
        } else if (name == "numberTableRef") {
            const COskResourceManager* resources = manager.ResourceManager();
            // A missing resource manager is reported the same way as an unknown table name.
            definition->table = resources ? resources->FindIntegerTable(text) : nullptr;
            if (!definition->table) {
                LogTo(log, "Unable to find number table. : %s : %s.\n", definition->name.c_str(),
                      text.c_str());
                return false;
            }
        } else {
            ++it;
            continue;
        }
        it = attributes.erase(it);
    }

    // The range is built before the checks, but on any failure below the unique_ptr discards the
    // whole definition.
    definition->range = COskAddressRange(start, OskWrapAdd(start, size));
    if (definition->IsNumeric()) {
        // A numeric value must have exactly its encoding's size; an int3x7 given size 2 is
        // rejected.
        if (size != ValueTypeSize(type)) {
            LogTo(log, "Value size must be %02X. : %s : %02X\n", static_cast<unsigned>(ValueTypeSize(type)),
                  definition->name.c_str(), static_cast<unsigned>(size));
            return false;
        }
        // The default is checked against minimum and maximum as written, without the reordering
        // that the clipped setters apply.
        if (definition->defaultValue < definition->minimum ||
            definition->defaultValue > definition->maximum) {
            LogTo(log, "Value default is out of range [%ld,%ld]. : %s : %ld\n",
                  static_cast<long>(definition->minimum), static_cast<long>(definition->maximum),
                  definition->name.c_str(), static_cast<long>(definition->defaultValue));
            return false;
        }
    } else if (type == kOskString && static_cast<std::int64_t>(definition->defaultText.size()) > size) {
        LogTo(log, "Value default is too long. : %s : %s\n", definition->name.c_str(),
              definition->defaultText.c_str());
        return false;
    }
    // Add returns the pooled definition, which the value then points at instead of owning it.
    value.SetDefinition(manager.ValueDefinitions().Add(std::move(definition)));
    return true;
}
