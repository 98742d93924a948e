/*
 * Maps a script control type name to a new framework control through a fixed table searched in
 * order, and keeps the one registered factory that Instance answers. A factory built with the
 * default constructor becomes the registered one. It clears the registration on destruction, but
 * only while it still holds it. The framework's own factory is built unregistered, as a
 * function-local static made only when nothing is registered. CreateByTag wraps a bare type name
 * in a definition and goes through Instance, so a registered application factory sees the name
 * first.
 */
#include "framework/gui/OskControlFactory.h"

#include <iterator>

#include "framework/gui/OskBarGraphControl.h"
#include "framework/gui/OskBiasControl.h"
#include "framework/gui/OskButton.h"
#include "framework/gui/OskDisplayControl.h"
#include "framework/gui/OskEditDoubleControl.h"
#include "framework/gui/OskEnvelopeControl.h"
#include "framework/gui/OskFadeRangeControl.h"
#include "framework/gui/OskKeyboardControl.h"
#include "framework/gui/OskKnobControl.h"
#include "framework/gui/OskLabelControl.h"
#include "framework/gui/OskLfoControl.h"
#include "framework/gui/OskListControl.h"
#include "framework/gui/OskPictureControl.h"
#include "framework/gui/OskPopComboControl.h"
#include "framework/gui/OskScrollControl.h"
#include "framework/gui/OskSliderControl.h"
#include "framework/gui/OskStaticTextControl.h"
#include "framework/gui/OskStaticTextPictureControl.h"

namespace {

// The factory Instance answers; a later registration silently replaces an earlier one.
COskControlFactory* g_registered = nullptr;

using CCreator = std::unique_ptr<COskControl> (*)();

// One creator per table row; each call makes a fresh, default-constructed control of that class.
template <class T> std::unique_ptr<COskControl> New() {
    return std::make_unique<T>();
}

struct CControlKind {
    // Compared with the definition's type name as a whole string, so case and spelling must match
    // exactly.
    const char* tag;
    // None while the class is not part of the framework yet.
    CCreator create;
};

// The framework's controls in lookup order.
const CControlKind kControls[] = {
    {"slider", New<COskSliderControl>},
    {"knob", New<COskKnobControl>},
    {"staticText", New<COskStaticTextControl>},
    {"picture", New<COskPictureControl>},
    {"staticTextPicture", New<COskStaticTextPictureControl>},
    {"combo", New<COskPopComboControl>},
    {"unlatchButton", New<COskUnlatchButton>},
    {"latchButton", New<COskLatchButton>},
    {"incrementButton", New<COskIncrementButton>},
    {"bias", New<COskBiasControl>},
    {"envelope", New<COskEnvelopeControl>},
    {"fadeRange", New<COskFadeRangeControl>},
    {"lfo", New<COskLfoControl>},
    {"keyboard", New<COskKeyboardControl>},
    {"listControl", New<COskListControl>},
    {"scroll", New<COskScrollControl>},
    {"scrollButton", New<COskScrollButton>},
    {"label", New<COskLabelControl>},
    {"barGraph", New<COskBarGraphControl>},
    {"edit", New<COskPopEditControl>},
    {"editDouble", New<COskEditDoubleControl>},
    {"display", New<COskDisplayControl>},
};

class CFrameworkControlFactory : public COskControlFactory {
public:
    // The unregistered constructor keeps this fallback out of g_registered, so Instance goes on
    // preferring an application factory registered at any time.
    CFrameworkControlFactory() : COskControlFactory(CUnregistered{}) {}
};

} // namespace

COskControlFactory::COskControlFactory() : m_registered(true) {
    g_registered = this;
}

COskControlFactory::~COskControlFactory() {
    // Only a registered factory clears the slot, and only while it still holds it, so destroying
    // an older factory after a newer one registered leaves the newer in place.
    if (m_registered && g_registered == this)
        g_registered = nullptr;
}

COskControlFactory& COskControlFactory::Instance() {
    if (g_registered)
        return *g_registered;
    // Made on the first call that finds nothing registered, and it lives to program end.
    static CFrameworkControlFactory own;
    return own;
}

std::unique_ptr<COskControl> COskControlFactory::CreateByTag(const std::string& tag) {
    COskScriptDefinition definition;
    definition.type = tag;
    return Instance().Create(definition);
}

std::unique_ptr<COskControl> COskControlFactory::Create(const COskScriptDefinition& definition) {
    // A linear search where the first matching row wins. Example: "knob" matches the second row
    // and yields a COskKnobControl; an unknown name falls through to none.
    for (const CControlKind& kind : kControls) {
        if (definition.type == kind.tag)
            return kind.create ? kind.create() : nullptr;
    }
    return nullptr;
}
