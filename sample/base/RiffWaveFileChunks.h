#pragma once
// The chunk classes of a RIFF WAVE file: the "RIFF"/"WAVE" container, format, data, fact and sampler
// chunks, with the factory that makes them while a file is read. All are little-endian. The sampler
// chunk's counts are checked against its body before its records are allocated.
#include "sample/base/IffContainerChunk.h"
#include "sample/base/IffDataChunk.h"

#include <array>
#include <cstdint>
#include <vector>

namespace SL {

class CRiffWaveFileChunks {
public:
    static constexpr std::int32_t kByteOrder = GT::CEndianness::kLittleEndian;

    static const CIffChunk::CFourCharacterCode kRiff, kWave, kFormat, kData, kSampler, kFact;

    class CRiffWaveChunk : public CIffContainerChunk {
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

        explicit CRiffWaveChunk(std::shared_ptr<IChunkFactory> factory)
            : CIffContainerChunk(kByteOrder, kRiff, kWave, std::move(factory)) {}
    };

    // "fmt ": a 16-byte body is read as the first six fields; any longer body as all seven (18 bytes),
    // plus the extension of the extensible format (tag 0xFFFE) when the body holds its 22 bytes; the
    // rest is passed over. Shorter bodies and 17 bytes are refused. Written always as 18 bytes.
    class CFormatChunk : public CIffChunk {
    public:
        CFormatChunk() : CIffChunk(kByteOrder, kFormat) {}
        bool ReadBody(std::istream& in) override;
        bool WriteBody(std::ostream& out) override;

        std::uint16_t formatTag = 0; // 1 integer PCM, 3 IEEE float
        std::uint16_t channels = 0;
        std::uint32_t sampleRate = 0;
        std::uint32_t averageBytesPerSecond = 0;
        std::uint16_t blockAlign = 0;
        std::uint16_t bitsPerSample = 0;
        std::uint16_t extraFormatBytes = 0;

        static constexpr std::uint16_t kExtensible = 0xFFFE;
        // The extensible format's extension: valid bits, speaker positions and the sub-format GUID.
        bool hasExtension = false;
        std::uint16_t validBitsPerSample = 0;
        std::uint32_t channelMask = 0;
        std::array<std::uint8_t, 16> subFormat{};

        // The tag the samples are coded in: for an extensible chunk whose sub-format is one of the
        // standard GUIDs of a plain tag, that tag (1 PCM, 3 IEEE float); otherwise the format tag.
        std::uint16_t SampleFormatTag() const;
    };

    class CDataChunk : public CIffDataChunk {
    public:
        explicit CDataChunk(bool loaded = true) : CIffDataChunk(kByteOrder, kData, loaded) {}
    };

    class CFactChunk : public CIffChunk {
    public:
        CFactChunk() : CIffChunk(kByteOrder, kFact) {}
        bool ReadBody(std::istream& in) override;
        bool WriteBody(std::ostream& out) override;

        std::uint32_t sampleFrames = 0;
    };

    class CSamplerChunk : public CIffChunk {
    public:
        struct CSampleLoop {
            std::uint32_t cuePointId = 0;
            std::uint32_t type = 0;
            std::uint32_t start = 0;
            std::uint32_t end = 0;
            std::uint32_t fraction = 0;
            std::uint32_t playCount = 0;
        };

        CSamplerChunk() : CIffChunk(kByteOrder, kSampler) {}
        // Refuses counts whose records and sampler bytes the body does not hold.
        bool ReadBody(std::istream& in) override;
        // The loop count and sampler data size are written from the vectors, not from the fields.
        bool WriteBody(std::ostream& out) override;

        std::uint32_t manufacturer = 0;
        std::uint32_t product = 0;
        std::uint32_t samplePeriod = 0;
        std::uint32_t midiUnityNote = 0;
        std::uint32_t midiPitchFraction = 0;
        std::uint32_t smpteFormat = 0;
        std::uint32_t smpteOffset = 0;
        std::uint32_t loopCount = 0;
        std::uint32_t samplerDataSize = 0;
        std::vector<CSampleLoop> loops;
        GT::ByteVector samplerData;
    };
};

} // namespace SL
