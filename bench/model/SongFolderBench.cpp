// Loading the preset wave data and reading a song folder's 200 tone files (hashed into the song's
// record as they are read), each against the bare file reads underneath it as the baseline.
#include "model/Presets.h"
#include "model/SongIdentity.h"
#include "model/ToneFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Reads the whole file into new memory, sizing the buffer from the end position; a missing file
// gives an empty buffer.
std::vector<char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<char> bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// A card made once by the card generator: one song with tone files 0 to 199.
const std::string& SongWith200Tones() {
    // Made once per process. mkdtemp turns the trailing XXXXXX into a unique new directory, and if
    // it cannot, the run aborts.
    static const std::string folder = [] {
        std::string dir = (std::filesystem::temp_directory_path() / "qmbench.XXXXXX").string();
        if (!mkdtemp(dir.data()))
            std::abort();
        std::string tones;
        // Builds the list "0,1,...,199" for the generator's --loose-tones option.
        for (int i = 0; i < 200; ++i) {
            if (i)
                tones += ',';
            tones += std::to_string(i);
        }
        const std::filesystem::path script = std::filesystem::path(QM_SOURCE_DIR) / "tools" / "make_card.py";
        // Both paths are put in single quotes for the shell, and the generator's output is
        // discarded; a nonzero exit aborts the run.
        const std::string command =
            "python3 '" + script.string() + "' '" + dir + "' --loose-tones " + tones + " >/dev/null";
        if (std::system(command.c_str()) != 0)
            std::abort();
        // The song folder path ends in a slash, so tone file names are appended to it directly.
        return dir + "/MARVEK/QM0/SONG0001.QM0/";
    }();
    return folder;
}

void BM_PresetWaveDataFileRead(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadBytes(QM_PRESET_WAVE_DATA));
}
BENCHMARK(BM_PresetWaveDataFileRead)->Unit(benchmark::kMillisecond);

void BM_PresetWaveDataLoad(benchmark::State& state) {
    CPreset presets;
    for (auto _ : state) {
        // Each iteration makes new wave data over the same presets and loads the file again.
        CPresetWaveData waveData(presets);
        if (!waveData.Load(QM_PRESET_WAVE_DATA))
            state.SkipWithError("the preset wave data did not load");
    }
}
BENCHMARK(BM_PresetWaveDataLoad)->Unit(benchmark::kMillisecond);

void BM_ToneFilesRead(benchmark::State& state) {
    const std::string& folder = SongWith200Tones();
    for (auto _ : state)
        for (int i = 0; i < 200; ++i)
            benchmark::DoNotOptimize(ReadBytes(folder + SoundFileName(i) + ".QM0"));
}
BENCHMARK(BM_ToneFilesRead)->Unit(benchmark::kMillisecond);

void BM_ReadSongTones(benchmark::State& state) {
    const std::string& folder = SongWith200Tones();
    CSong::CInfo info;
    info.folderPath = folder;
    CTones tones;
    for (auto _ : state) {
        // The identity is made anew from the same info each iteration, so no iteration hashes into
        // an earlier one's record.
        CSongIdentity identity(info);
        if (!ReadSongTones(folder, tones, &identity))
            state.SkipWithError("the song folder did not read");
    }
}
BENCHMARK(BM_ReadSongTones)->Unit(benchmark::kMillisecond);

} // namespace
