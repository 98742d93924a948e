/*
 * Packs numeric meta data big-endian, high byte first: sequence numbers as two bytes and tempos as
 * three, dropping bits above 24.
 */
#include "midi/MetaEvent.h"

#include "midi/SmfHeader.h"

#include <algorithm>

namespace ML {

void CMetaEvent::SetSequenceNumber(std::uint16_t number) {
    m_data = {static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number)};
}

void CMetaEvent::SetTempo(std::uint32_t microsecondsPerQuarter) {
    m_data = {static_cast<std::uint8_t>(microsecondsPerQuarter >> 16), static_cast<std::uint8_t>(microsecondsPerQuarter >> 8),
              static_cast<std::uint8_t>(microsecondsPerQuarter)};
}

// The first `count` data bytes (at most 4), missing ones taken as 0.
std::uint32_t CMetaEvent::BigEndian(std::size_t count) const {
    const std::size_t present = std::min(count, m_data.size());
    // A missing trailing byte counts as a low zero byte. For tempo data 07 A1, present is 2 and
    // the read value is shifted 8 bits left.
    return ReadBigEndian(m_data.data(), present) << (8 * (count - present));
}

} // namespace ML
