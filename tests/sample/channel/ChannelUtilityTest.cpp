/*
 * Checks CChannelUtility's peak level, peak index, zero-crossing and local-peak searches, first on
 * small hand-made channels and then against listings printed by a Python reference script.
 * MakeChannel starts each channel's range at 100, so every expected index counts from the first
 * sample and not from the range. ReadReference runs the script through a pipe and parses its keyed
 * lines into one CReference per format. CheckAgainstReference then rebuilds that format's channel
 * and compares each listed query. The numpy test is skipped when python3 cannot import numpy.
 */
#include "sample/channel/ChannelUtility.h"

#include "sample/base/BitDepth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using SL::EBitDepth;

// SetRange sizes the channel before the copy, so Data() has room for every sample; any result that
// leaned on the range start of 100 would show up as a wrong index.
template <EBitDepth N>
SL::CChannel<N> MakeChannel(std::initializer_list<typename SL::CChannel<N>::Element> samples) {
    SL::CChannel<N> channel(SL::CWaveFormat::kWave);
    channel.SetRange({100, 100 + static_cast<std::int32_t>(samples.size())}); // the origin plays no part
    std::copy(samples.begin(), samples.end(), channel.Data());
    return channel;
}

// Peak levels are expected as magnitudes divided by the format's positive maximum, so a signed
// minimum gives a little over 1.0: -128 in INTEGER8S gives 128/127.
TEST(ChannelUtility, PeakLevels) {
    auto i16 = MakeChannel<EBitDepth::INTEGER16>({0, -32767, 32767});
    SL::CChannelUtility<EBitDepth::INTEGER16>(&i16).UpdatePeakLevel();
    EXPECT_EQ(i16.PeakLevel(), 1.0);
    // Over {0, 3}, indices 1 and 2 both have magnitude 32767, and the earlier one is expected.
    EXPECT_EQ(SL::CChannelUtility<EBitDepth::INTEGER16>(&i16).PeakIndex({0, 3}), 1)
        << "the first of equal magnitudes";

    auto i8s = MakeChannel<EBitDepth::INTEGER8S>({3, -128, 127});
    SL::CChannelUtility<EBitDepth::INTEGER8S>(&i8s).UpdatePeakLevel();
    EXPECT_EQ(i8s.PeakLevel(), 128.0 / 127.0);

    auto i32 = MakeChannel<EBitDepth::INTEGER32>({INT_MAX, INT_MIN, INT_MAX});
    SL::CChannelUtility<EBitDepth::INTEGER32>(&i32).UpdatePeakLevel();
    EXPECT_EQ(i32.PeakLevel(), 2147483648.0 / 2147483647.0);

    // INTEGER8 samples are unsigned with 128 as their zero, so a channel of 128s has peak 0.
    auto silent = MakeChannel<EBitDepth::INTEGER8>({128, 128, 128});
    SL::CChannelUtility<EBitDepth::INTEGER8>(&silent).UpdatePeakLevel();
    EXPECT_EQ(silent.PeakLevel(), 0.0);

    // A default channel holds no samples. Its peak stays 0, both searches return one step from
    // their start (4 + 3 = 7, 4 - 1 = 3), and NearestZeroCrossing reports -1.
    SL::CChannel<EBitDepth::FLOAT32> empty;
    SL::CChannelUtility<EBitDepth::FLOAT32> emptyUtility(&empty);
    emptyUtility.UpdatePeakLevel();
    EXPECT_EQ(empty.PeakLevel(), 0.0);
    EXPECT_EQ(emptyUtility.FindZeroCrossing(4, 3), 7);
    EXPECT_EQ(emptyUtility.FindLocalPeak(4, -1, 8), 3);
    EXPECT_EQ(emptyUtility.NearestZeroCrossing(0), -1);

    // Real samples: NaN is passed over wherever it stands; the peak may sit in any position of a run.
    const double nan = std::nan("");
    // Each vector's largest finite magnitude is 0.75: one has a leading NaN, one has no NaN, and
    // one has a long NaN run after the peak.
    for (const auto& samples : {std::vector<double>{nan, 0.25, -0.75, 0.5, 0.1}, std::vector<double>{0.1, 0.2, 0.3, -0.75},
                                std::vector<double>{-0.75, nan, nan, nan, nan, nan, 0.5}}) {
        SL::CChannel<EBitDepth::FLOAT64> reals(SL::CWaveFormat::kWave);
        reals.SetRange({0, static_cast<std::int32_t>(samples.size())});
        std::copy(samples.begin(), samples.end(), reals.Data());
        SL::CChannelUtility<EBitDepth::FLOAT64>(&reals).UpdatePeakLevel();
        EXPECT_EQ(reals.PeakLevel(), 0.75);
    }
    // Every third sample is NaN and the others rise to at most 0.20, so -0.75 placed at any of the
    // 21 positions, NaN slots included, must give peak 0.75.
    for (std::int32_t at = 0; at < 21; ++at) { // the peak in every position of runs of 8 and the rest
        SL::CChannel<EBitDepth::FLOAT64> reals(SL::CWaveFormat::kWave);
        reals.SetRange({0, 21});
        for (std::int32_t i = 0; i < 21; ++i)
            reals.Data()[i] = i % 3 == 1 ? nan : 0.01 * i;
        reals.Data()[at] = -0.75;
        SL::CChannelUtility<EBitDepth::FLOAT64>(&reals).UpdatePeakLevel();
        EXPECT_EQ(reals.PeakLevel(), 0.75) << at;
    }
    auto floats = MakeChannel<EBitDepth::FLOAT32>({0.5f, -1.5f, 1.25f});
    SL::CChannelUtility<EBitDepth::FLOAT32>(&floats).UpdatePeakLevel();
    EXPECT_EQ(floats.PeakLevel(), 1.5);

    // Point samples are measured by Euclidean length, so (3, -4) and (-4, 3) both give 5.
    auto point = MakeChannel<EBitDepth::POINT64>({{0.0, 0.0}, {3.0, -4.0}, {-4.0, 3.0}});
    SL::CChannelUtility<EBitDepth::POINT64>(&point).UpdatePeakLevel();
    EXPECT_EQ(point.PeakLevel(), 5.0);

    // With ten equal samples these show only how spans are clamped: an empty span returns its
    // start, a span from -3 returns 0, and a span wholly past the data returns its start, 20.
    SL::CChannel<EBitDepth::FLOAT64> tenSilent;
    tenSilent.SetRange({0, 10});
    const SL::CChannelUtility<EBitDepth::FLOAT64> spans(&tenSilent);
    EXPECT_EQ(spans.PeakIndex({5, 5}), 5);
    EXPECT_EQ(spans.PeakIndex({-3, 2}), 0);
    EXPECT_EQ(spans.PeakIndex({20, 30}), 20);
}

// FindZeroCrossing walks by the step until the sign changes and returns whichever of the two
// samples lies nearer zero. In {3, 2, -1, 4} the change falls between indices 1 and 2, and -1
// wins.
TEST(ChannelUtility, ZeroCrossingsAndLocalPeaks) {
    auto walk = MakeChannel<EBitDepth::FLOAT64>({3, 2, -1, 4});
    const SL::CChannelUtility<EBitDepth::FLOAT64> w(&walk);
    EXPECT_EQ(w.FindZeroCrossing(0, +1), 2) << "-1 is nearer to zero than 2";
    EXPECT_EQ(w.FindZeroCrossing(1, 0), 1) << "a zero step returns its index at once";
    EXPECT_EQ(w.FindZeroCrossing(INT_MAX, 1), INT_MAX) << "no overflow";

    auto midpoint = MakeChannel<EBitDepth::INTEGER8>({130, 126});
    EXPECT_EQ(SL::CChannelUtility<EBitDepth::INTEGER8>(&midpoint).FindZeroCrossing(-1, +1), 1)
        << "130 and 126 lie on both sides of 128; equal magnitudes give the later sample";

    auto tail = MakeChannel<EBitDepth::FLOAT64>({5, 3, -2});
    const SL::CChannelUtility<EBitDepth::FLOAT64> t(&tail);
    // Both expected results, 3 here and the crossing weighed by NearestZeroCrossing, lie past the
    // three samples.
    EXPECT_EQ(t.FindZeroCrossing(4, -1), 3) << "the backward search starts past the samples";
    EXPECT_EQ(t.NearestZeroCrossing(2), 2) << "a result outside the samples is no crossing";

    // The local peaks stand at index 2 (value 5) and index 6 (value 3). Searching forward from 4
    // passes the two zeros and stops at 6.
    auto peaks = MakeChannel<EBitDepth::FLOAT64>({0, 1, 5, 1, 0, 0, 3, 0});
    const SL::CChannelUtility<EBitDepth::FLOAT64> p(&peaks);
    EXPECT_EQ(p.FindLocalPeak(0, +1, 2), 2);
    EXPECT_EQ(p.FindLocalPeak(7, -1, 2), 6);
    EXPECT_EQ(p.FindLocalPeak(4, +1, 2), 6);
    EXPECT_EQ(p.FindLocalPeak(3, -1, 0), 2) << "a window below 2 still looks one sample to each side";
    EXPECT_EQ(p.NearestLocalPeak(4, 2), 6) << "peaks at 2 and 6 are equally near: forward wins";
    EXPECT_EQ(p.NearestLocalPeak(3, 2), 2);
    // Far outside the data, the search returns one step from the start, as with the empty channel.
    EXPECT_EQ(p.FindLocalPeak(-5, +1, 2), -4);
}

// The reference tool's listing of one format.
struct CReference {
    std::string format;
    std::vector<double> values; // two per sample for complex and point formats
    double peak = 0.0;
    // Each row is one query and its answer: peakIndexes hold begin, end, index; crossings hold
    // start, step, index; nearest holds position, index.
    std::vector<std::vector<long>> peakIndexes, crossings, nearest;
};

// Collects the script's whole standard output before parsing. A failed popen or a nonzero exit
// status gives an empty list, which the caller's count check then reports.
std::vector<CReference> ReadReference() {
    const std::string command =
        "/usr/bin/python3 '" QM_SOURCE_DIR "/tests/sample/channel/channel_analysis_reference.py'";
    FILE* pipe = popen(command.c_str(), "r");
    std::string text;
    char buffer[4096];
    for (std::size_t got; pipe && (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, got);
    if (!pipe || pclose(pipe) != 0)
        return {};
    std::vector<CReference> references;
    std::istringstream lines(text);
    // The first word of each line is its key. The format key opens a new record and every other
    // key adds to the latest one, so the output must begin with a format line.
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "format") {
            references.emplace_back();
            words >> references.back().format;
            continue;
        }
        auto& reference = references.back();
        if (key == "samples") {
            for (std::string value; words >> value;)
                reference.values.push_back(std::stod(value));
        } else if (key == "peak") {
            std::string value;
            words >> value;
            reference.peak = std::stod(value);
        } else {
            // Any key other than format, samples and peak is read as a row of integers: peakindex
            // rows and zc rows go to their own lists, and every other key goes to nearest.
            std::vector<long> numbers;
            for (long n; words >> n;)
                numbers.push_back(n);
            (key == "peakindex" ? reference.peakIndexes
             : key == "zc"      ? reference.crossings
                                : reference.nearest)
                .push_back(numbers);
        }
    }
    return references;
}

template <EBitDepth N> void CheckAgainstReference(const CReference& reference) {
    using Traits = SL::CSampleFormatTraits<N>;
    using E = typename Traits::Element;
    constexpr bool kPair =
        Traits::kKind == SL::ESampleKind::Complex || Traits::kKind == SL::ESampleKind::Point;
    // Complex and point listings carry two values per sample, so 8 values make 4 samples.
    const std::size_t count = reference.values.size() / (kPair ? 2 : 1);
    SL::CChannel<N> channel(SL::CWaveFormat::kWave);
    // The range starts at -7, while the listed indices count from the first sample.
    channel.SetRange({-7, -7 + static_cast<std::int32_t>(count)});
    for (std::size_t i = 0; i < count; ++i) {
        if constexpr (Traits::kKind == SL::ESampleKind::Complex)
            channel.Data()[i] = E(static_cast<typename Traits::Scalar>(reference.values[2 * i]),
                                  static_cast<typename Traits::Scalar>(reference.values[2 * i + 1]));
        else if constexpr (Traits::kKind == SL::ESampleKind::Point)
            channel.Data()[i] = E{reference.values[2 * i], reference.values[2 * i + 1]};
        else
            channel.Data()[i] = static_cast<E>(reference.values[i]);
    }
    SL::CChannelUtility<N> utility(&channel);
    utility.UpdatePeakLevel();
    // EXPECT_DOUBLE_EQ allows a few units in the last place between the two computations.
    EXPECT_DOUBLE_EQ(channel.PeakLevel(), reference.peak);
    for (const auto& row : reference.peakIndexes)
        EXPECT_EQ(utility.PeakIndex({std::int32_t(row[0]), std::int32_t(row[1])}), row[2])
            << row[0] << " " << row[1];
    for (const auto& row : reference.crossings)
        EXPECT_EQ(utility.FindZeroCrossing(std::int32_t(row[0]), std::int32_t(row[1])), row[2])
            << "from " << row[0] << " step " << row[1];
    for (const auto& row : reference.nearest)
        EXPECT_EQ(utility.NearestZeroCrossing(std::int32_t(row[0])), row[1]) << "at " << row[0];
}

TEST(ChannelUtility, AgreesWithNumpyOnFixtureChannels) {
    if (std::system("/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-numpy is not installed";
    const auto references = ReadReference();
    // One listing is expected for each of the ten sample formats.
    ASSERT_EQ(references.size(), 10u);
    for (const auto& reference : references) {
        SCOPED_TRACE(reference.format);
        // Each nearest row must come with two zc rows; a mismatch stops this format's checks.
        ASSERT_EQ(reference.crossings.size(), 2u * reference.nearest.size());
        // The listed name is turned into a format code, and the lambda runs with that format's
        // tag. The result must be true, so an unmatched name fails.
        const bool known = SL::VisitSampleFormat(SL::CBitDepth(reference.format).Code(), [&](auto tag) {
            CheckAgainstReference<decltype(tag)::value>(reference);
        });
        EXPECT_TRUE(known);
    }
}

} // namespace
