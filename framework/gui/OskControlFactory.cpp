#include "framework/gui/OskControlFactory.h"

#include <iterator>

namespace {

COskControlFactory* g_registered = nullptr;

using CCreator = std::unique_ptr<COskControl> (*)();

template <class T> std::unique_ptr<COskControl> New() {
    return std::make_unique<T>();
}

struct CControlKind {
    const char* tag;
    // None while the class is not part of the framework yet.
    CCreator create;
};

// The framework's controls in lookup order.
const CControlKind kControls[] = {
    {"slider", nullptr},
    {"knob", nullptr},
    {"staticText", nullptr},
    {"picture", nullptr},
    {"staticTextPicture", nullptr},
    {"combo", nullptr},
    {"unlatchButton", nullptr},
    {"latchButton", nullptr},
    {"incrementButton", nullptr},
    {"bias", nullptr},
    {"envelope", nullptr},
    {"fadeRange", nullptr},
    {"lfo", nullptr},
    {"keyboard", nullptr},
    {"listControl", nullptr},
    {"scroll", nullptr},
    {"scrollButton", nullptr},
    {"label", nullptr},
    {"barGraph", nullptr},
    {"edit", nullptr},
    {"editDouble", nullptr},
    {"display", nullptr},
};

class CFrameworkControlFactory : public COskControlFactory {
public:
    CFrameworkControlFactory() : COskControlFactory(CUnregistered{}) {}
};

} // namespace

COskControlFactory::COskControlFactory() : m_registered(true) {
    g_registered = this;
}

COskControlFactory::~COskControlFactory() {
    if (m_registered && g_registered == this)
        g_registered = nullptr;
}

COskControlFactory& COskControlFactory::Instance() {
    if (g_registered)
        return *g_registered;
    static CFrameworkControlFactory own;
    return own;
}

std::unique_ptr<COskControl> COskControlFactory::CreateByTag(const std::string& tag) {
    COskScriptDefinition definition;
    definition.type = tag;
    return Instance().Create(definition);
}

std::unique_ptr<COskControl> COskControlFactory::Create(const COskScriptDefinition& definition) {
    for (const CControlKind& kind : kControls) {
        if (definition.type == kind.tag)
            return kind.create ? kind.create() : nullptr;
    }
    return nullptr;
}
