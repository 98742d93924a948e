#pragma once
// A built tree for the value-change tests, a handler that records every event it is sent, and a
// view manager that records what reached the views.
#include <memory>
#include <string>
#include <vector>

#include "ScriptFixture.h"

namespace qmtest {

// Root "vs": leaf "a" (x, y: int1x7; lvl: bound to the number table "levels") of 3 bytes, then
// leaf "b" (w: int2x7; s: a 3-byte text) of 5 bytes.
inline const char* const kChangeTree =
    "<structType><type>a</type><name>a</name>"
    "<value><name>x</name><default>1</default></value><value><name>y</name><default>2</default></value>"
    "<value><name>lvl</name><numberTableRef>levels</numberTableRef><default>10</default></value></structType>"
    "<structType><type>b</type><name>b</name><value><type>int2x7</type><name>w</name><default>100</default></"
    "value>"
    "<value><type>string</type><name>s</name><size>03</size><default>abc</default></value></structType>"
    "<structType><type>vs</type><name>vs</name><struct><type>a</type></struct><struct><type>b</type></struct>"
    "</structType><struct><type>vs</type></struct>";

// Each event as one line: its name, then the absolute names (and new contents) it carried.
class RecordingHandler : public IOskBufferHandler {
public:
    explicit RecordingHandler(std::vector<std::string>& events) : m_events(events) {}
    bool cancelInteger = false;
    bool cancelString = false;
    bool cancelLists = false;
    bool claimRead = false;

    bool OnBeforeSetInteger(const COskIntegerChanges& changes) override {
        std::string line = "beforeInteger";
        // Piece by piece here and below: GCC 12 reports " " + a temporary as an overlapping copy
        // (-Wrestrict).
        for (const auto& [value, integer] : changes) {
            line += ' ';
            line += value->AbsoluteName() + "=" + std::to_string(integer);
        }
        m_events.push_back(line);
        return cancelInteger;
    }
    bool OnBeforeSetString(const COskStringChanges& changes) override {
        std::string line = "beforeString";
        for (const auto& [value, text] : changes) {
            line += ' ';
            line += value->AbsoluteName() + "=" + text;
        }
        m_events.push_back(line);
        return cancelString;
    }
    bool OnBeforeSetLists(const COskListChanges& changes) override {
        m_events.push_back("beforeLists " + std::to_string(changes.size()));
        return cancelLists;
    }
    bool OnAfterSet(const COskBufferList& values) override { return Record("afterSet", values); }
    bool OnBeforeRead(COskStruct* target, std::istream&) override {
        m_events.push_back("beforeRead " + target->AbsoluteName());
        return claimRead;
    }
    bool OnAfterRead(const COskValueList& values) override {
        return Record("afterRead", COskBufferList(values.begin(), values.end()));
    }
    bool OnValuesChanged(const COskValueList& values) override {
        return Record("changed", COskBufferList(values.begin(), values.end()));
    }

private:
    bool Record(const std::string& name, const COskBufferList& values) {
        std::string line = name;
        for (const COskBuffer* value : values) {
            line += ' ';
            line += value->AbsoluteName();
        }
        m_events.push_back(line);
        return false;
    }
    std::vector<std::string>& m_events;
};

class RecordingViews : public COskViewManager {
public:
    std::vector<std::vector<std::string>> deliveries;
    bool OnBuffersChanged(const COskBufferList& buffers) override {
        std::vector<std::string> names;
        for (const COskBuffer* buffer : buffers)
            names.push_back(buffer->AbsoluteName());
        deliveries.push_back(names);
        return !buffers.empty();
    }
};

inline std::vector<std::string> Names(const COskBufferList& buffers) {
    std::vector<std::string> names;
    for (const COskBuffer* buffer : buffers)
        names.push_back(buffer->AbsoluteName());
    return names;
}

struct SentDataSet {
    std::int32_t address;
    std::vector<std::uint8_t> bytes;
    bool operator==(const SentDataSet&) const = default;
};

// A MIDI output stand-in: records data sets and requests, and remembers a last message.
class RecordingOutput : public IOskDataSetSender {
public:
    std::vector<SentDataSet> sent;
    void SendDataSet(std::int32_t address, const std::vector<std::uint8_t>& bytes) override {
        sent.push_back({address, bytes});
    }
};

} // namespace qmtest
