/*
 * Keeps the buffer tree of structs: a root, inner nodes and leaves that own the byte images their
 * values read. Each struct's name and address range live in a definition that the buffer manager's
 * definition set owns, and a leaf's range is relative to its parent. Received data is checked at
 * the root, then cut down the tree to each leaf. The leaf copies the bytes, and the root reports
 * the touched values to the buffer manager. Attaching links parents and sizes the leaf images.
 * Transmit sends each leaf's image through the root's sender, and a script reader builds the
 * definitions.
 */
#include "framework/core/OskStruct.h"

#include <algorithm>
#include <tuple>

#include "framework/core/OskBufferManager.h"
#include "framework/core/OskText.h"
#include "framework/core/OskTextOut.h"

namespace {

// Set by SetMidiStructFactory. While it is null, CreateStructOfKind yields no struct for the kMidi
// kind.
COskMidiStructFactory g_midiStructFactory = nullptr;

void LogTo(COskTextOut* log, const char* format, const std::string& text) {
    if (log)
        log->Printf(format, text.c_str());
}

// Copies the children of `from` into `to` as deep clones.
void CloneChildren(const COskStructList& from, COskStructList& to) {
    to.reserve(from.size());
    for (const auto& child : from)
        to.push_back(child->Clone());
}

// Stops at the first child that fails, so later children are not attached.
bool AttachChildren(COskStructList& children, COskStruct* parent) {
    for (auto& child : children) {
        if (!child->AttachToParent(parent))
            return false;
    }
    return true;
}

// A second or later array element: the name ends in ']' but not in "[0]".
bool IsLaterArrayElement(const std::string& name) {
    // "tone[3]" counts as a later element, while "tone[0]" and "tone" do not.
    return !name.empty() && name.back() == ']' &&
           !(name.size() >= 3 && name.compare(name.size() - 3, 3, "[0]") == 0);
}

// `range` expressed relative to `origin`.
COskAddressRange Relative(const COskAddressRange& range, std::int32_t origin) {
    // The subtraction is done in 64 bits before narrowing. For example, {0x110, 0x118} with origin
    // 0x100 gives {0x10, 0x18}.
    return {static_cast<std::int32_t>(static_cast<std::int64_t>(range.start) - origin),
            static_cast<std::int32_t>(static_cast<std::int64_t>(range.end) - origin)};
}

// The part of `range` (given with its bytes) that lies inside `own`, as a range relative to own's
// start and its bytes; false when the bytes are fewer than the range or nothing overlaps.
bool CutToOwnRange(const COskAddressRange& range, std::span<const std::uint8_t> bytes,
                   const COskAddressRange& own, COskAddressRange& relative,
                   std::span<const std::uint8_t>& part) {
    if (range.Size() < 0 || static_cast<std::int64_t>(bytes.size()) < range.Size())
        return false;
    COskAddressRange cut = range;
    // The range is clipped to the intersection with own. For example, range {0xF0, 0x120} with 48
    // bytes against own {0x100, 0x110} cuts to {0x100, 0x110}. The offset is 0x10, so the part is
    // bytes 16 to 31, and the relative range is {0, 0x10}.
    if (!cut.Intersect(own))
        return false;
    const auto offset = static_cast<std::size_t>(static_cast<std::int64_t>(cut.start) - range.start);
    part = bytes.subspan(offset, static_cast<std::size_t>(cut.Size()));
    relative = Relative(cut, own.start);
    return true;
}

} // namespace

bool COskStructDefinitionLess::operator()(const COskStructDefinition* a,
                                          const COskStructDefinition* b) const {
    // Orders by name, then start, then end. Two definitions with the same name and range compare
    // equal under this order.
    return std::tie(a->name, a->range.start, a->range.end) < std::tie(b->name, b->range.start, b->range.end);
}

const std::string& COskStruct::Name() const {
    // A struct without a definition falls back to the shared empty name and range.
    return m_definition ? m_definition->name : EmptyName();
}

const COskAddressRange& COskStruct::AddressRange() const {
    return m_definition ? m_definition->range : EmptyRange();
}

bool COskStruct::CheckFits(const COskStruct* parent) const {
    // A missing parent always fails the check and is logged.
    if (parent && AddressRange().FitsIn(parent->AddressRange().Size()))
        return true;
    LogTo(GetBufferManagerLog(), "Struct %s address range exceeds parent struct's one.\n", AbsoluteName());
    return false;
}

bool COskStruct::ReceiveData(const COskAddressRange& range, std::span<const std::uint8_t> bytes,
                             COskValueList& changed) {
    COskAddressRange relative;
    std::span<const std::uint8_t> part;
    if (!CutToOwnRange(range, bytes, AddressRange(), relative, part))
        return false;
    bool any = false;
    if (COskStructList* children = ChildStructs()) {
        for (auto& child : *children)
            any = child->ReceiveData(relative, part, changed) || any;
    }
    return any;
}

bool COskStruct::FindValue(std::string_view name, COskValue*& out) {
    std::string_view rest;
    // The base struct holds no values itself. It only passes the remainder after its own name down
    // to its children.
    if (!MatchNamePrefix(name, Name(), rest))
        return false;
    if (COskStructList* children = ChildStructs()) {
        for (auto& child : *children) {
            if (child->FindValue(rest, out))
                return true;
        }
    }
    return false;
}

bool COskStruct::FindStruct(std::string_view name, COskStruct*& out) {
    std::string_view rest;
    if (!MatchNamePrefix(name, Name(), rest))
        return false;
    // Nothing left after this struct's own name means the name denotes this struct.
    if (rest.empty()) {
        out = this;
        return true;
    }
    if (COskStructList* children = ChildStructs()) {
        for (auto& child : *children) {
            if (child->FindStruct(rest, out))
                return true;
        }
    }
    return false;
}

// Returns true whatever the children report.
bool COskStruct::Transmit() {
    if (COskStructList* children = ChildStructs()) {
        for (auto& child : *children)
            child->Transmit();
    }
    return true;
}

void COskStruct::Dump(COskTextOut& out) const {
    out.Indent(4);
    COskBuffer::Dump(out);
    if (const COskStructList* children = ChildStructs()) {
        out.Write("\n");
        out.Printf("<!--child structs-->\n");
        for (const auto& child : *children)
            child->Dump(out);
    }
    if (const std::vector<COskValue>* values = ChildValues()) {
        if (const std::vector<std::uint8_t>* image = Data()) {
            static const char kDigits[] = "0123456789ABCDEF";
            std::string data = "data=";
            // Each byte takes three characters, so {0x0A, 0xFF} prints "data=0A FF ".
            data.reserve(data.size() + image->size() * 3 + 1);
            for (std::uint8_t b : *image) {
                data += kDigits[b >> 4];
                data += kDigits[b & 15];
                data += ' ';
            }
            out.Write(data + "\n");
        }
        out.Printf("<!--child values-->\n");
        for (const COskValue& value : *values)
            value.Dump(out);
    }
    out.Indent(-4);
}

void COskStruct::DumpName(COskTextOut& out) const {
    out.Indent(4);
    out.Printf("%s\n", AbsoluteName().c_str());
    if (const COskStructList* children = ChildStructs()) {
        for (const auto& child : *children) {
            // A later array element is printed only by its name and a ":" line one level deeper,
            // not expanded. The +4, +4, -8 steps restore the indent afterwards.
            if (IsLaterArrayElement(child->Name())) {
                out.Indent(4);
                out.Printf("%s\n", child->AbsoluteName().c_str());
                out.Indent(4);
                out.Write(":\n");
                out.Indent(-8);
            } else {
                child->DumpName(out);
            }
        }
    }
    if (const std::vector<COskValue>* values = ChildValues()) {
        for (const COskValue& value : *values)
            value.DumpName(out);
    }
    out.Indent(-4);
}

// The root skips the fit check and becomes its children's parent.
bool COskRootStruct::AttachToParent(COskStruct*) {
    return AttachChildren(m_children, this);
}

// The children are deep-cloned; the sender and the modified flag are copied as they are.
std::unique_ptr<COskStruct> COskRootStruct::Clone() const {
    auto clone = std::make_unique<COskRootStruct>();
    clone->SetDefinition(Definition());
    CloneChildren(m_children, clone->m_children);
    clone->m_sender = m_sender;
    clone->m_modified = m_modified;
    return clone;
}

bool COskRootStruct::Receive(const std::vector<std::uint8_t>& address,
                             const std::vector<std::uint8_t>& data) {
    // Outside input: at most four 7-bit groups, and a range that stays within 32 bits.
    if (address.size() > 4 || data.empty())
        return false;
    const std::int64_t start = COskAddress::FromBytes(address).Value();
    const std::int64_t end = start + static_cast<std::int64_t>(data.size());
    // For example, a start of 0x7FFFFFF0 with 32 data bytes ends past INT32_MAX and is rejected
    // before the narrowing cast.
    if (end > INT32_MAX)
        return false;
    // The whole range must lie inside the struct's image, not just touch it.
    const COskAddressRange range(static_cast<std::int32_t>(start), static_cast<std::int32_t>(end));
    if (!AddressRange().ContainsRange(range))
        return false;
    COskValueList changed;
    if (!ReceiveData(range, data, changed))
        return false;
    // Values are reported only after the whole range was received, and only when a buffer manager
    // exists.
    if (COskBufferManager* manager = GetBufferManager())
        manager->NotifyValuesChanged(changed);
    return true;
}

bool COskNodeStruct::AttachToParent(COskStruct* parent) {
    // The parent is recorded even when the fit check then fails.
    m_parent = parent;
    return CheckFits(parent) && AttachChildren(m_children, this);
}

std::unique_ptr<COskStruct> COskNodeStruct::Clone() const {
    auto clone = std::make_unique<COskNodeStruct>();
    clone->SetDefinition(Definition());
    CloneChildren(m_children, clone->m_children);
    clone->m_parent = m_parent;
    return clone;
}

bool COskLeafStruct::AttachToParent(COskStruct* parent) {
    m_parent = parent;
    if (!CheckFits(parent))
        return false;
    // The size is capped at kMaxImageBytes before it is used to size the image.
    if (AddressRange().Size() > kMaxImageBytes) {
        if (COskTextOut* log = GetBufferManagerLog())
            log->Printf("Leaf struct is too large. : %s : %lld\n", AbsoluteName().c_str(),
                        static_cast<long long>(AddressRange().Size()));
        return false;
    }
    // resize zero-fills only new bytes, so an image that already has bytes keeps them.
    m_image.resize(static_cast<std::size_t>(AddressRange().Size()), 0);
    for (COskValue& value : m_values) {
        if (!value.AttachToParent(this))
            return false;
    }
    return true;
}

bool COskLeafStruct::ReceiveData(const COskAddressRange& range, std::span<const std::uint8_t> bytes,
                                 COskValueList& changed) {
    COskAddressRange relative;
    std::span<const std::uint8_t> part;
    if (!CutToOwnRange(range, bytes, AddressRange(), relative, part))
        return false;
    // Values overlapping the relative range are listed as changed before the copy, even when none
    // of the bytes fit.
    for (COskValue& value : m_values) {
        if (value.AddressRange().Overlaps(relative))
            changed.push_back(&value);
    }
    // The image may be smaller than the range before the leaf is attached: copy what fits.
    const std::int64_t room = static_cast<std::int64_t>(m_image.size()) - relative.start;
    const std::int64_t count =
        std::min<std::int64_t>(relative.end - relative.start, std::max<std::int64_t>(room, 0));
    if (count > 0)
        std::copy_n(part.begin(), count, m_image.begin() + relative.start);
    return true;
}

bool COskLeafStruct::FindValue(std::string_view name, COskValue*& out) {
    std::string_view rest;
    if (!MatchNamePrefix(name, Name(), rest))
        return false;
    for (COskValue& value : m_values) {
        // After the leaf's own name, the remainder must equal a value's name exactly.
        if (value.Name() == rest) {
            out = &value;
            return true;
        }
    }
    return false;
}

bool COskLeafStruct::FindStruct(std::string_view name, COskStruct*& out) {
    // A leaf answers only to its exact name; a remainder is never searched further down.
    if (name != Name())
        return false;
    out = this;
    return true;
}

bool COskLeafStruct::Transmit() {
    // Fails when the root buffer does not implement IOskRootStruct or has no sender. Otherwise the
    // whole image is sent at the leaf's absolute start.
    const auto* root = dynamic_cast<const IOskRootStruct*>(RootBuffer());
    IOskDataSetSender* sender = root ? root->Sender() : nullptr;
    if (!sender)
        return false;
    sender->SendDataSet(AbsoluteAddressRange().start, m_image);
    return true;
}

std::unique_ptr<COskStruct> COskLeafStruct::Clone() const {
    auto clone = std::make_unique<COskLeafStruct>();
    clone->SetDefinition(Definition());
    // The values are copied first and then redirected, because the copies would otherwise still
    // refer to this leaf's image.
    clone->m_values = m_values;
    clone->m_image = m_image;
    clone->m_parent = m_parent;
    // The clone's values read and write the clone's own image, never the original's.
    for (COskValue& value : clone->m_values)
        value.PointInto(clone.get(), clone->m_image);
    return clone;
}

void SetMidiStructFactory(COskMidiStructFactory factory) {
    g_midiStructFactory = factory;
}

std::unique_ptr<COskStruct> CreateStructOfKind(int kind) {
    // Any unknown kind yields no struct.
    switch (kind) {
    case COskStruct::kRoot:
        return std::make_unique<COskRootStruct>();
    case COskStruct::kNode:
        return std::make_unique<COskNodeStruct>();
    case COskStruct::kLeaf:
        return std::make_unique<COskLeafStruct>();
    case COskStruct::kMidi:
        return g_midiStructFactory ? g_midiStructFactory() : nullptr;
    default:
        return nullptr;
    }
}

bool ReadStructDefinition(COskStruct& target, COskScriptAttributes& attributes, std::int32_t defaultStart,
                          std::int32_t defaultSize) {
    COskBufferManager* manager = GetBufferManager();
    // False when no buffer manager exists.
    return manager && ReadStructDefinition(*manager, target, attributes, defaultStart, defaultSize);
}

bool ReadStructDefinition(COskBufferManager& manager, COskStruct& target, COskScriptAttributes& attributes,
                          std::int32_t defaultStart, std::int32_t defaultSize) {
    auto definition = std::make_unique<COskStructDefinition>();
    std::int32_t start = defaultStart;
    std::int32_t size = defaultSize;
    std::string tooLong;
    // "name", "address" and "size" are applied and erased, and any other attribute stays in the
    // list. The start and size begin at the given defaults.
    for (auto it = attributes.begin(); it != attributes.end();) {
        if (it->name == "name") {
            definition->name = it->value;
        } else if (it->name == "address" || it->name == "size") {
            // A value that fails to parse is remembered, and only the last such value is reported.
            if (!OskParseScriptAddress(it->value, it->name == "address" ? start : size))
                tooLong = it->value;
        } else {
            ++it;
            continue;
        }
        it = attributes.erase(it);
    }
    if (!tooLong.empty()) {
        if (COskTextOut* log = GetBufferManagerLog())
            log->Printf("Struct address or size has more than four groups. : %s : %s\n", definition->name.c_str(),
                        tooLong.c_str());
        // On failure, the attributes applied so far are already erased and the target's definition
        // is unchanged.
        return false;
    }
    definition->range = COskAddressRange(start, OskWrapAdd(start, size));
    // The target receives the pointer that the manager's definition set returns from Add.
    target.SetDefinition(manager.StructDefinitions().Add(std::move(definition)));
    return true;
}

// Resets depth-first: every child struct first, then this struct's own values.
void ResetValuesToDefaults(COskStruct& target) {
    if (COskStructList* children = target.ChildStructs()) {
        for (auto& child : *children)
            ResetValuesToDefaults(*child);
    }
    if (std::vector<COskValue>* values = target.ChildValues()) {
        for (COskValue& value : *values)
            value.ResetToDefault();
    }
}
