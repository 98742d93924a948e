#pragma once
// Where a wave file's bytes come from and go to.
#include <istream>
#include <memory>
#include <ostream>
#include <string>

namespace SL {

class IDataSource {
public:
    virtual ~IDataSource() = default;
    virtual std::string Path() const = 0;
    // A stream, or null when the source cannot be opened.
    virtual std::shared_ptr<std::istream> OpenInput() = 0;
    virtual std::shared_ptr<std::ostream> OpenOutput() = 0;
};

} // namespace SL
