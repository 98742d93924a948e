#pragma once
// Interface of objects that may stand in for "nothing" (null objects answer true).

namespace GT {

class INullable {
public:
    virtual ~INullable() = default;
    virtual bool IsNull() const = 0;
};

} // namespace GT
