/*
 * Checks the compile-time sample-format table against a hand-written list of expected values. For
 * each format in the typed suite, the traits' code, name, sizes, kind, element size, full scale
 * and zero element are compared with an Expected record. The run-time paths (the name table,
 * IsSampleFormat, VisitSampleFormat and DispatchSampleFormat) must land on the same format.
 * Further tests check three things: two formats that share an element type stay distinct,
 * instances made through the table's macros are reachable by dispatch, and codes outside the table
 * are refused without calling the callback.
 */
#include "sample/base/SampleFormat.h"
#include "sample/base/BitDepth.h"

#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <limits>
#include <set>
#include <type_traits>

namespace {

// What each format must be, written out independently of the table.
struct Expected {
    // The expected numeric value of the enumerator, compared after casting it to std::uint32_t.
    std::uint32_t code;
    const char* name;
    // Bytes per sample in a file, which can differ from elementSize: INTEGER24 takes 3 bytes on
    // file but a 4-byte element in memory.
    int fileBytes;
    int bits;
    SL::ESampleKind kind;
    std::size_t elementSize;
    // Compared as a double; the integer formats expect their largest positive value (127 for
    // INTEGER8S, 255 for the unsigned INTEGER8), and the float, complex and point formats expect
    // 1.
    double fullScale;
};

// The primary template is a zero record with a null name, so a format in the list without a
// specialisation here is compared against zeros.
template <SL::EBitDepth N> constexpr Expected kExpected{};
template <>
constexpr Expected kExpected<SL::EBitDepth::INTEGER8S>{
    0x00010008u, "INTEGER8S", 1, 8, SL::ESampleKind::Integer, 1, 127};
template <>
constexpr Expected kExpected<SL::EBitDepth::INTEGER8>{0x80010008u, "INTEGER8", 1, 8, SL::ESampleKind::Integer,
                                                      1,           255};
template <>
constexpr Expected kExpected<SL::EBitDepth::INTEGER16>{
    0x00010010u, "INTEGER16", 2, 16, SL::ESampleKind::Integer, 2, 32767};
template <>
constexpr Expected kExpected<SL::EBitDepth::INTEGER24>{
    0x00010018u, "INTEGER24", 3, 24, SL::ESampleKind::Integer, 4, 8388607};
template <>
constexpr Expected kExpected<SL::EBitDepth::INTEGER32>{
    0x00010020u, "INTEGER32", 4, 32, SL::ESampleKind::Integer, 4, 2147483647};
template <>
constexpr Expected kExpected<SL::EBitDepth::FLOAT32>{0x00020020u, "FLOAT32", 4, 32, SL::ESampleKind::Float,
                                                     4,           1};
template <>
constexpr Expected kExpected<SL::EBitDepth::FLOAT64>{0x00020040u, "FLOAT64", 8, 64, SL::ESampleKind::Float,
                                                     8,           1};
template <>
constexpr Expected kExpected<SL::EBitDepth::COMPLEX32>{
    0x00040040u, "COMPLEX32", 8, 64, SL::ESampleKind::Complex, 8, 1};
template <>
constexpr Expected kExpected<SL::EBitDepth::COMPLEX64>{
    0x00040080u, "COMPLEX64", 16, 128, SL::ESampleKind::Complex, 16, 1};
template <>
constexpr Expected kExpected<SL::EBitDepth::POINT64>{0x00080080u, "POINT64", 16, 128, SL::ESampleKind::Point,
                                                     16,          1};

// Empty fixture: each TypeParam supplied by the suite carries its format as the static member
// value.
template <class Tag> class SampleFormatTraitsTest : public ::testing::Test {};

using AllFormats = SL::SampleFormatList<::testing::Types>;

class FormatNames {
public:
    // Names each typed instance after the format's kName instead of its numeric index; the index
    // argument is ignored.
    template <class T> static std::string GetName(int) { return SL::CSampleFormatTraits<T::value>::kName; }
};
TYPED_TEST_SUITE(SampleFormatTraitsTest, AllFormats, FormatNames);

TYPED_TEST(SampleFormatTraitsTest, TraitsMatchTheFormatCode) {
    {
        constexpr SL::EBitDepth N = TypeParam::value;
        using Traits = SL::CSampleFormatTraits<N>;
        constexpr Expected e = kExpected<N>;
        EXPECT_EQ(static_cast<std::uint32_t>(N), e.code);
        // kCode must give back the very N the traits were instantiated with.
        EXPECT_EQ(Traits::kCode, N);
        EXPECT_STREQ(Traits::kName, e.name);
        EXPECT_EQ(Traits::kFileBytes, e.fileBytes);
        // FileBytesOf is the run-time counterpart of kFileBytes and must agree with it for every
        // format.
        EXPECT_EQ(SL::FileBytesOf(N), e.fileBytes);
        EXPECT_EQ(Traits::kBits, e.bits);
        EXPECT_EQ(Traits::kKind, e.kind);
        // Checks the in-memory element, which for INTEGER24 is 4 bytes although its file size is
        // 3.
        EXPECT_EQ(sizeof(typename Traits::Element), e.elementSize);
        EXPECT_EQ(static_cast<double>(Traits::kFullScale), e.fullScale);
        // INTEGER8 is the only format expected to report itself as unsigned.
        EXPECT_EQ(Traits::kUnsigned, N == SL::EBitDepth::INTEGER8);
        // The zero element is silence: 128 for offset binary, all-zero otherwise.
        const auto zero = Traits::Zero();
        // if constexpr keeps the comparison with 128 out of the other instantiations, whose
        // elements include std::complex; there, only comparison with a value-initialised element
        // is compiled.
        if constexpr (N == SL::EBitDepth::INTEGER8)
            EXPECT_EQ(zero, 128);
        else
            EXPECT_TRUE(zero == typename Traits::Element{});
        // The run-time name table agrees with the compile-time table.
        EXPECT_EQ(SL::CBitDepth(N).ToString(), e.name);
        EXPECT_TRUE(SL::IsSampleFormat(N));

        // Dispatch from the run-time code reaches this very format.
        SL::EBitDepth reached = SL::EBitDepth::NONE;
        // The generic lambda receives a tag whose static value is the format dispatched to;
        // VisitSampleFormat returns true only when the code is a known format.
        EXPECT_TRUE(SL::VisitSampleFormat(N, [&](auto tag) { reached = decltype(tag)::value; }));
        EXPECT_EQ(reached, N);
    }
}

TEST(SampleFormat, IdentityFollowsTheCodeNotTheElementType) {
    using I24 = SL::CSampleFormatTraits<SL::EBitDepth::INTEGER24>;
    using I32 = SL::CSampleFormatTraits<SL::EBitDepth::INTEGER32>;
    // INTEGER24 and INTEGER32 share an element type, so identity must come from the code: their
    // traits and tags are distinct types, and their full scales (8388607 and 2147483647) differ.
    static_assert(std::is_same_v<I24::Element, I32::Element>);
    static_assert(!std::is_same_v<I24, I32>);
    static_assert(!std::is_same_v<SL::SampleFormatTag<SL::EBitDepth::INTEGER24>,
                                  SL::SampleFormatTag<SL::EBitDepth::INTEGER32>>);
    EXPECT_NE(I24::kFullScale, I32::kFullScale);
}

// A class template instantiated through the table's helpers, as the typed classes are.
template <SL::EBitDepth N>
struct CProbe {
    int FileBytes() const { return SL::CSampleFormatTraits<N>::kFileBytes; }
};
// CProbe goes through both table macros here, so that the dispatch in the next test reaches
// instances made by them.
SL_EXTERN_SAMPLE_FORMAT_TEMPLATES(CProbe)
SL_INSTANTIATE_SAMPLE_FORMAT_TEMPLATES(CProbe)

TEST(SampleFormat, InstancesOfEveryFormatAreReachedFromTheRunTimeCode) {
    int total = 0;
    // The ten codes are given as ints; 0x80010008 does not fit in int, so it is written as an
    // unsigned literal and cast.
    for (int code : {0x00010008, static_cast<int>(0x80010008u), 0x00010010, 0x00010018, 0x00010020, 0x00020020,
                     0x00020040, 0x00040040, 0x00040080, 0x00080080}) {
        // Dispatch returns the lambda's result for a known code and the fallback -1 otherwise, so
        // a failed dispatch would also disagree with FileBytesOf.
        const int bytes = SL::DispatchSampleFormat(
            static_cast<SL::EBitDepth>(code), [](auto tag) { return CProbe<decltype(tag)::value>().FileBytes(); }, -1);
        EXPECT_EQ(bytes, SL::FileBytesOf(static_cast<SL::EBitDepth>(code)));
        total += bytes;
    }
    // The file bytes of the ten formats in list order add up to 63.
    EXPECT_EQ(total, 1 + 1 + 2 + 3 + 4 + 4 + 8 + 8 + 16 + 16);
}

TEST(SampleFormat, DispatchRefusesCodesThatAreNoFormat) {
    int calls = 0;
    // Codes near real ones (8 alone, 0x10000, 0x00010009) sit beside 0, -1 and the largest int32;
    // none of them may be treated as a format.
    for (std::int32_t code : {0, -1, 8, 0x10000, 0x00010009, 0x7FFFFFFF}) {
        const auto n = static_cast<SL::EBitDepth>(code);
        EXPECT_FALSE(SL::IsSampleFormat(n)) << code;
        // calls counts every callback invocation and must still be zero after the loop.
        EXPECT_FALSE(SL::VisitSampleFormat(n, [&](auto) { ++calls; })) << code;
        // For an unknown code, FileBytesOf answers 0 and DispatchSampleFormat returns the caller's
        // fallback, here -7.
        EXPECT_EQ(SL::FileBytesOf(n), 0);
        EXPECT_EQ(SL::DispatchSampleFormat(
                      n, [](auto) { return 1; }, -7),
                  -7);
    }
    EXPECT_EQ(calls, 0);
    // Every named code but NONE is a format, and the ten are distinct.
    std::set<int> seen;
    // Walks every named code of CBitDepth and skips 0; the set of distinct codes must have exactly
    // kSampleFormatCount members, so no format is missing or listed twice.
    auto it = SL::CBitDepth().Description().CreateIterator();
    while (it->HasNext()) {
        const int code = it->Next();
        if (code != 0) {
            EXPECT_TRUE(SL::IsSampleFormat(static_cast<SL::EBitDepth>(code)));
            seen.insert(code);
        }
    }
    EXPECT_EQ(static_cast<int>(seen.size()), SL::kSampleFormatCount);
}

} // namespace
