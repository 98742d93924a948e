#pragma once
// The chunk classes of an AIFF file: the "FORM"/"AIFF" container, common, sound data, markers,
// instrument, comments, text chunks and the header-only MIDI, recording and application chunks, with
// the factory that makes them while a file is read. All are big-endian. Counts and lengths read from a
// file are checked against the chunk's body before anything is allocated; written lengths that a
// field cannot express are cut to what it can.
#include "sample/base/IffContainerChunk.h"
#include "sample/base/IffDataChunk.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace SL {

class CFormAiffFileChunks {
public:
    static constexpr std::int32_t kByteOrder = GT::CEndianness::kBigEndian;

    static const CIffChunk::CFourCharacterCode kForm, kAiff, kCommon, kSoundData, kMarker, kInstrument,
        kMidiData, kAudioRecording, kApplicationSpecific, kComments, kName, kAuthor, kCopyright, kAnnotation;

    class CFormAiffChunk : public CIffContainerChunk {
    public:
        class CDefaultChunkFactory : public IChunkFactory {
        public:
            // `streamed`: a loaded sample-data chunk leaves its body in the stream (see CStreamableData).
            explicit CDefaultChunkFactory(bool loaded = true, bool streamed = false)
                : m_loaded(loaded), m_streamed(streamed) {}
            std::unique_ptr<CIffChunk> CreateChunk(CFourCharacterCode code) override;

        private:
            bool m_loaded;
            bool m_streamed;
        };

        explicit CFormAiffChunk(std::shared_ptr<IChunkFactory> factory)
            : CIffContainerChunk(kByteOrder, kForm, kAiff, std::move(factory)) {}
    };

    // "COMM": 18 bytes; bytes after them are passed over.
    class CCommonChunk : public CIffChunk {
    public:
        CCommonChunk() : CIffChunk(kByteOrder, kCommon) {}
        bool ReadBody(std::istream& in) override;
        bool WriteBody(std::ostream& out) override;

        std::int16_t channels = 0;
        std::uint32_t sampleFrames = 0;
        std::int16_t bitsPerSample = 0;
        double sampleRate = 0.0; // an 80-bit extended real in the file
    };

    // "SSND": offset, block size, then the sample bytes. Reading applies the offset: the bytes before
    // the first sample are passed over, so a loaded chunk holds samples only and its offset is then 0.
    // A measured chunk keeps the offset; SampleDataPosition and SampleByteCount account for it.
    class CSoundDataChunk : public CIffDataChunk {
    public:
        explicit CSoundDataChunk(bool loaded = true) : CIffDataChunk(kByteOrder, kSoundData, loaded) {}
        bool ReadBody(std::istream& in) override;
        bool WriteBody(std::ostream& out) override;
        // The body after offset and block size (less the offset bytes while a loaded read passes them).
        std::int64_t DataSize() const override;

        // Stream offset of the first sample byte (of the stream last read or written) and the number
        // of sample bytes.
        std::int64_t SampleDataPosition() const {
            return std::int64_t{Header().Position()} + 8 + offset + m_passedBytes;
        }
        std::int64_t SampleByteCount() const { return std::max<std::int64_t>(0, Length() - offset); }

        std::uint32_t offset = 0;
        std::uint32_t blockSize = 0;

    private:
        std::uint32_t m_leadingBytes = 0; // offset bytes being passed over by a loaded read
        std::uint32_t m_passedBytes = 0;  // offset bytes a loaded read passed over
    };

    class CMarkerChunk : public CIffChunk {
    public:
        struct CMarker {
            std::int16_t id = 0;
            std::uint32_t position = 0; // in sample frames
            std::uint8_t nameLength = 0;
            std::string name;
        };

        CMarkerChunk() : CIffChunk(kByteOrder, kMarker) {}
        bool ReadBody(std::istream& in) override;
        // Fails for more than 65,535 markers; names are cut to 255 bytes.
        bool WriteBody(std::ostream& out) override;

        std::uint16_t count = 0;
        std::vector<CMarker> markers;
    };

    class CInstrumentChunk : public CIffChunk {
    public:
        CInstrumentChunk() : CIffChunk(kByteOrder, kInstrument) {}
        bool ReadBody(std::istream& in) override;
        bool WriteBody(std::ostream& out) override;

        std::int8_t baseNote = 0;
        std::int8_t detune = 0;
        std::int8_t lowNote = 0;
        std::int8_t highNote = 0;
        std::int8_t lowVelocity = 0;
        std::int8_t highVelocity = 0;
        std::int16_t gain = 0;
        std::int16_t sustainLoopPlayMode = 0;
        std::int16_t sustainLoopBegin = 0;
        std::int16_t sustainLoopEnd = 0;
        std::int16_t releaseLoopPlayMode = 0;
        std::int16_t releaseLoopBegin = 0;
        std::int16_t releaseLoopEnd = 0;
    };

    class CCommentsChunk : public CIffChunk {
    public:
        struct CComment {
            std::uint32_t timeStamp = 0;
            std::int16_t markerId = 0;
            std::uint16_t textLength = 0;
            std::string text;
        };

        CCommentsChunk() : CIffChunk(kByteOrder, kComments) {}
        bool ReadBody(std::istream& in) override;
        // Fails for more than 65,535 comments; texts are cut to 65,535 bytes.
        bool WriteBody(std::ostream& out) override;

        std::uint16_t count = 0;
        std::vector<CComment> comments;
    };

    // "NAME", "AUTH", "(c) " and "ANNO": the whole body as text, zero bytes included.
    class CTextChunk : public CIffChunk {
    public:
        explicit CTextChunk(const CFourCharacterCode& code) : CIffChunk(kByteOrder, code) {}
        bool ReadBody(std::istream& in) override;
        bool WriteBody(std::ostream& out) override;

        std::string text;
    };

    // Chunks kept by their header only; their bodies are passed over and written empty.
    class CHeaderOnlyChunk : public CIffChunk {
    public:
        explicit CHeaderOnlyChunk(const CFourCharacterCode& code) : CIffChunk(kByteOrder, code) {}
        bool ReadBody(std::istream& in) override { return IsGood(in); }
        bool WriteBody(std::ostream& out) override { return IsGood(out); }
    };
    class CMidiDataChunk : public CHeaderOnlyChunk {
    public:
        CMidiDataChunk() : CHeaderOnlyChunk(kMidiData) {}
    };
    class CAudioRecordingChunk : public CHeaderOnlyChunk {
    public:
        CAudioRecordingChunk() : CHeaderOnlyChunk(kAudioRecording) {}
    };
    class CApplicationSpecificChunk : public CHeaderOnlyChunk {
    public:
        CApplicationSpecificChunk() : CHeaderOnlyChunk(kApplicationSpecific) {}
    };
};

} // namespace SL
