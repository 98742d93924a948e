/*
 * Checks the enumeration classes that map integer codes to names: bit depth, wave format, loop
 * mode, wave file format and envelope curve type. One template runs every class through the same
 * table check, so a class needs only its rows and the codes and names it must refuse. The other
 * tests cover assigning between enumeration objects, creating one from another, and the bit-depth
 * factories, precision, short names and ordering.
 */
#include "sample/base/BitDepth.h"
#include "sample/base/Envelope.h"
#include "sample/base/LoopMode.h"
#include "sample/base/WaveFileFormat.h"
#include "sample/base/WaveFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using Rows = std::vector<std::pair<std::int32_t, std::string>>;

// Every row round-trips code -> name -> code, the description lists exactly the rows in order, and
// the fallback code, unknown codes and wrong-case or unknown names are refused with the table's bounds.
template <class E>
void CheckTable(const Rows& rows, const std::vector<int>& refusedCodes,
                const std::vector<std::string>& refusedNames) {
    // typeid needs no object here; the trace names the class under test when a row fails.
    SCOPED_TRACE(typeid(E).name());
    for (const auto& [code, name] : rows) {
        // Each code must build a value named by its row, that name must build the same code back,
        // and the two values must compare equal.
        const E byCode(static_cast<int>(code));
        EXPECT_EQ(byCode.ToString(), name);
        const E byName(name);
        EXPECT_EQ(byName.Value(), code) << name;
        EXPECT_TRUE(byCode == byName);
        EXPECT_TRUE(byCode.IsValidValue(code));
    }
    // A default-constructed value holds the first row's code.
    EXPECT_EQ(E().Value(), rows.front().first);

    const auto& description = E().Description();
    // Minimum and Maximum are the first and last listed codes, not numeric extremes: the bit-depth
    // table lists INTEGER8, whose code cast to int32 is negative, after a minimum of 0.
    EXPECT_EQ(description.Minimum(), rows.front().first);
    EXPECT_EQ(description.Maximum(), rows.back().first);
    std::vector<int> listed;
    // The iterator yields codes in table order, which need not be ascending.
    for (auto it = description.CreateIterator(); it->HasNext();)
        listed.push_back(it->Next());
    ASSERT_EQ(listed.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(listed[i], rows[i].first);

    // Runs a construction that must throw the ranged-number error; getting past it records a
    // failure, and the error must carry the table's first and last codes.
    auto expectRefused = [&](auto make) {
        try {
            make();
            ADD_FAILURE() << "accepted";
        } catch (const GT::IRangedNumber<int>::CError& error) {
            EXPECT_EQ(error.Minimum(), rows.front().first);
            EXPECT_EQ(error.Maximum(), rows.back().first);
        }
    };
    for (int code : refusedCodes) {
        SCOPED_TRACE(code);
        expectRefused([&] { E value(code); });
        // Validation by code must agree with construction by code.
        EXPECT_FALSE(E().IsValidValue(code));
    }
    for (const auto& name : refusedNames) {
        SCOPED_TRACE(name);
        expectRefused([&] { E value(name); });
        // Building from a name through an existing value must throw as well.
        EXPECT_THROW(E().CreateFromName(name), GT::IRangedNumber<int>::CError);
    }
}

TEST(SampleEnumerations, TablesRoundTripAndRefuseWhatTheyDoNotName) {
    // Refused codes sit beside listed ones or add a bit to a listed one; refused names cover
    // empty, wrong case, a bare prefix, a trailing space and a short-name form.
    CheckTable<SL::CBitDepth>({{0, "NONE"},
                               {0x00010008, "INTEGER8S"},
                               {static_cast<std::int32_t>(0x80010008u), "INTEGER8"},
                               {0x00010010, "INTEGER16"},
                               {0x00010018, "INTEGER24"},
                               {0x00010020, "INTEGER32"},
                               {0x00020020, "FLOAT32"},
                               {0x00020040, "FLOAT64"},
                               {0x00040040, "COMPLEX32"},
                               {0x00040080, "COMPLEX64"},
                               {0x00080080, "POINT64"}},
                              {-1, 8, 0x10000, 0x00010009, 0x00010008 | 0x40000000, 0x20010},
                              {"", "none", "INTEGER", "INTEGER8 ", "I16"});
    CheckTable<SL::CWaveFormat>({{0, "NONE"},
                                 {0x1000A, "WAVE"},
                                 {0x10014, "FFT"},
                                 {0x10022, "PITCH"},
                                 {0x10003, "GENERAL"},
                                 {0x2000A, "AMPLITUDE_ENVELOPE"},
                                 {0x20022, "PITCH_ENVELOPE"},
                                 {0x20014, "FILTER_ENVELOPE"},
                                 {0x20044, "PHASE_ENVELOPE"}},
                                {-1, 1, 0x10000, 0x2000B}, {"wave", "ENVELOPE"});
    // Codes 2 and 4 fall in gaps between listed codes and are refused although they lie inside the
    // bounds.
    CheckTable<SL::CLoopMode>({{0, "1SHOT"},
                               {1, "FWD"},
                               {3, "ALT++"},
                               {7, "ALT+-"},
                               {8, "1SHOTR"},
                               {9, "FWDR"},
                               {11, "ALT++R"},
                               {15, "ALT+-R"}},
                              {-1, 2, 4, 16}, {"fwd", "ALT", "FWD R"});
    CheckTable<SL::CWaveFileFormat>({{0, "INVALID"}, {1, "AIFF"}, {2, "WINWAVE"}}, {-1, 3}, {"WAVE", "aiff"});
    CheckTable<SL::IEnvelope::CCurveType>({{0, "LIN"}, {1, "LOG"}, {2, "SPL"}}, {-1, 3}, {"lin", "LINEAR", ""});
}

TEST(SampleEnumerations, AssignCopiesOnlyFromTheSameClass) {
    SL::CLoopMode mode(SL::CLoopMode::kForward);
    const SL::CWaveFormat format(SL::CWaveFormat::kPitch);
    // Assigning from another enumeration class leaves the value as it was; only an object of the
    // same class is copied.
    mode.Assign(format);
    EXPECT_EQ(mode.Value(), 1);
    mode.Assign(SL::CLoopMode(SL::CLoopMode::kAlternate));
    EXPECT_EQ(mode.Value(), 3);
    // Create returns a new object of the caller's own class holding the given code.
    auto created = mode.Create(15);
    EXPECT_EQ(created->ToString(), "ALT+-R");
    EXPECT_NE(dynamic_cast<SL::CLoopMode*>(created.get()), nullptr);
}

TEST(BitDepth, IntegerAndFloatFactories) {
    EXPECT_EQ(SL::MakeIntegerBitDepth(8).Code(), SL::EBitDepth::INTEGER8);
    EXPECT_EQ(SL::MakeIntegerBitDepth(16).Code(), SL::EBitDepth::INTEGER16);
    EXPECT_EQ(SL::MakeIntegerBitDepth(24).Code(), SL::EBitDepth::INTEGER24);
    EXPECT_EQ(SL::MakeIntegerBitDepth(32).Code(), SL::EBitDepth::INTEGER32);
    EXPECT_EQ(SL::MakeFloatBitDepth(32).Code(), SL::EBitDepth::FLOAT32);
    EXPECT_EQ(SL::MakeFloatBitDepth(64).Code(), SL::EBitDepth::FLOAT64);
    // Unsupported widths throw with bounds 0 and 0x80080, the first and last codes of the
    // bit-depth table.
    for (int bits : {0, 1, 12, 64, -8}) {
        SCOPED_TRACE(bits);
        try {
            SL::MakeIntegerBitDepth(bits);
            ADD_FAILURE() << "accepted";
        } catch (const GT::IRangedNumber<int>::CError& error) {
            EXPECT_EQ(error.Minimum(), 0);
            EXPECT_EQ(error.Maximum(), 0x80080);
        }
    }
    EXPECT_THROW(SL::MakeFloatBitDepth(16), GT::IRangedNumber<int>::CError);
}

TEST(BitDepth, PrecisionOrderAndShortNames) {
    struct Case {
        SL::EBitDepth code;
        int precision;
        const char* shortName;
    };
    // Float, complex and point depths report the IEEE significand width, 24 for single and 53 for
    // double, rather than their storage size.
    const Case cases[] = {
        {SL::EBitDepth::NONE, 0, "N"},         {SL::EBitDepth::INTEGER8S, 8, "I8S"},
        {SL::EBitDepth::INTEGER8, 8, "I8"},    {SL::EBitDepth::INTEGER16, 16, "I16"},
        {SL::EBitDepth::INTEGER24, 24, "I24"}, {SL::EBitDepth::INTEGER32, 32, "I32"},
        {SL::EBitDepth::FLOAT32, 24, "F32"},   {SL::EBitDepth::FLOAT64, 53, "F64"},
        {SL::EBitDepth::COMPLEX32, 24, "C32"}, {SL::EBitDepth::COMPLEX64, 53, "C64"},
        {SL::EBitDepth::POINT64, 53, "P64"},
    };
    for (const auto& c : cases) {
        const SL::CBitDepth depth(c.code);
        EXPECT_EQ(depth.Precision(), c.precision) << depth.ToString();
        EXPECT_EQ(depth.ShortName(), c.shortName);
    }
    using B = SL::CBitDepth;
    const B i8(SL::EBitDepth::INTEGER8), i8s(SL::EBitDepth::INTEGER8S);
    // INTEGER8 and INTEGER8S share precision 8 yet are not equal, and neither orders before the
    // other.
    EXPECT_FALSE(i8 == i8s);
    EXPECT_FALSE(i8 < i8s);
    EXPECT_FALSE(i8s < i8);
    // Equal precision: integer before float before complex; float and point rank alike.
    const B i24(SL::EBitDepth::INTEGER24), f32(SL::EBitDepth::FLOAT32), c32(SL::EBitDepth::COMPLEX32);
    EXPECT_TRUE(i24 < f32);
    EXPECT_TRUE(f32 < c32);
    EXPECT_FALSE(c32 < f32);
    const B f64(SL::EBitDepth::FLOAT64), p64(SL::EBitDepth::POINT64), c64(SL::EBitDepth::COMPLEX64);
    EXPECT_FALSE(f64 < p64);
    EXPECT_FALSE(p64 < f64);
    EXPECT_TRUE(p64 < c64);
    // Precision decides first: 32 below 53 puts INTEGER32 before FLOAT64, and NONE at precision 0
    // comes before every other depth here.
    EXPECT_TRUE(B(SL::EBitDepth::INTEGER32) < f64);
    EXPECT_TRUE(B() < i8s);
}

} // namespace
