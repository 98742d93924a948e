#pragma once
// Something that reads itself from and writes itself to a binary byte stream: chunks, chunk headers,
// raw bodies and wave-file transfer objects. Both operations answer whether they succeeded and the
// stream is still good (neither fail nor bad bit; end of file alone does not count).
#include <iosfwd>

namespace SL {

class IStreamable {
public:
    virtual ~IStreamable() = default;
    virtual bool Read(std::istream& in) = 0;
    virtual bool Write(std::ostream& out) = 0;
};

} // namespace SL
