#pragma once
// Interleaved sample bytes handed over piece by piece: from memory as they are, or read from the
// stream a sample-data chunk left its body in, one block at a time into a buffer of its own.
#include "foundation/ByteOrder.h"
#include "sample/base/IffDataChunk.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace SL {

class CSampleByteSource {
public:
    // The bytes must outlive the source.
    explicit CSampleByteSource(const GT::ByteVector& bytes) : m_bytes(&bytes) {}
    // A loaded chunk: its body from the stream when it was left there, otherwise its bytes.
    explicit CSampleByteSource(const CStreamableData& body);

    std::uint64_t Size() const { return m_body ? static_cast<std::uint64_t>(m_body->Length()) : m_bytes->size(); }
    // How many bytes a piece should hold at most: all of them in memory, one block from a stream.
    std::size_t BlockBytes() const { return m_body ? kStreamBlockBytes : m_bytes->size(); }
    // `count` bytes from `offset` on; null when they cannot be had. Valid until the next call.
    const std::uint8_t* Read(std::uint64_t offset, std::size_t count);

private:
    static constexpr std::size_t kStreamBlockBytes = 64 * 1024;

    const GT::ByteVector* m_bytes = nullptr;
    const CStreamableData* m_body = nullptr; // streamed bodies only
    std::vector<std::uint8_t> m_buffer;
};

} // namespace SL
