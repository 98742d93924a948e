#pragma once
// A chunk whose body is an optional form type followed by child chunks ("RIFF"/"WAVE", "FORM"/"AIFF").
// The container is the list of its children in file order. Reading walks the body and lets a factory
// make the chunks it knows; unknown chunks are passed over, a child that fails or reads past its own
// declared end fails the whole read, and a truncated tail simply ends the walk. Containers nested
// more than 64 deep are refused.
#include "sample/base/IffChunk.h"

#include <memory>
#include <vector>

namespace SL {

class CIffContainerChunk : public CIffChunk, public std::vector<std::shared_ptr<CIffChunk>> {
public:
    class IChunkFactory {
    public:
        virtual ~IChunkFactory() = default;
        // A new, empty chunk for the code, or null for a code the factory does not know.
        virtual std::unique_ptr<CIffChunk> CreateChunk(CFourCharacterCode code) = 0;
    };

    CIffContainerChunk(std::int32_t order, const CFourCharacterCode& code, const CFourCharacterCode& formType,
                       std::shared_ptr<IChunkFactory> factory)
        : CIffChunk(order, code), m_formType(formType), m_factory(std::move(factory)) {}
    CIffContainerChunk(std::int32_t order, const CFourCharacterCode& code, std::shared_ptr<IChunkFactory> factory)
        : CIffChunk(order, code), m_factory(std::move(factory)) {}

    // The whole tree: header, form type, then the children, which replace any the container held.
    // Children appended before a failure stay.
    bool Read(std::istream& in) override;
    using CIffChunk::Write;

    // Not used for containers: the walk in Read takes its place.
    bool ReadBody(std::istream& in) override;
    // The form type, then every child that is not null, in order.
    bool WriteBody(std::ostream& out) override;

    // The first child with this code (the container keeps it), or null.
    CIffChunk* FindChunk(const CFourCharacterCode& code) const;

    const CFourCharacterCode& FormType() const { return m_formType; }
    const std::shared_ptr<IChunkFactory>& Factory() const { return m_factory; }

private:
    bool ReadChildHeader(std::istream& in, CHeader& child) const;

    CFourCharacterCode m_formType;
    std::shared_ptr<IChunkFactory> m_factory;
};

} // namespace SL
