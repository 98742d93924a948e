#pragma once
// The one way a file of the card is read: through the opener for outside files, within the most
// bytes a file of its kind can hold. A folder, a pipe, a device or a file past that size where a
// card file belongs reads as an unreadable file of that kind, at once and without reading it.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

// A card keeps files in clusters of 16,384 bytes, and a file of a kind takes at most the clusters
// of the largest file its format describes: the pattern, arrangement and kit files their fixed
// sizes, the song and disk information files the bytes their readers take (the rest of their
// cluster is reserved), a tone file its header and the longest tone a kit can hold. 0 for a name
// that is no card file's.
std::uint64_t CardFileLimit(std::string_view fileName);

// The whole card file at the path, its kind known by its name; false when it cannot be read.
bool ReadCardFile(const std::string& path, std::string& bytes);
// Runs the reader on the card file's bytes; false when the file cannot be read or the reader fails.
bool LoadCardFile(const std::string& path, const std::function<bool(std::istream&)>& read);
