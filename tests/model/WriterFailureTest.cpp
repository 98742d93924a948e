// The in-place writers report a stream that fails part-way (a full card, a lost device) instead
// of claiming success.
#include "model/ArrangeFile.h"
#include "model/DrumKitFile.h"
#include "model/PatternFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <streambuf>
#include <vector>

namespace {

// A stream buffer over a fixed number of bytes; writing or seeking past them fails.
class LimitedBuffer : public std::streambuf {
public:
    // The put area is the whole vector. The default overflow returns end-of-file, so writing past
    // it sets badbit.
    explicit LimitedBuffer(std::size_t size) : m_bytes(size) { setp(m_bytes.data(), m_bytes.data() + size); }

protected:
    // Only the output position can move; any seek on input fails.
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override {
        if (!(which & std::ios_base::out))
            return pos_type(off_type(-1));
        // Cur is measured as the bytes written so far, and end as the buffer's size.
        const off_type base = dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? pptr() - pbase() : off_type(m_bytes.size());
        const off_type target = base + off;
        // Targets outside 0 to size fail, as a seek past a device's end would.
        if (target < 0 || target > static_cast<off_type>(m_bytes.size()))
            return pos_type(off_type(-1));
        // Resets the put pointer to the start, then advances it to the target. pbump takes an int
        // offset.
        setp(m_bytes.data(), m_bytes.data() + m_bytes.size());
        pbump(static_cast<int>(target));
        return pos_type(target);
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override {
        return seekoff(off_type(pos), std::ios_base::beg, which);
    }

private:
    std::vector<char> m_bytes;
};

TEST(CardFileWriters, ReportAStreamThatEndsEarly) {
    CPatterns patterns(100);
    int error = 0;
    // InsertEvent reports problems through `error`, which this test does not inspect.
    patterns[3].InsertEvent({0, 1, 36, 1}, error);
    CArranges arranges(5);
    arranges[1].Steps().push_back({0, 1200, 0, 0, 1});
    CDrumKits kits(5);
    for (CDrumKit& kit : kits)
        kit.ResetPads();
    struct Case { const char* what; std::int64_t size; std::function<bool(std::ostream&)> write; };
    const Case kCases[] = {
        {"pattern", CPatternFile::kFileSize, [&](std::ostream& o) { return WritePatternFile(o, patterns); }},
        {"arrangement", CArrangeFile::kFileSize, [&](std::ostream& o) { return WriteArrangeFile(o, arranges); }},
        {"drum kit", CDrumKitFile::kFileSize, [&](std::ostream& o) { return WriteDrumKitFile(o, kits); }},
    };
    for (const Case& c : kCases) {
        // Every capacity short of the full file, from nothing to one byte short, must make the
        // writer report failure.
        for (std::int64_t size : {std::int64_t{0}, std::int64_t{20}, std::int64_t{47}, std::int64_t{60}, c.size / 2, c.size - 1}) {
            LimitedBuffer buffer(static_cast<std::size_t>(size));
            std::ostream out(&buffer);
            EXPECT_FALSE(c.write(out)) << c.what << " " << size;
        }
        LimitedBuffer buffer(static_cast<std::size_t>(c.size));
        std::ostream out(&buffer);
        // With exactly the file size available, the write succeeds.
        EXPECT_TRUE(c.write(out)) << c.what;
    }
}

} // namespace
