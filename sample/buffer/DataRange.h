#pragma once
// Where the sample bytes of a wave file lie, and the function that writes a file's header around
// them once they are in.
#include "sample/base/SampleAttribute.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>

namespace SL {

// Byte offsets in the file, end exclusive.
struct CDataRange {
    std::int64_t begin = 0;
    std::int64_t end = 0;

    std::int64_t Size() const { return end - begin; }
    friend bool operator==(const CDataRange&, const CDataRange&) = default;
};

// Writes the header for the samples in the range; true when every write and seek succeeded.
using CHeaderFinalizer =
    std::function<bool(const CSampleAttribute& attribute, const std::shared_ptr<std::ostream>& stream,
                       const CDataRange& range)>;

} // namespace SL
