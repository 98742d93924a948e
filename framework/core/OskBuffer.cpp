/*
 * Derives a buffer's absolute name, absolute range and root by following Parent() links up to the
 * node without a parent. The walk is repeated on every call. The dump output is built from these
 * results.
 */
#include "framework/core/OskBuffer.h"

#include <cstdint>
#include <vector>

#include "framework/core/OskFramework.h"
#include "framework/core/OskMidiManager.h"
#include "framework/core/OskStruct.h"
#include "framework/core/OskTextOut.h"

const std::string& COskBuffer::EmptyName() {
    static const std::string empty;
    return empty;
}

const COskAddressRange& COskBuffer::EmptyRange() {
    static const COskAddressRange empty;
    return empty;
}

std::string COskBuffer::AbsoluteName() const {
    std::vector<const COskBuffer*> chain;
    std::size_t length = 0;
    for (const COskBuffer* b = this; b; b = b->Parent()) {
        chain.push_back(b);
        // Counts one dot per name so that the joined name is reserved once.
        length += b->Name().size() + 1;
    }
    std::string name;
    name.reserve(length);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // A dot goes before every name except the root's, so an empty root name still leaves a
        // leading dot, as in ".child".
        if (!name.empty() || it != chain.rbegin())
            name += '.';
        name += (*it)->Name();
    }
    return name;
}

COskAddressRange COskBuffer::AbsoluteAddressRange() const {
    std::int32_t start = 0;
    // The walk includes this buffer's own start. Example: root at 0x1000, child at 0x20 and value
    // at 0x4 give 0x1024.
    for (const COskBuffer* b = this; b; b = b->Parent())
        start = OskWrapAdd(start, b->AddressRange().start);
    const COskAddressRange& own = AddressRange();
    // The size is taken in unsigned arithmetic so that a range crossing the sign boundary cannot
    // overflow; the end is start plus size, wrapped.
    const auto size = static_cast<std::int32_t>(static_cast<std::uint32_t>(own.end) -
                                                static_cast<std::uint32_t>(own.start));
    return {start, OskWrapAdd(start, size)};
}

COskBuffer* COskBuffer::RootBuffer() {
    COskBuffer* b = this;
    while (b->Parent())
        b = b->Parent();
    return b;
}

const COskBuffer* COskBuffer::RootBuffer() const {
    const COskBuffer* b = this;
    while (b->Parent())
        b = b->Parent();
    return b;
}

std::vector<IOskMidiInput*> COskBuffer::MidiInputsOfRoot() const {
    // A root that is no root struct is fed by no MIDI inputs.
    const auto* root = dynamic_cast<const IOskRootStruct*>(RootBuffer());
    if (!root)
        return {};
    return COskFramework::Instance().MidiManager().InputsOfRoot(*root);
}

void COskBuffer::Dump(COskTextOut& out) const {
    const COskAddressRange range = AbsoluteAddressRange();
    out.Write(AbsoluteName());
    out.Write(", ");
    // Both bounds print as eight-digit unsigned hex, so negative values show as their two's
    // complement.
    out.Printf("address=%08lX %08lX, ", static_cast<unsigned long>(static_cast<std::uint32_t>(range.start)),
               static_cast<unsigned long>(static_cast<std::uint32_t>(range.end)));
}

void COskBuffer::DumpName(COskTextOut& out) const {
    out.Printf("%s\n", AbsoluteName().c_str());
}
