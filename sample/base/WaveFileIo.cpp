/*
 * Moves waves between files or streams and wave objects. Reading tries each listed format in turn.
 * ReadWave probes the outer header, marks the match, reads the whole chunk tree and passes it to
 * the installed converter. ReadWaveFrom stops at the first match and may normalise the result.
 * Writing has the converter build a transfer object, serialises it into memory and only then
 * replaces the target. Each call updates the last format, and on success the last path; every
 * failure, thrown exceptions included, ends as null or false.
 */
#include "sample/base/WaveFileIo.h"

#include "sample/base/Logger.h"

#include "foundation/AtomicFile.h"
#include "foundation/InputFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <sstream>

namespace SL {

namespace {

void LogLine(const char* message, const std::string& path) {
    CLogger* logger = CurrentLogger();
    *logger << message << path << '\n';
    logger->flush();
}

void LogException(const char* message, const std::string& path, const std::exception& error) {
    CLogger* logger = CurrentLogger();
    *logger << message << path << ": " << error.what() << '\n';
    logger->flush();
}

// A file we may not write is not replaced either (a missing one may be made).
bool MayReplace(const std::string& path) {
    struct stat info {};
    // A failing stat is taken as a missing file, which may be created; an existing file must also
    // pass access with W_OK.
    return ::stat(path.c_str(), &info) != 0 || ::access(path.c_str(), W_OK) == 0;
}

} // namespace

// By default RIFF WAVE is probed before AIFF.
CWaveFileIo::CWaveFileIo(bool loaded)
    : m_loaded(loaded), m_fileFormats{CWaveFileFormat::kWinWave, CWaveFileFormat::kAiff} {}

std::shared_ptr<IWave> CWaveFileIo::ReadWave(const CWaveFileFormat& format, const CBitDepth& bitDepth,
                                             std::istream& in, bool& matched) {
    // Reset first, so a format that neither branch handles reports no match.
    matched = false;
    const auto converter = WaveFileConverter();
    if (format == CWaveFileFormat(CWaveFileFormat::kWinWave)) {
        using CFactory = CRiffWaveFileChunks::CRiffWaveChunk::CDefaultChunkFactory;
        // The probe restores the stream's position and state, so the full read below starts at the
        // same byte.
        if (!CRiffWaveDto(std::make_shared<CFactory>()).IsReadable(in))
            return nullptr;
        matched = true;
        // m_loaded reaches only the factory for the full read; the probe above reads no child
        // chunk.
        CRiffWaveDto dto(std::make_shared<CFactory>(m_loaded, true));
        if (!dto.Read(in))
            return nullptr;
        // Without an installed converter the file still counts as matched but gives null.
        return converter ? converter->CreateWaveFromRiffWaveDto(dto, bitDepth) : nullptr;
    }
    if (format == CWaveFileFormat(CWaveFileFormat::kAiff)) {
        using CFactory = CFormAiffFileChunks::CFormAiffChunk::CDefaultChunkFactory;
        if (!CFormAiffDto(std::make_shared<CFactory>()).IsReadable(in))
            return nullptr;
        matched = true;
        CFormAiffDto dto(std::make_shared<CFactory>(m_loaded, true));
        if (!dto.Read(in))
            return nullptr;
        return converter ? converter->CreateWaveFromFormAiffDto(dto, bitDepth) : nullptr;
    }
    return nullptr;
}

std::pair<bool, std::shared_ptr<IWave>> CWaveFileIo::ReadWaveDto(const CWaveFileFormat& format,
                                                                 const CBitDepth& bitDepth, std::istream& in) {
    bool matched = false;
    try {
        // matched lives outside the try, so a throw after the header probe still reports the match
        // to the caller.
        auto wave = ReadWave(format, bitDepth, in, matched);
        return {matched, std::move(wave)};
    } catch (const std::exception& error) {
        LogException("Cannot read the stream", "", error);
        return {matched, nullptr};
    }
}

std::shared_ptr<IWave> CWaveFileIo::ReadWaveFile(const std::string& path, bool normalize,
                                                 const CBitDepth& bitDepth) {
    GT::CInputFile file(path, std::numeric_limits<std::uint64_t>::max());
    if (!file.IsOpen()) {
        // A failed open clears the last format here, because ReadWaveFrom, which would reset it,
        // never runs.
        m_lastFormat = CWaveFileFormat();
        LogLine("Cannot open the file.: ", path);
        return nullptr;
    }
    auto wave = ReadWaveFrom(file.Stream(), normalize, bitDepth, path);
    // The last path changes only on success; a failed read keeps the previous one.
    if (wave)
        m_lastPath = path;
    return wave;
}

std::shared_ptr<IWave> CWaveFileIo::ReadWaveStream(std::istream& in, bool normalize, const CBitDepth& bitDepth) {
    return ReadWaveFrom(in, normalize, bitDepth, "");
}

// The converter and the chunk readers may throw (allocation, a converter's own errors): the front
// end answers null instead.
std::shared_ptr<IWave> CWaveFileIo::ReadWaveFrom(std::istream& in, bool normalize, const CBitDepth& bitDepth,
                                                 const std::string& path) try {
    // Cleared first, so a stream that matches no format, or a throw, leaves the default format.
    m_lastFormat = CWaveFileFormat();
    std::shared_ptr<IWave> wave;
    for (const CWaveFileFormat& format : m_fileFormats) {
        bool matched = false;
        auto result = ReadWave(format, bitDepth, in, matched);
        // The first matching header ends the search even when its chunks then fail, so a damaged
        // WAVE file is never retried as AIFF.
        if (matched) {
            m_lastFormat = format;
            wave = std::move(result);
            break;
        }
    }
    if (!wave)
        return nullptr;
    const auto converter = WaveFileConverter();
    // Normalisation needs both the flag and a converter; a wave that is already valid is returned
    // as read.
    if (normalize && converter && !converter->IsValid(*wave)) {
        converter->Normalize(*wave);
        LogLine("Invalid parameter has normalized.: ", path);
    }
    return wave;
} catch (const std::exception& error) {
    LogException("Cannot read the file.: ", path, error);
    return nullptr;
}

bool CWaveFileIo::WriteWaveFile(const IWave& wave, const std::string& path, const CWaveFileFormat& format,
                                const CBitDepth& bitDepth) try {
    // Reset up front, so any failure, even one after the converter ran, leaves the default format.
    m_lastFormat = CWaveFileFormat();
    // Only formats in the try list may be written: after SetFileFormats with only AIFF, a WINWAVE
    // write returns false.
    if (std::find(m_fileFormats.begin(), m_fileFormats.end(), format) == m_fileFormats.end())
        return false;
    const auto converter = WaveFileConverter();
    if (!converter)
        return false;
    std::unique_ptr<IDto> dto;
    // A listed format that neither branch handles leaves dto null, and the write returns false.
    if (format == CWaveFileFormat(CWaveFileFormat::kWinWave))
        dto = converter->CreateRiffWaveDtoFromWave(wave, bitDepth);
    else if (format == CWaveFileFormat(CWaveFileFormat::kAiff))
        dto = converter->CreateFormAiffDtoFromWave(wave, bitDepth);
    if (!dto)
        return false;
    // The whole file is made in memory first; the target is replaced only once it is complete.
    std::stringstream bytes(std::ios::in | std::ios::out | std::ios::binary);
    // A serialisation failure returns before the target file is touched.
    if (!dto->Write(bytes))
        return false;
    // An existing file that is not writable is refused before any replacement; both refusals log
    // the same message.
    if (!MayReplace(path) || !GT::ReplaceFileContents(path, bytes.str())) {
        LogLine("Cannot open the file.: ", path);
        return false;
    }
    // Path and format are recorded only after the file was replaced.
    m_lastPath = path;
    m_lastFormat = format;
    return true;
} catch (const std::exception& error) {
    LogException("Cannot write the file.: ", path, error);
    return false;
}

} // namespace SL
