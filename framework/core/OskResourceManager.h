#pragma once
// Holds the script's bitmap, text writer, string table and number table definitions and the
// resources built from them. The framework GUI builds the resources (Create); the buffer manager
// finds number tables here by name.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/OskResource.h"
#include "framework/core/OskScriptDefinition.h"
#include "framework/core/OskServices.h"

class COskTextOut;

class COskResourceManager {
public:
    virtual ~COskResourceManager() = default;

    std::vector<COskScriptDefinition>& BitmapDefinitions() { return m_bitmapDefinitions; }
    std::vector<COskScriptDefinition>& TextWriterDefinitions() { return m_textWriterDefinitions; }
    std::vector<COskScriptDefinition>& StringTableDefinitions() { return m_stringTableDefinitions; }
    std::vector<COskScriptDefinition>& NumberTableDefinitions() { return m_numberTableDefinitions; }

    // The integer table of that name, or none.
    const COskIntegerTable* FindIntegerTable(const std::string& name) const;
    // False (and the table is dropped) when the name is taken.
    bool AddIntegerTable(std::unique_ptr<COskIntegerTable> table);

    void SetResourceFactory(std::unique_ptr<IOskResourceFactory> factory) { m_factory = std::move(factory); }
    IOskResourceFactory* ResourceFactory() const { return m_factory.get(); }
    void SetLog(COskTextOut* log) { m_log = log; }
    COskTextOut* Log() const { return m_log; }

    // Builds the resources from the definitions; false after a message to the log.
    virtual bool Create() { return true; }
    // Deletes definitions, resources and the resource factory.
    virtual void Clear();
    virtual void Dump(COskTextOut& out) const;

private:
    std::vector<COskScriptDefinition> m_bitmapDefinitions;
    std::vector<COskScriptDefinition> m_textWriterDefinitions;
    std::vector<COskScriptDefinition> m_stringTableDefinitions;
    std::vector<COskScriptDefinition> m_numberTableDefinitions;
    std::map<std::string, std::unique_ptr<COskIntegerTable>> m_integerTables;
    std::unique_ptr<IOskResourceFactory> m_factory;
    COskTextOut* m_log = nullptr;
};
