#pragma once
// The song a song reference belongs to: the record of the song that was loaded when the reference
// was read or set. Every reference to one song shares its record; preset references hold none.
#include <memory>

class CSongIdentity;
using CSongRef = std::shared_ptr<const CSongIdentity>;
