#pragma once
// A Standard MIDI File parser: it walks a file image from the header to the end of the last track
// and reports each piece through overridable callbacks that ignore everything by default. It keeps
// no events and does not own the bytes: a derived class supplies them through ReadBytes. It never
// asks for bytes outside the image and reports any malformed or missing piece by a false result.
#include "midi/LongMessage.h"
#include "midi/MetaEvent.h"
#include "midi/ShortMessage.h"
#include "midi/SmfHeader.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace ML {

// Common base of the library's SMF classes.
class CSmf {
protected:
    CSmf() = default;
    ~CSmf() = default;
};

class CSmfReader : public CSmf {
public:
    CSmfReader() = default;
    virtual ~CSmfReader() = default;
    CSmfReader(const CSmfReader&) = delete;
    CSmfReader& operator=(const CSmfReader&) = delete;

    // Parses the whole image; true when every track was read to its end-of-track event. The
    // callbacks already made stay made when it fails.
    bool Read();

protected:
    // `delta` is the event's own delta time in file ticks, as stored. The records live only for the call.
    virtual void OnHeader(const CSmfHeader&) {}
    virtual void OnTrackHeader(const CSmfTrackHeader&) {}
    virtual void OnShortMessage(std::uint32_t /*delta*/, const CShortMessage&) {}
    virtual void OnLongMessage(std::uint32_t /*delta*/, const CLongMessage&) {}
    virtual void OnMetaEvent(std::uint32_t /*delta*/, const CMetaEvent&) {}
    // The image bytes from `offset`, at most `count` of them; fewer (possibly none) when the image
    // ends first. The bytes stay valid until the next call.
    virtual std::span<const std::uint8_t> ReadBytes(std::size_t offset, std::size_t count) = 0;

private:
    bool Take(std::size_t count, std::span<const std::uint8_t>& bytes);
    bool ReadVariableLength(std::uint32_t& value);
    bool ReadEvent();
    bool ReadMetaEvent(std::uint32_t delta);
    bool ReadSystemExclusive(std::uint32_t delta, std::uint8_t status);
    bool ReadShortMessage(std::uint32_t delta, std::uint8_t status);

    std::uint32_t m_trackCount = 0;
    std::size_t m_position = 0;
    bool m_endOfTrack = false;
    std::uint8_t m_runningStatus = 0;
};

} // namespace ML
