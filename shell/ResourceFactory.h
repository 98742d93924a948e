#pragma once
// The resource factory the framework gets at start-up: Qt text writers and graph drawers, each
// owned by the caller.
#include "framework/core/OskServices.h"

class CResourceFactory : public IOskResourceFactory {
public:
    std::unique_ptr<COskTextWriter> CreateTextWriter() override;
    std::unique_ptr<COskGraphDrawer> CreateGraphDrawer() override;
};
