#pragma once
// The struct tree over the device-style byte image: root and node structs hold child structs, leaf
// structs hold values and the bytes those values live in. Ranges are relative to the parent.
#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/OskBuffer.h"
#include "framework/core/OskBufferHandler.h"
#include "framework/core/OskDefinitionPool.h"
#include "framework/core/OskScriptDefinition.h"
#include "framework/core/OskValue.h"

class COskBufferManager;

struct COskStructDefinition {
    std::string name;
    COskAddressRange range;
};

// Orders by name, then range.
struct COskStructDefinitionLess {
    bool operator()(const COskStructDefinition* a, const COskStructDefinition* b) const;
};

// Pools equal definitions (same name and range) once, in insertion order.
using COskStructDefinitions = COskDefinitionPool<COskStructDefinition, COskStructDefinitionLess>;

// The receiver of a root struct's outgoing data: a data-set message to the device.
class IOskDataSetSender {
public:
    virtual ~IOskDataSetSender() = default;
    virtual void SendDataSet(std::int32_t address, const std::vector<std::uint8_t>& bytes) = 0;
};

// Secondary interface of every root struct.
class IOskRootStruct {
public:
    virtual ~IOskRootStruct() = default;
    virtual void SetSender(IOskDataSetSender*) {}
    virtual IOskDataSetSender* Sender() const { return nullptr; }
    // A received data set: the address in 7-bit groups (at most 4) and the data bytes.
    virtual bool Receive(const std::vector<std::uint8_t>&, const std::vector<std::uint8_t>&) { return true; }
};

// Secondary interface of the MIDI struct of the MIDI layer.
class IOskMidiStruct {
public:
    virtual ~IOskMidiStruct() = default;
};

class COskStruct;
using COskStructList = std::vector<std::unique_ptr<COskStruct>>;

class COskStruct : public COskBuffer {
public:
    enum { kRoot = 0, kNode = 1, kLeaf = 2, kMidi = 3 };

    const std::string& Name() const override;
    const COskAddressRange& AddressRange() const override;
    void Dump(COskTextOut& out) const override;
    void DumpName(COskTextOut& out) const override;

    virtual int Kind() const = 0;
    virtual COskStructList* ChildStructs() { return nullptr; }
    virtual const COskStructList* ChildStructs() const { return nullptr; }
    virtual std::vector<COskValue>* ChildValues() { return nullptr; }
    virtual const std::vector<COskValue>* ChildValues() const { return nullptr; }
    virtual std::vector<std::uint8_t>* Data() { return nullptr; }
    virtual const std::vector<std::uint8_t>* Data() const { return nullptr; }
    // Copies the bytes of `range` (in the parent's coordinates; `bytes` covers it exactly) into the
    // images they cover and lists the values they touch; true when any leaf took bytes.
    virtual bool ReceiveData(const COskAddressRange& range, std::span<const std::uint8_t> bytes,
                             COskValueList& changed);
    // `name` is relative to this struct's parent.
    virtual bool FindValue(std::string_view name, COskValue*& out);
    virtual bool FindStruct(std::string_view name, COskStruct*& out);
    virtual bool Transmit();
    virtual void TransmitAll() { Transmit(); }
    // A deep copy; its values point into its own images.
    virtual std::unique_ptr<COskStruct> Clone() const = 0;
    // The struct's own image when it has one, then every child's, depth first; false at the first
    // failure of the stream.
    bool WriteData(std::ostream& out) const;

    const COskStructDefinition* Definition() const { return m_definition; }
    void SetDefinition(const COskStructDefinition* definition) { m_definition = definition; }

protected:
    // Checks the range against the parent's size; logs and answers false when it does not fit.
    bool CheckFits(const COskStruct* parent) const;

private:
    const COskStructDefinition* m_definition = nullptr;
};

class COskRootStruct : public COskStruct, public IOskRootStruct {
public:
    COskStruct* Parent() override { return nullptr; }
    const COskStruct* Parent() const override { return nullptr; }
    bool AttachToParent(COskStruct* parent) override;
    int Kind() const override { return kRoot; }
    COskStructList* ChildStructs() override { return &m_children; }
    const COskStructList* ChildStructs() const override { return &m_children; }
    std::unique_ptr<COskStruct> Clone() const override;

    void SetSender(IOskDataSetSender* sender) override { m_sender = sender; }
    IOskDataSetSender* Sender() const override { return m_sender; }
    // At most 4 address groups; the range length is the number of data bytes.
    bool Receive(const std::vector<std::uint8_t>& address, const std::vector<std::uint8_t>& data) override;

    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

private:
    COskStructList m_children;
    IOskDataSetSender* m_sender = nullptr;
    bool m_modified = false;
};

class COskNodeStruct : public COskStruct {
public:
    COskStruct* Parent() override { return m_parent; }
    const COskStruct* Parent() const override { return m_parent; }
    bool AttachToParent(COskStruct* parent) override;
    int Kind() const override { return kNode; }
    COskStructList* ChildStructs() override { return &m_children; }
    const COskStructList* ChildStructs() const override { return &m_children; }
    std::unique_ptr<COskStruct> Clone() const override;

private:
    COskStructList m_children;
    COskStruct* m_parent = nullptr;
};

class COskLeafStruct : public COskStruct {
public:
    // The largest image a leaf may declare; a larger one is a script fault, refused with a log line.
    static constexpr std::int64_t kMaxImageBytes = 16 * 1024 * 1024;

    COskStruct* Parent() override { return m_parent; }
    const COskStruct* Parent() const override { return m_parent; }
    bool AttachToParent(COskStruct* parent) override;
    int Kind() const override { return kLeaf; }
    std::vector<COskValue>* ChildValues() override { return &m_values; }
    const std::vector<COskValue>* ChildValues() const override { return &m_values; }
    std::vector<std::uint8_t>* Data() override { return &m_image; }
    const std::vector<std::uint8_t>* Data() const override { return &m_image; }
    bool ReceiveData(const COskAddressRange& range, std::span<const std::uint8_t> bytes,
                     COskValueList& changed) override;
    bool FindValue(std::string_view name, COskValue*& out) override;
    bool FindStruct(std::string_view name, COskStruct*& out) override;
    bool Transmit() override;
    std::unique_ptr<COskStruct> Clone() const override;

private:
    std::vector<COskValue> m_values;
    std::vector<std::uint8_t> m_image;
    COskStruct* m_parent = nullptr;
};

// Makes the MIDI struct of the MIDI layer (kind 3), which installs it.
using COskMidiStructFactory = std::unique_ptr<COskStruct> (*)();
void SetMidiStructFactory(COskMidiStructFactory factory);

// 0 root, 1 node, 2 leaf, 3 MIDI struct (when its factory is installed); none for any other kind.
std::unique_ptr<COskStruct> CreateStructOfKind(int kind);

// Takes "name", "address" and "size" out of the list (the last of each wins) into a pooled definition.
bool ReadStructDefinition(COskStruct& target, COskScriptAttributes& attributes, std::int32_t defaultStart,
                          std::int32_t defaultSize);
bool ReadStructDefinition(COskBufferManager& manager, COskStruct& target, COskScriptAttributes& attributes,
                          std::int32_t defaultStart, std::int32_t defaultSize);

// Every value below the struct takes its default; no handler is told.
void ResetValuesToDefaults(COskStruct& target);
