// Wave files are outside input: mutated RIFF WAVE and AIFF files go through the streamed input
// source, an iterator over every sample and a file buffer's peak levels, under the sanitizers.
// Whatever the bytes, the range found lies inside the stream and the iterator ends inside it.
#include "WaveFixtures.h"

#include "sample/buffer/FileSampleBufferFactory.h"
#include "support/Fuzz.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using SL::CFileSampleBufferFactory;

void ReadEverything(const std::uint8_t* data, std::size_t size) {
    auto stream = std::make_shared<std::istringstream>(std::string(reinterpret_cast<const char*>(data), size),
                                                       std::ios::binary);
    const auto source = CFileSampleBufferFactory::CreateInputSource(stream);
    if (!source)
        return;
    ASSERT_LE(0, source->range.begin);
    ASSERT_LE(source->range.begin, source->range.end);
    ASSERT_LE(source->range.end, static_cast<std::int64_t>(size));
    if (const auto it = CFileSampleBufferFactory::CreateInputIteratorFromSource(*source)) {
        std::int64_t samples = 0;
        for (; it->IsValid() && samples <= static_cast<std::int64_t>(size); ++samples)
            it->Next();
        ASSERT_LE(samples, static_cast<std::int64_t>(size));
        it->Seek(1);
    }
    if (const auto buffer = CFileSampleBufferFactory::CreateInputBufferFromSource(*source)) {
        ASSERT_EQ(buffer->PeakLevels().size(),
                  static_cast<std::size_t>(std::max(0, source->attribute.ChannelCount())));
    }
}

TEST(WaveSourceFuzz, MutatedFilesStayInsideTheStream) {
    std::vector<std::vector<std::uint8_t>> seeds{buffertest::RiffWave16(2, {1, -2, 3, -4, 5, -6})};
    if (!buffertest::WaveFixtureDir().empty()) {
        for (const char* name : {"s24.aiff", "f32.wav", "u8.wav"}) {
            const auto bytes = qmtest::ReadFile(buffertest::WaveFixtureDir() / name);
            // The first frames suffice; the headers are what matters.
            seeds.emplace_back(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 240));
        }
    }
    qmtest::RunFuzz(seeds, ReadEverything, 2500);
}

} // namespace
