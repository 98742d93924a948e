#pragma once
// Converts one stored sample of a buffer format between its byte order in a file or buffer and the
// machine's own: order 1 is native, any other order reverses multi-byte elements; INTEGER24 is
// packed most significant byte first for order 0 only and sign-extended from bit 23 when decoded.
#include "foundation/ByteOrder.h"
#include "sample/buffer/BufferSampleFormat.h"

#include <cstdint>
#include <cstring>

namespace SL {

inline std::uint16_t ByteSwap16(std::uint16_t value) {
    return __builtin_bswap16(value);
}
inline std::uint32_t ByteSwap32(std::uint32_t value) {
    return __builtin_bswap32(value);
}
inline std::uint64_t ByteSwap64(std::uint64_t value) {
    return __builtin_bswap64(value);
}
// The double whose eight bytes are the argument's in reverse order.
inline double ByteSwapDouble(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    bits = ByteSwap64(bits);
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

template <EBitDepth N> class CSampleEndianConverter final : public GT::CEndianed {
public:
    using T = typename CBufferSampleFormat<N>::T;
    static constexpr int K = CBufferSampleFormat<N>::K;

    explicit CSampleEndianConverter(std::int32_t order = kLittleEndian) : GT::CEndianed(order) {}

    // The value between this order and native; its own inverse. Not for INTEGER24, whose stored
    // form is three bytes (Decode and Encode).
    T Convert(T value) const
        requires(N != EBitDepth::INTEGER24)
    {
        if constexpr (K == 1) {
            return value;
        } else {
            if (Endianness() == kLittleEndian)
                return value;
            return Swapped(value);
        }
    }
    void Convert(T value, T& out) const
        requires(N != EBitDepth::INTEGER24)
    {
        out = Convert(value);
    }

    // The native value of the K stored bytes at `stored`.
    T Decode(const std::uint8_t* stored) const {
        if constexpr (N == EBitDepth::INTEGER24) {
            std::uint32_t bits = Endianness() == kBigEndian
                                     ? (std::uint32_t{stored[0]} << 16) | (std::uint32_t{stored[1]} << 8) | stored[2]
                                     : (std::uint32_t{stored[2]} << 16) | (std::uint32_t{stored[1]} << 8) | stored[0];
            // Sign extension from bit 23.
            return static_cast<std::int32_t>((bits ^ 0x800000u) - 0x800000u);
        } else {
            T value;
            std::memcpy(&value, stored, sizeof value);
            return Convert(value);
        }
    }
    void Decode(const std::uint8_t* stored, T& out) const { out = Decode(stored); }

    // Stores the value's K bytes at `stored`; INTEGER24 keeps bits 0-23 and drops the rest unclamped.
    void Encode(T value, std::uint8_t* stored) const {
        if constexpr (N == EBitDepth::INTEGER24) {
            const auto bits = static_cast<std::uint32_t>(value);
            const auto b0 = static_cast<std::uint8_t>(bits), b1 = static_cast<std::uint8_t>(bits >> 8),
                       b2 = static_cast<std::uint8_t>(bits >> 16);
            if (Endianness() == kBigEndian) {
                stored[0] = b2, stored[1] = b1, stored[2] = b0;
            } else {
                stored[0] = b0, stored[1] = b1, stored[2] = b2;
            }
        } else {
            const T converted = Convert(value);
            std::memcpy(stored, &converted, sizeof converted);
        }
    }

private:
    static T Swapped(T value) {
        if constexpr (sizeof(T) == 2) {
            std::uint16_t bits;
            std::memcpy(&bits, &value, 2);
            bits = ByteSwap16(bits);
            std::memcpy(&value, &bits, 2);
        } else if constexpr (sizeof(T) == 4) {
            std::uint32_t bits;
            std::memcpy(&bits, &value, 4);
            bits = ByteSwap32(bits);
            std::memcpy(&value, &bits, 4);
        } else {
            static_assert(sizeof(T) == 8);
            std::uint64_t bits;
            std::memcpy(&bits, &value, 8);
            bits = ByteSwap64(bits);
            std::memcpy(&value, &bits, 8);
        }
        return value;
    }
};

} // namespace SL
