#pragma once
// The surface of one paint pass as the framework sees it: which rectangles need painting. The shell
// implements it over its off-screen image; every drawing operation of views, pictures, text writers
// and graph drawers takes one.
#include "framework/core/OskText.h"

class COskDrawContext {
public:
    virtual ~COskDrawContext() = default;
    // True when the rectangle meets the area being painted.
    virtual bool IntersectsUpdate(const COskRect& rect) const = 0;
};

namespace UL {
using ADrawInfo = ::COskDrawContext;
} // namespace UL
