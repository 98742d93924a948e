#pragma once
// The application's control factory: it knows the application's 40 script tags (exact,
// case-sensitive) and hands every other tag to the framework's factory. While it exists it is the
// framework's registered factory.
//
// Registration hook: the item editors ("patternMatrixEdit", "arrangeEdit") and the drag symbol
// ("dragSymbol") live in qm_app_editors, a library above this one. That library's install call
// fills their rows with RegisterCreator before the script is read:
//     CControlFactory::RegisterCreator(apptag::kPatternMatrixEdit, [] { return MakeControl<CPatternMatrixEdit>(); });
// A row whose creator was never registered creates nothing.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "framework/gui/OskControlFactory.h"

class CControlFactory : public COskControlFactory {
public:
    using CCreator = std::unique_ptr<COskControl> (*)();

    // Made and registered on the first call; lives until the program ends.
    static CControlFactory& Instance();

    CControlFactory() = default;
    ~CControlFactory() override = default;

    // A new control for an application tag; any other tag goes to the framework's factory.
    std::unique_ptr<COskControl> Create(const COskScriptDefinition& definition) override;

    // Fills the row of an application tag with a creator; false for a tag that is not one of the
    // application's. A later registration replaces an earlier one.
    static bool RegisterCreator(const char* tag, CCreator create);
    // The application's tags in the order Create tests them.
    static std::vector<const char*> Tags();
};

template <class T> std::unique_ptr<COskControl> MakeControl() {
    return std::make_unique<T>();
}

// A context menu of message texts (empty: a separator) with an enabled flag each, shown at the
// mouse cursor; the chosen entry's index, -1 when dismissed.
std::int32_t ShowMessageMenu(const std::vector<std::pair<std::int32_t, bool>>& entries);
