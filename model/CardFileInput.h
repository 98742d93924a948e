#pragma once
// The one way a file of the card is read: through the opener for outside files. The information
// files give the bytes their readers take whatever their length; any other card file is read
// whole within the most bytes its reader takes. A folder, a pipe, a device or a file past that
// size where a card file belongs reads as an unreadable file of that kind, at once and without
// reading it.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

// The most bytes a card file of the kind is read whole within, counted in the card's clusters of
// 16,384 bytes: the clusters of the largest file its reader takes. Past it the file is unreadable.
// The kit reader's one-byte counts bound it; the pattern and arrangement files' 32-bit counts do
// not, so their readers are taken at ten times the counts the recorder writes (1,000 records and
// 50,000 slots, 50 arrangements of 500 steps); a tone file holds at most the longest tone a kit
// can hold. 0 for a name that is no card file's, and for the information files, which are not read
// whole.
std::uint64_t CardFileLimit(std::string_view fileName);

// The card file at the path, its kind known by its name: all of it, or for an information file
// the bytes its reader takes. False when it cannot be read; `missing`, when given, then says
// whether nothing at all is at the path.
bool ReadCardFile(const std::string& path, std::string& bytes, bool* missing = nullptr);
// Runs the reader on the card file's bytes; false when the file cannot be read or the reader fails.
bool LoadCardFile(const std::string& path, const std::function<bool(std::istream&)>& read);
