#include "midi/MetaEvent.h"

namespace ML {

void CMetaEvent::SetSequenceNumber(std::uint16_t number) {
    m_data = {static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number)};
}

void CMetaEvent::SetTempo(std::uint32_t microsecondsPerQuarter) {
    m_data = {static_cast<std::uint8_t>(microsecondsPerQuarter >> 16), static_cast<std::uint8_t>(microsecondsPerQuarter >> 8),
              static_cast<std::uint8_t>(microsecondsPerQuarter)};
}

std::uint32_t CMetaEvent::BigEndian(std::size_t count) const {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = (value << 8) | At(i);
    return value;
}

} // namespace ML
