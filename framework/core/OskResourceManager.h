#pragma once
// Holds the script's bitmap, text writer, string table and number table definitions and builds
// them into resources, one name map per kind, at start-up; hands them out by name and deletes them
// at shutdown. The buffer manager finds number tables here; panels and controls the rest.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/OskResource.h"
#include "framework/core/OskScriptDefinition.h"
#include "framework/core/OskServices.h"
#include "framework/core/OskStateBitmap.h"
#include "framework/core/OskTextWriter.h"

class COskTextOut;

class COskResourceManager {
public:
    COskResourceManager() = default;
    virtual ~COskResourceManager();
    COskResourceManager(const COskResourceManager&) = delete;
    COskResourceManager& operator=(const COskResourceManager&) = delete;

    std::vector<COskScriptDefinition>& BitmapDefinitions() { return m_bitmapDefinitions; }
    std::vector<COskScriptDefinition>& TextWriterDefinitions() { return m_textWriterDefinitions; }
    std::vector<COskScriptDefinition>& StringTableDefinitions() { return m_stringTableDefinitions; }
    std::vector<COskScriptDefinition>& NumberTableDefinitions() { return m_numberTableDefinitions; }

    COskResources<COskStateBitmap>& Bitmaps() { return m_bitmaps; }
    COskResources<COskTextWriter>& TextWriters() { return m_textWriters; }
    COskResources<COskStringTable>& StringTables() { return m_stringTables; }
    COskResources<COskIntegerTable>& IntegerTables() { return m_integerTables; }

    // The integer table of that name, or none.
    const COskIntegerTable* FindIntegerTable(const std::string& name) const;
    // False (and the table is dropped) when the name is taken.
    bool AddIntegerTable(std::unique_ptr<COskIntegerTable> table);

    void SetResourceFactory(std::unique_ptr<IOskResourceFactory> factory) { m_factory = std::move(factory); }
    IOskResourceFactory* ResourceFactory() const { return m_factory.get(); }
    void SetLog(COskTextOut* log) { m_log = log; }
    COskTextOut* Log() const { return m_log; }

    // Publishes this manager and builds bitmaps, text writers, string tables and integer tables in
    // definition order; the first failure is logged and ends the build with false (what was built
    // stays until Clear). The definitions are dropped on success.
    virtual bool Create();
    // Deletes definitions, resources and the resource factory.
    virtual void Clear();
    virtual void Dump(COskTextOut& out) const;

    // The published manager (none before one was built) and its log, else the root object's log.
    static COskResourceManager* Current();
    static void SetCurrent(COskResourceManager* manager);
    static COskTextOut* LogOut();

private:
    std::vector<COskScriptDefinition> m_bitmapDefinitions;
    std::vector<COskScriptDefinition> m_textWriterDefinitions;
    std::vector<COskScriptDefinition> m_stringTableDefinitions;
    std::vector<COskScriptDefinition> m_numberTableDefinitions;
    COskResources<COskStateBitmap> m_bitmaps;
    COskResources<COskTextWriter> m_textWriters;
    COskResources<COskStringTable> m_stringTables;
    COskResources<COskIntegerTable> m_integerTables;
    std::unique_ptr<IOskResourceFactory> m_factory;
    COskTextOut* m_log = nullptr;
};
