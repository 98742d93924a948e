#pragma once
// Turns the type name of a script "control" element into a new control. The application registers a
// factory of its own that knows its further controls and hands every other name to the framework's
// table (this class's Create); Instance answers the registered factory, else the framework's own.
#include <memory>
#include <string>

#include "framework/core/OskScriptDefinition.h"
#include "framework/gui/OskControl.h"

class COskControlFactory {
public:
    // A derived factory registers itself here and unregisters when it goes; only one is registered.
    COskControlFactory();
    virtual ~COskControlFactory();
    COskControlFactory(const COskControlFactory&) = delete;
    COskControlFactory& operator=(const COskControlFactory&) = delete;

    static COskControlFactory& Instance();
    // Instance().Create for a definition of that type name.
    static std::unique_ptr<COskControl> CreateByTag(const std::string& tag);

    // A new, empty control for the definition's type name (exact, case-sensitive), or none.
    virtual std::unique_ptr<COskControl> Create(const COskScriptDefinition& definition);

protected:
    struct CUnregistered {};
    explicit COskControlFactory(CUnregistered) {}

private:
    bool m_registered = false;
};
