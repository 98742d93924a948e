// Importing a large SMF (1 MiB, 64 tracks) into a pattern, against a plain walk over the same file
// that keeps the same events: both read the file into new memory and fill a new list of events.
#include "midi/PatternImporter.h"

#include "bench/SteadyAllocator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low `len` bytes of value, highest first: 480 with len 2 gives 0x01 0xE0.
void PutBigEndian(Bytes& out, std::uint32_t value, int len) {
    for (int i = len - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Writes a variable-length quantity in 7-bit groups, most significant first, with the top bit set
// on every group but the last: 200 becomes 0x81 0x48. At most four groups are written, so only the
// low 28 bits of value reach the output.
void PutDelta(Bytes& out, std::uint32_t value) {
    std::uint8_t groups[4];
    int n = 0;
    do {
        groups[n++] = value & 0x7F;
        value >>= 7;
    } while (value != 0 && n < 4);
    while (n > 1)
        out.push_back(groups[--n] | 0x80);
    out.push_back(groups[0]);
}

// A format 1 file of about `size` bytes in `tracks` tracks: channel messages of every kind with
// running status, some meta and system-exclusive events, and about 60 drum hits per track.
Bytes MakeLargeSmf(std::size_t size, int tracks) {
    // The fixed seed makes the file the same on every run.
    std::mt19937 rng(530);
    Bytes out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    PutBigEndian(out, static_cast<std::uint32_t>(tracks), 2);
    PutBigEndian(out, 480, 2);
    const std::size_t perTrack = size / static_cast<std::size_t>(tracks);
    for (int t = 0; t < tracks; ++t) {
        Bytes body;
        int drums = 0;
        std::uint8_t status = 0;
        // Stops once fewer than 16 bytes remain before the per-track share, which leaves room for
        // the end-of-track event.
        while (body.size() + 16 < perTrack) {
            // About one delta in four is 0 to 199 ticks; the rest are zero.
            PutDelta(body, rng() % 4 == 0 ? rng() % 200 : 0);
            const unsigned pick = rng() % 100;
            // Out of 100 picks, 0 and 1 write a text meta event, 2 writes a system-exclusive
            // message, 3 writes a drum hit while fewer than 60 have been written, and every other
            // pick writes an ordinary channel message.
            if (pick < 2) {
                body.insert(body.end(), {0xFF, 0x01, 0x04, 't', 'e', 'x', 't'});
            } else if (pick < 3) {
                body.insert(body.end(), {0xF0, 0x05, 0x7D, 0x01, 0x02, 0x03, 0xF7});
            } else {
                const bool drum = pick < 4 && drums < 60;
                drums += drum;
                const std::uint8_t kinds[] = {0x90, 0x80, 0xB0, 0xE0, 0xC0};
                // Ordinary messages use channels 0 to 8 only, so 0x99, a note-on on channel 10,
                // carries nothing but the drum hits.
                const std::uint8_t next = drum ? 0x99 : static_cast<std::uint8_t>(kinds[rng() % 5] | (rng() % 9));
                // Running status: the status byte is written only when it differs from the
                // previous one.
                if (next != status)
                    body.push_back(next);
                status = next;
                body.push_back(drum ? 36 : static_cast<std::uint8_t>(rng() % 128));
                // A program change (0xC0) has a single data byte; every other kind here has two.
                if ((next & 0xF0) != 0xC0)
                    body.push_back(static_cast<std::uint8_t>(1 + rng() % 127));
            }
        }
        body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        PutBigEndian(out, static_cast<std::uint32_t>(body.size()), 4);
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

const std::string& LargeSmfPath() {
    static const std::string path = [] {
        // Built once per process on first call; later calls reuse the path without writing the
        // file again.
        const std::string p = (std::filesystem::temp_directory_path() / "qm_bench_large.mid").string();
        const Bytes smf = MakeLargeSmf(1 << 20, 64);
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(smf.data()), static_cast<std::streamsize>(smf.size()));
        return p;
    }();
    return path;
}

void BM_ImportPattern(benchmark::State& state) {
    const std::string& path = LargeSmfPath();
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        CPattern pattern;
        if (!ImportPatternFromSmf(in, pattern)) {
            state.SkipWithError("import failed");
            break;
        }
        benchmark::DoNotOptimize(pattern.Events().data());
    }
    // Throughput is counted from the file's size on disk.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
// Real time is used because each iteration reads the file.
BENCHMARK(BM_ImportPattern)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reads a variable-length quantity of at most four bytes, stopping after the first byte whose top
// bit is clear, and leaves p just past it: 0x81 0x48 gives 200.
std::uint32_t TakeDelta(const std::uint8_t*& p) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t byte = *p++;
        value = value << 7 | (byte & 0x7F);
        if (!(byte & 0x80))
            break;
    }
    return value;
}

// The import's work written out for files like the large one (4/4, every event well formed): every
// event of every track under running status, the drum notes of channel 10 paired into gates at 96
// ticks per quarter note, then cut to whole measures, sorted and made unique by tick and note.
bool PlainDrumEvents(const std::string& path, CPattern::CEvents& events) {
    // Opening at the end makes tellg the file's size; a failed tellg gives -1, which max turns
    // into an empty buffer that then fails the 14-byte header check.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    Bytes file(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(file.data()), static_cast<std::streamsize>(file.size())) ||
        file.size() < 14)
        return false;
    // Bytes 12 and 13 of the header hold the division, read here as ticks per quarter note.
    const std::int64_t division = file[12] << 8 | file[13];
    // For each mapped note, the index in events of its note that is still open, or -1 when none
    // is.
    std::array<std::int32_t, 128> open;
    open.fill(-1);
    std::int64_t length = 0;
    std::uint8_t status = 0;
    // Walks the chunks after the 14-byte header, each an 8-byte header with a big-endian length; a
    // chunk that runs past the file's end fails the walk.
    for (std::size_t at = 14; at + 8 <= file.size();) {
        const std::size_t size =
            std::size_t{file[at + 4]} << 24 | file[at + 5] << 16 | file[at + 6] << 8 | file[at + 7];
        if (at + 8 + size > file.size())
            return false;
        const std::uint8_t* p = file.data() + at + 8;
        const std::uint8_t* const end = p + size;
        at += 8 + size;
        std::int64_t time = 0;
        while (p < end) {
            time += TakeDelta(p);
            // A meta event is its type, a length and that many bytes. End of track records the
            // length in 96ths of a quarter: at division 480, a time of 4800 gives 960.
            if (*p == 0xFF) {
                const std::uint8_t type = p[1];
                p += 2;
                p += TakeDelta(p);
                if (type == 0x2F)
                    length = std::max(length, time * 96 / division);
                continue;
            }
            // A system-exclusive message is skipped by its length.
            if (*p == 0xF0 || *p == 0xF7) {
                ++p;
                p += TakeDelta(p);
                continue;
            }
            // A byte without its top bit set is data under the previous status.
            if (*p & 0x80)
                status = *p++;
            const int kind = status & 0xF0;
            const std::uint8_t key = *p++;
            // Program change and channel pressure have one data byte, so they get velocity 0.
            const std::uint8_t velocity = kind == 0xC0 || kind == 0xD0 ? 0 : *p++;
            const int note = CPatternImporter::MapDrumNote(key);
            // Every message is consumed, but only note-ons and note-offs on channel 10 (index 9)
            // whose key maps to a drum note go on.
            if ((status & 0x0F) != 9 || (kind != 0x80 && kind != 0x90) || note < 0)
                continue;
            // Rescales to 96 ticks per quarter: a time of 240 at division 480 gives tick 48.
            const std::int64_t tick = time * 96 / division;
            std::int32_t& opened = open[static_cast<std::size_t>(note)];
            // Any note-on or note-off for a note closes its open event, setting the gate to the
            // elapsed ticks clamped to 0..0xFFFE.
            if (opened >= 0) {
                CPattern::CEvent& event = events[static_cast<std::size_t>(opened)];
                event.gate =
                    static_cast<std::uint16_t>(std::clamp<std::int64_t>(tick - event.tick, 0, 0xFFFE));
                opened = -1;
            }
            // A note-on with velocity zero only closes. A new event starts with gate 0xFFFE, which
            // it keeps if it is never closed.
            if (kind == 0x90 && velocity != 0) {
                opened = static_cast<std::int32_t>(events.size());
                events.push_back(
                    {static_cast<std::uint32_t>(tick), 0xFFFE, static_cast<std::uint8_t>(note), velocity});
            }
        }
    }
    // Rounds the length up to whole measures of 384 ticks, four quarters at 96, kept between 1 and
    // 999 measures: a length of 1000 gives 3 measures, so end is 1152.
    const std::int64_t end = std::clamp<std::int64_t>((length + 383) / 384, 1, 999) * 384;
    std::erase_if(events, [end](const CPattern::CEvent& e) { return e.tick >= end; });
    // Louder events sort first among those with the same tick and note, so unique keeps the
    // loudest of each.
    std::sort(events.begin(), events.end(), [](const CPattern::CEvent& a, const CPattern::CEvent& b) {
        if (a.tick != b.tick)
            return a.tick < b.tick;
        if (a.note != b.note)
            return a.note < b.note;
        return a.velocity > b.velocity;
    });
    // Keeps only the first event of each run with the same tick and note.
    events.erase(std::unique(events.begin(), events.end(),
                             [](const CPattern::CEvent& a, const CPattern::CEvent& b) {
                                 return a.tick == b.tick && a.note == b.note;
                             }),
                 events.end());
    return true;
}

void BM_PlainWalkBaseline(benchmark::State& state) {
    const std::string& path = LargeSmfPath();
    // The walk must keep what the import keeps, or it is not the same work.
    std::ifstream in(path, std::ios::binary);
    CPattern pattern;
    CPattern::CEvents walked;
    // Checked once before timing; if the walk's events differ from the import's, the baseline is
    // skipped.
    if (!ImportPatternFromSmf(in, pattern) || !PlainDrumEvents(path, walked) || walked != pattern.Events()) {
        state.SkipWithError("the walk keeps other events than the import");
        return;
    }
    for (auto _ : state) {
        // Each iteration fills a new list, as the import does.
        CPattern::CEvents events;
        if (!PlainDrumEvents(path, events)) {
            state.SkipWithError("the walk failed");
            break;
        }
        benchmark::DoNotOptimize(events.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_PlainWalkBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
