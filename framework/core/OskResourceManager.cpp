#include "framework/core/OskResourceManager.h"

#include "framework/core/OskTextOut.h"

const COskIntegerTable* COskResourceManager::FindIntegerTable(const std::string& name) const {
    const auto it = m_integerTables.find(name);
    return it == m_integerTables.end() ? nullptr : it->second.get();
}

bool COskResourceManager::AddIntegerTable(std::unique_ptr<COskIntegerTable> table) {
    const std::string name = table->Name();
    return m_integerTables.emplace(name, std::move(table)).second;
}

void COskResourceManager::Clear() {
    m_bitmapDefinitions.clear();
    m_textWriterDefinitions.clear();
    m_stringTableDefinitions.clear();
    m_numberTableDefinitions.clear();
    m_integerTables.clear();
    m_factory.reset();
}

void COskResourceManager::Dump(COskTextOut& out) const {
    out.Indent(4);
    out.Printf("<!-- bitmaps -->\n");
    out.Printf("<!-- to writers -->\n");
    out.Printf("<!-- string tables -->\n");
    out.Printf("<!-- integer tables -->\n");
    out.Indent(-4);
}
