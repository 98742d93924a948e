/*
 * Mirrors the last message of a bound source into a named value as hex text. Bind sets the source
 * and resolves the value name. Update writes the text when it has changed and records the value as
 * changed, and Text reads it back without the padding.
 */
#include "framework/core/OskMessageMonitor.h"

#include <cstdio>

#include "framework/core/OskBufferManager.h"
#include "framework/core/OskMidiRequester.h"

namespace {
constexpr std::size_t kLongestMessage = 256;
}

bool COskMessageMonitor::Bind(IOskMessageSource* source, const std::string& valueName) {
    m_source = source;
    m_reference = COskValueReference(valueName);
    return m_reference.Resolve();
}

void COskMessageMonitor::Update(COskBufferManager& manager) {
    COskValue* value = m_reference.Value();
    if (!m_source || !value)
        return;
    // The message is written as uppercase byte pairs joined by spaces ({0xF0, 0x41} gives "F0 41")
    // and padded with spaces to the value's address-range size. An empty or over-256-byte message,
    // or text longer than that size, leaves the value untouched.
    const std::vector<std::uint8_t> bytes = m_source->LastMessage();
    const std::size_t size = static_cast<std::size_t>(value->AddressRange().Size());
    if (bytes.empty() || bytes.size() > kLongestMessage)
        return;
    std::string text;
    text.reserve(bytes.size() * 3);
    for (std::uint8_t byte : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X ", byte);
        text += hex;
    }
    text.pop_back();
    if (text.size() > size)
        return;
    text.resize(size, ' ');
    if (text == value->GetString())
        return;
    value->SetRawString(text);
    manager.AddChangedValue(value);
}

std::string COskMessageMonitor::Text() const {
    const COskValue* value = m_reference.Value();
    if (!value)
        return {};
    std::string text = value->GetString();
    const std::size_t last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}
