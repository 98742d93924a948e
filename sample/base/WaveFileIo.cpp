#include "sample/base/WaveFileIo.h"

#include "sample/base/Logger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace SL {

namespace {

namespace fs = std::filesystem;

void LogLine(const char* message, const std::string& path) {
    CLogger* logger = CurrentLogger();
    *logger << message << path << '\n';
    logger->flush();
}

// A new, empty file beside `target` with the mode a fresh file (or the existing target) would have;
// empty path when none can be made or the existing target is not writable.
fs::path CreateTemporaryBeside(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    struct stat existing {};
    const bool hasTarget = ::stat(target.c_str(), &existing) == 0;
    if (hasTarget && ::access(target.c_str(), W_OK) != 0)
        return {}; // a file we may not write is not replaced either
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = target;
        candidate += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        if (hasTarget)
            ::fchmod(fd, existing.st_mode & 07777);
        ::close(fd);
        return candidate;
    }
    return {};
}

// Flushes the file's data to the device before it replaces the target.
bool SyncFile(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// The file a write to `path` replaces: the target of a symbolic link, so that the link stays.
fs::path ReplacedFile(const std::string& path) {
    std::error_code error;
    if (fs::is_symlink(path, error)) {
        const fs::path resolved = fs::weakly_canonical(path, error);
        if (!error)
            return resolved;
    }
    return path;
}

// Writes the transfer object into `temporary` and renames it over `target`; removes it on failure.
bool WriteAndReplace(IDto& dto, const fs::path& temporary, const fs::path& target) {
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        written = out && dto.Write(out);
        out.flush();
        written = written && IsGood(out);
        out.close();
        written = written && !out.fail();
    }
    written = written && SyncFile(temporary) && std::rename(temporary.c_str(), target.c_str()) == 0;
    if (!written) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
    }
    return written;
}

} // namespace

CWaveFileIo::CWaveFileIo(bool loaded)
    : m_loaded(loaded), m_fileFormats{CWaveFileFormat::kWinWave, CWaveFileFormat::kAiff} {}

std::pair<bool, std::shared_ptr<IWave>> CWaveFileIo::ReadWaveDto(const CWaveFileFormat& format,
                                                                 const CBitDepth& bitDepth, std::istream& in) {
    const auto converter = WaveFileConverter();
    if (format == CWaveFileFormat(CWaveFileFormat::kWinWave)) {
        using CFactory = CRiffWaveFileChunks::CRiffWaveChunk::CDefaultChunkFactory;
        if (!CRiffWaveDto(std::make_shared<CFactory>()).IsReadable(in))
            return {false, nullptr};
        CRiffWaveDto dto(std::make_shared<CFactory>(m_loaded));
        if (!dto.Read(in))
            return {true, nullptr};
        return {true, converter ? converter->CreateWaveFromRiffWaveDto(dto, bitDepth) : nullptr};
    }
    if (format == CWaveFileFormat(CWaveFileFormat::kAiff)) {
        using CFactory = CFormAiffFileChunks::CFormAiffChunk::CDefaultChunkFactory;
        if (!CFormAiffDto(std::make_shared<CFactory>()).IsReadable(in))
            return {false, nullptr};
        CFormAiffDto dto(std::make_shared<CFactory>(m_loaded));
        if (!dto.Read(in))
            return {true, nullptr};
        return {true, converter ? converter->CreateWaveFromFormAiffDto(dto, bitDepth) : nullptr};
    }
    return {false, nullptr};
}

std::shared_ptr<IWave> CWaveFileIo::ReadWaveFile(const std::string& path, bool normalize, const CBitDepth& bitDepth) {
    m_lastFormat = CWaveFileFormat();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LogLine("Cannot open the file.: ", path);
        return nullptr;
    }
    std::shared_ptr<IWave> wave;
    for (const CWaveFileFormat& format : m_fileFormats) {
        auto [matched, result] = ReadWaveDto(format, bitDepth, in);
        if (matched) {
            m_lastFormat = format;
            wave = std::move(result);
            break;
        }
    }
    if (!wave)
        return nullptr;
    const auto converter = WaveFileConverter();
    if (normalize && converter && !converter->IsValid(*wave)) {
        converter->Normalize(*wave);
        LogLine("Invalid parameter has normalized.: ", path);
    }
    m_lastPath = path;
    return wave;
}

bool CWaveFileIo::WriteWaveFile(const IWave& wave, const std::string& path, const CWaveFileFormat& format,
                                const CBitDepth& bitDepth) {
    m_lastFormat = CWaveFileFormat();
    if (std::find(m_fileFormats.begin(), m_fileFormats.end(), format) == m_fileFormats.end())
        return false;
    const auto converter = WaveFileConverter();
    if (!converter)
        return false;
    std::unique_ptr<IDto> dto;
    if (format == CWaveFileFormat(CWaveFileFormat::kWinWave))
        dto = converter->CreateRiffWaveDtoFromWave(wave, bitDepth);
    else if (format == CWaveFileFormat(CWaveFileFormat::kAiff))
        dto = converter->CreateFormAiffDtoFromWave(wave, bitDepth);
    if (!dto)
        return false;
    const fs::path target = ReplacedFile(path);
    const fs::path temporary = CreateTemporaryBeside(target);
    if (temporary.empty()) {
        LogLine("Cannot open the file.: ", path);
        return false;
    }
    if (!WriteAndReplace(*dto, temporary, target))
        return false;
    m_lastPath = path;
    m_lastFormat = format;
    return true;
}

} // namespace SL
