/*
 * Looks up bitmaps, text writers and string tables by name and makes graph drawers through the
 * resource factory. Value facts are answered with neutral defaults when the value or its
 * definition is missing. Every lookup resolves the manager anew through Resources, so a manager
 * published after startup is picked up.
 */
#include "framework/gui/OskControlSupport.h"

#include "framework/core/OskResourceManager.h"
#include "framework/core/OskViewManager.h"

namespace {

// The view manager's resource manager is preferred and the current one is the fallback; either may
// be none, and then every lookup answers none.
COskResourceManager* Resources() {
    if (COskResourceManager* manager = COskViewManager::ResourceManager())
        return manager;
    return COskResourceManager::Current();
}

} // namespace

COskStateBitmap* OskFindBitmap(const std::string& name) {
    COskResourceManager* resources = Resources();
    return resources ? resources->Bitmaps().Find(name) : nullptr;
}

COskTextWriter* OskFindTextWriter(const std::string& name) {
    COskResourceManager* resources = Resources();
    return resources ? resources->TextWriters().Find(name) : nullptr;
}

COskStringTable* OskFindStringTable(const std::string& name) {
    COskResourceManager* resources = Resources();
    return resources ? resources->StringTables().Find(name) : nullptr;
}

std::unique_ptr<COskGraphDrawer> OskNewGraphDrawer() {
    COskResourceManager* resources = Resources();
    IOskResourceFactory* factory = resources ? resources->ResourceFactory() : nullptr;
    return factory ? factory->CreateGraphDrawer() : nullptr;
}

std::int32_t OskValueCount(const COskValue* value) {
    // A value without a definition still counts as one value rather than zero.
    return value && value->Definition() ? value->Definition()->ValueCount() : 1;
}

std::int32_t OskValueIndex(const COskValue* value) {
    return value ? value->GetIndex() : 0;
}

std::int32_t OskValueInteger(const COskValue* value) {
    return value ? value->GetInteger() : 0;
}

bool OskIsNumericValue(const COskValue* value) {
    return value && value->Definition() && value->Definition()->IsNumeric();
}

const COskColor& OskGraphBackground() {
    // Built once on the first call and returned by reference, so callers may keep the reference.
    static const COskColor color{0x2B00, 0x1300, 0x5800};
    return color;
}

const COskColor& OskGraphGuide() {
    static const COskColor color{0xDE00, 0x0000, 0xFF00};
    return color;
}

const COskColor& OskGraphCurve() {
    static const COskColor color{0x0000, 0xFF00, 0xDE00};
    return color;
}
