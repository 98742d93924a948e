#pragma once
// Replacing a file's contents in one step: the new bytes go to a temporary file in the same folder,
// which is flushed to disk and renamed over the target only when everything was written. A failed
// save therefore always leaves the previous file as it was.
#include <functional>
#include <ostream>
#include <string>

namespace GT {

// Writes `bytes` as the file's new contents. Where the file system keeps modes, an existing file
// keeps its permissions and a new one gets `newFileMode` (by default readable for everyone and
// writable for its owner) less the umask.
bool ReplaceFileContents(const std::string& path, const std::string& bytes, unsigned newFileMode = 0644);
// Lets `write` produce the new contents (into the temporary file) and replaces the file with them;
// nothing is touched when `write` answers false or leaves the stream failed.
bool ReplaceFileWith(const std::string& path, const std::function<bool(std::ostream&)>& write);

} // namespace GT
