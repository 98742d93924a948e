#include "midi/SmfReader.h"

namespace ML {

bool CSmfReader::Read() {
    m_trackCount = 0;
    m_position = 0;
    m_endOfTrack = false;
    m_runningStatus = 0;

    std::span<const std::uint8_t> bytes;
    if (!Take(CSmfHeader::kSize, bytes))
        return false;
    CSmfHeader header;
    header.FromBytes(bytes);
    if (!header.HasMagic() || !header.HasValidLength())
        return false;
    OnHeader(header);
    // The count is unsigned in the file: 8000 hex or more tracks are that many, not none.
    m_trackCount = static_cast<std::uint16_t>(header.TrackCount());

    for (std::uint32_t track = 0; track < m_trackCount; ++track) {
        if (!Take(CSmfTrackHeader::kSize, bytes))
            return false;
        CSmfTrackHeader trackHeader;
        trackHeader.FromBytes(bytes);
        if (!trackHeader.HasMagic())
            return false;
        OnTrackHeader(trackHeader);
        // The chunk length is not used: events run up to the end-of-track event.
        m_endOfTrack = false;
        while (!m_endOfTrack)
            if (!ReadEvent())
                return false;
    }
    return true;
}

// Takes exactly `count` bytes at the position and advances past them.
bool CSmfReader::Take(std::size_t count, std::span<const std::uint8_t>& bytes) {
    bytes = ReadBytes(m_position, count);
    if (bytes.size() < count)
        return false;
    bytes = bytes.first(count);
    m_position += count;
    return true;
}

bool CSmfReader::ReadVariableLength(std::uint32_t& value) {
    value = 0;
    std::span<const std::uint8_t> bytes;
    for (int i = 0; i < 4; ++i) {
        if (!Take(1, bytes))
            return false;
        value = (value << 7) | (bytes[0] & 0x7F);
        if ((bytes[0] & 0x80) == 0)
            return true;
    }
    return false;
}

bool CSmfReader::ReadEvent() {
    std::uint32_t delta = 0;
    if (!ReadVariableLength(delta))
        return false;
    std::span<const std::uint8_t> bytes;
    if (!Take(1, bytes))
        return false;
    const std::uint8_t status = bytes[0];
    if (status == 0xF0 || status == 0xF7)
        return ReadSystemExclusive(delta, status);
    if (status == 0xFF)
        return ReadMetaEvent(delta);
    return ReadShortMessage(delta, status);
}

bool CSmfReader::ReadMetaEvent(std::uint32_t delta) {
    std::span<const std::uint8_t> bytes;
    if (!Take(1, bytes))
        return false;
    const std::uint8_t type = bytes[0];
    std::uint32_t length = 0;
    if (!ReadVariableLength(length) || !Take(length, bytes))
        return false;
    const CMetaEvent event(type, {bytes.begin(), bytes.end()});
    OnMetaEvent(delta, event);
    if (type == CMetaEvent::kEndOfTrack)
        m_endOfTrack = true;
    return true;
}

bool CSmfReader::ReadSystemExclusive(std::uint32_t delta, std::uint8_t status) {
    std::uint32_t length = 0;
    std::span<const std::uint8_t> bytes;
    if (!ReadVariableLength(length) || !Take(length, bytes))
        return false;
    CLongMessage message;
    if (status == 0xF0) {
        std::vector<std::uint8_t> data;
        data.reserve(bytes.size() + 1);
        data.push_back(0xF0);
        data.insert(data.end(), bytes.begin(), bytes.end());
        message.SetData(data);
    } else {
        message.SetData(bytes);
    }
    OnLongMessage(delta, message);
    return true;
}

bool CSmfReader::ReadShortMessage(std::uint32_t delta, std::uint8_t status) {
    if (status < 0x80) {
        // A data byte under running status: put it back.
        --m_position;
        status = m_runningStatus;
    }
    std::size_t dataCount = 0;
    switch (status >> 4) {
    case 0x8: case 0x9: case 0xA: case 0xB: case 0xE:
        dataCount = 2;
        break;
    case 0xC: case 0xD:
        dataCount = 1;
        break;
    default:
        // System common and real-time statuses carry nothing here; no status at all leaves the
        // data byte to be read as the next delta time.
        return true;
    }
    std::span<const std::uint8_t> bytes;
    if (!Take(dataCount, bytes))
        return false;
    m_runningStatus = status;
    OnShortMessage(delta, CShortMessage(status, bytes[0], dataCount > 1 ? bytes[1] : 0));
    return true;
}

} // namespace ML
