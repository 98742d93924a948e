#pragma once
// A wave-file transfer object: a whole RIFF WAVE or AIFF chunk tree that can tell whether a stream
// holds its format, and read or write itself. The converters between transfer objects and waves
// look its chunks up by code.
#include "sample/base/FormAiffFileChunks.h"
#include "sample/base/RiffWaveFileChunks.h"

#include <istream>
#include <memory>

namespace SL {

class IDto : public virtual IStreamable {
public:
    // Whether the stream, at its read position, starts with this object's format. The stream's
    // position and state are the same afterwards.
    virtual bool IsReadable(std::istream& in) = 0;
};

template <class C>
class CIffDto : public C, public IDto {
public:
    explicit CIffDto(std::shared_ptr<CIffContainerChunk::IChunkFactory> factory) : C(std::move(factory)) {}

    bool Read(std::istream& in) override { return C::Read(in); }
    bool Write(std::ostream& out) override { return C::Write(out); }

    // Probes the outer header and form type only; no child chunk is read.
    bool IsReadable(std::istream& in) override {
        const std::ios::iostate state = in.rdstate();
        const std::streampos start = in.tellg();
        if (start == std::streampos(-1)) {
            in.clear(state);
            return false;
        }
        C probe(this->Factory());
        CIffChunk::CFourCharacterCode formType;
        const bool readable =
            probe.ReadHeader(in) && formType.Read(in) && formType == probe.FormType() && IsGood(in);
        in.clear();
        in.seekg(start);
        in.clear(state);
        return readable;
    }
};

class CRiffWaveDto : public CIffDto<CRiffWaveFileChunks::CRiffWaveChunk> {
public:
    using CIffDto::CIffDto;
};

class CFormAiffDto : public CIffDto<CFormAiffFileChunks::CFormAiffChunk> {
public:
    using CIffDto::CIffDto;
};

} // namespace SL
