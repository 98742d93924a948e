#pragma once
// The wave-file front end: turns a path into a wave by trying its file formats in order, by content,
// and a wave into a file. Writing goes to a temporary file beside the target that replaces it only
// once it is complete, so a failed write leaves the previous file as it was.
#include "sample/base/BitDepth.h"
#include "sample/base/WaveFileConverter.h"
#include "sample/base/WaveFileFormat.h"

#include <istream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace SL {

class CWaveFileIo {
public:
    // `loaded`: the full read converts the sample bytes, taken from the file block by block; otherwise
    // it only measures them.
    explicit CWaveFileIo(bool loaded);

    // The formats to try, in order; "WINWAVE" then "AIFF" after construction.
    void SetFileFormats(const std::vector<CWaveFileFormat>& formats) { m_fileFormats = formats; }
    const std::vector<CWaveFileFormat>& FileFormats() const { return m_fileFormats; }

    // The wave of the file, or null. The first format whose outer header matches decides; later
    // formats are not tried even when its chunks cannot be read. "NONE" keeps the file's own format.
    // An exception from a reader or the converter is logged and gives null.
    // The file is opened as a file from outside: anything but a regular file reads as no wave.
    std::shared_ptr<IWave> ReadWaveFile(const std::string& path, bool normalize, const CBitDepth& bitDepth);
    // The same on an open stream positioned at the file's first byte; the last path is left as it was.
    std::shared_ptr<IWave> ReadWaveStream(std::istream& in, bool normalize, const CBitDepth& bitDepth);
    // One format on an open stream: (header matched, the wave or null). An exception from a reader or
    // the converter is logged and gives null.
    std::pair<bool, std::shared_ptr<IWave>> ReadWaveDto(const CWaveFileFormat& format, const CBitDepth& bitDepth,
                                                        std::istream& in);
    // Writes the wave in one of the listed formats; false leaves any existing file at `path` untouched.
    // An exception from the converter or a writer is logged and gives false.
    bool WriteWaveFile(const IWave& wave, const std::string& path, const CWaveFileFormat& format,
                       const CBitDepth& bitDepth);

    // The path of the last successful read or write, and the format of the last read or write.
    const std::string& LastPath() const { return m_lastPath; }
    const CWaveFileFormat& LastFormat() const { return m_lastFormat; }

private:
    // The same, letting exceptions through; `matched` is set as soon as the header matches.
    std::shared_ptr<IWave> ReadWave(const CWaveFileFormat& format, const CBitDepth& bitDepth, std::istream& in,
                                    bool& matched);
    // ReadWaveStream, naming the path in the log.
    std::shared_ptr<IWave> ReadWaveFrom(std::istream& in, bool normalize, const CBitDepth& bitDepth,
                                        const std::string& path);

    bool m_loaded;
    std::vector<CWaveFileFormat> m_fileFormats;
    std::string m_lastPath;
    CWaveFileFormat m_lastFormat;
};

} // namespace SL
