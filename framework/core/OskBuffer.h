#pragma once
// A named node of the buffer tree with an address range relative to its parent: the base of every
// struct and value. Name and range live in the buffer's pooled definition.
#include <string>
#include <vector>

#include "framework/core/OskAddress.h"

class COskStruct;
class IOskMidiInput;
class COskTextOut;

class COskBuffer {
public:
    virtual ~COskBuffer() = default;

    // The last component of the absolute name.
    virtual const std::string& Name() const = 0;
    // Relative to the parent's start (absolute for a root struct).
    virtual const COskAddressRange& AddressRange() const = 0;
    virtual COskStruct* Parent() = 0;
    virtual const COskStruct* Parent() const = 0;
    // Binds the buffer under its parent and checks its range.
    virtual bool AttachToParent(COskStruct* parent) = 0;
    // The absolute name, ", " and "address=%08lX %08lX, " with the absolute range.
    virtual void Dump(COskTextOut& out) const;
    // The absolute name and a line feed.
    virtual void DumpName(COskTextOut& out) const;

    // The names of the root, every ancestor and this buffer joined by ".".
    std::string AbsoluteName() const;
    // Start = own start plus the starts of all ancestors; end = start + own size.
    COskAddressRange AbsoluteAddressRange() const;
    // The outermost ancestor, or this buffer when it has no parent.
    COskBuffer* RootBuffer();
    const COskBuffer* RootBuffer() const;
    // The MIDI inputs of the framework's MIDI manager that feed this buffer's root struct, in the
    // manager's input order; empty when the root is no root struct or none feeds it.
    std::vector<IOskMidiInput*> MidiInputsOfRoot() const;

protected:
    static const std::string& EmptyName();
    static const COskAddressRange& EmptyRange();
};
