/*
 * Applies one device operation to each named buffer. Invoke() splits the argument, looks each name
 * up first as a struct and then as a value, and calls the subclass's ApplyToStruct or
 * ApplyToValue. The wait cursor is held for the whole loop.
 */
#include "framework/core/OskBufferFunctor.h"

#include <vector>

#include "framework/core/OskBufferManager.h"
#include "framework/core/OskFramework.h"
#include "framework/core/OskMidiRequester.h"
#include "framework/core/OskText.h"
#include "framework/core/OskTextOut.h"
#include "framework/core/OskWaitCursor.h"

namespace {

bool SendRequest(COskBuffer& buffer) {
    const auto* root = dynamic_cast<const IOskRootStruct*>(buffer.RootBuffer());
    // Both casts must succeed. A root whose sender cannot send data requests makes the request
    // fail, and nothing is sent.
    auto* sender = root ? dynamic_cast<IOskDataRequestSender*>(root->Sender()) : nullptr;
    if (!sender)
        return false;
    const COskAddressRange range = buffer.AbsoluteAddressRange();
    // Sends the absolute start and the size, end minus start narrowed to 32 bits.
    sender->SendDataRequest(range.start, static_cast<std::int32_t>(range.Size()));
    return true;
}

IOskMidiRequester* RequesterOf(const COskBuffer& buffer) {
    return OskFramework().MidiManager().FindBufferRequester(buffer);
}

} // namespace

std::string AOskBufferFunctor::Invoke(const std::string& argument) {
    COskWaitCursor wait;
    std::vector<std::string> names;
    OskSplitCommaList(argument, names);
    COskBufferManager* manager = GetBufferManager();
    for (const std::string& name : names) {
        COskStruct* target = nullptr;
        // Only a struct whose ApplyToStruct answers true ends this name's handling. A struct whose
        // application failed is tried again as a value with the same name.
        if (manager && manager->FindStruct(name, target) && ApplyToStruct(*target))
            continue;
        COskValue* value = nullptr;
        if (manager && manager->FindValue(name, value)) {
            ApplyToValue(*value);
            continue;
        }
        // Logging depends on target still being null after FindStruct, so a found struct whose
        // application failed, and which matches no value, is not logged.
        if (!target) {
            if (COskTextOut* log = GetBufferManagerLog())
                log->Printf("Buffer functor found no buffer. : %s\n", name.c_str());
        }
    }
    // The result is the same whatever happened to each name.
    return "1";
}

bool FOskSendDt1::ApplyToStruct(COskStruct& target) {
    return target.Transmit();
}
bool FOskSendDt1::ApplyToValue(COskValue& value) {
    return value.Transmit();
}

bool FOskSendRq1::ApplyToStruct(COskStruct& target) {
    return SendRequest(target);
}
bool FOskSendRq1::ApplyToValue(COskValue& value) {
    return SendRequest(value);
}

bool FOskRequestRq1Dt1::ApplyToStruct(COskStruct& target) {
    IOskMidiRequester* requester = RequesterOf(target);
    // No requester for the buffer counts as failure, so Invoke() then tries the name as a value.
    return requester && requester->RequestBufferTree(target, false);
}

bool FOskRequestRq1Dt1::ApplyToValue(COskValue& value) {
    IOskMidiRequester* requester = RequesterOf(value);
    return requester && requester->RequestBuffer(value, false);
}
