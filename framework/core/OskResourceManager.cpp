/*
 * Turns the stored bitmap, text-writer, string-table and integer-table definitions into named
 * resources, one kind after another. The first failure stops creation. Build runs the checks in a
 * fixed order: a resource exists, its attributes read, no attributes are left over, and its name
 * is unused. Each failure logs that kind's message. A file-level current-manager pointer lets
 * resources log through this manager's log while they read their attributes. Create sets that
 * pointer first, and the destructor clears it if it still points here.
 */
#include "framework/core/OskResourceManager.h"

#include "framework/core/OskFramework.h"
#include "framework/core/OskTextOut.h"

namespace {

// This is the manager whose log LogOut prefers. It is set by SetCurrent and Create and cleared by
// the destructor of the manager it names.
COskResourceManager* g_current = nullptr;

struct CKind {
    const char* convertFailed;
    const char* unknownTags;
    const char* duplicated;
};

// Per kind: the conversion failure message, the prefix of the unknown-attribute line, and the
// duplicate-name message, each filled with one %s.
constexpr CKind kBitmap{"Unable to convert bitmap definition %s to bitmap.\n", "Bitmap %s unknown tags. : ",
                        "Bitmap %s is duplicated.\n"};
constexpr CKind kTextWriter{"Unable to convert element definitions %s to text writer.\n",
                            "Text Writer %s unknown tags. : ", "Text writer %s is duplicated.\n"};
constexpr CKind kStringTable{"Unable to convert element definitions %s to string table.\n",
                             "String Table %s unknown tags. : ", "String table %s is duplicated.\n"};
constexpr CKind kIntegerTable{"Unable to convert element definitions %s to integer table.\n",
                              "Integer Table %s unknown tags. : ", "Integer table %s is duplicated.\n"};

// Reads one definition into `resource` and files it; false after the kind's message.
template <class T>
bool Build(const COskScriptDefinition& definition, std::unique_ptr<T> resource, COskResources<T>& map,
           const CKind& kind, COskTextOut* log) {
    if (!resource) {
        if (log)
            log->Printf(kind.convertFailed, definition.type.c_str());
        return false;
    }
    // A copy is read, so the definition keeps all its attributes.
    COskScriptAttributes attributes = definition.attributes;
    if (!resource->ReadAttributes(attributes)) {
        if (log)
            log->Printf(kind.convertFailed, definition.type.c_str());
        return false;
    }
    // Leftover attributes were not consumed by ReadAttributes. They are listed after the prefix,
    // each followed by ", ".
    if (!attributes.empty()) {
        if (log) {
            std::string line = OskFormatString(kind.unknownTags, resource->Name().c_str());
            for (const auto& attribute : attributes)
                line += attribute.name + ", ";
            log->Write(line + "\n");
        }
        return false;
    }
    const std::string name = resource->Name();
    // The duplicate check comes before Insert, so a duplicate is reported instead of being dropped
    // silently.
    if (map.Find(name)) {
        if (log)
            log->Printf(kind.duplicated, name.c_str());
        return false;
    }
    map.Insert(name, std::move(resource));
    return true;
}

} // namespace

COskResourceManager::~COskResourceManager() {
    if (g_current == this)
        g_current = nullptr;
}

COskResourceManager* COskResourceManager::Current() {
    return g_current;
}

void COskResourceManager::SetCurrent(COskResourceManager* manager) {
    g_current = manager;
}

// Without a current manager, or without a log on it, the framework's log is used.
COskTextOut* COskResourceManager::LogOut() {
    if (g_current && g_current->m_log)
        return g_current->m_log;
    return OskFramework().LogOut();
}

const COskIntegerTable* COskResourceManager::FindIntegerTable(const std::string& name) const {
    return m_integerTables.Find(name);
}

bool COskResourceManager::AddIntegerTable(std::unique_ptr<COskIntegerTable> table) {
    const std::string name = table->Name();
    return m_integerTables.Insert(name, std::move(table));
}

bool COskResourceManager::Create() {
    // This is set before building so that table readers log to this manager.
    SetCurrent(this);
    for (const auto& definition : m_bitmapDefinitions) {
        if (!Build(definition, std::make_unique<COskStateBitmap>(m_log), m_bitmaps, kBitmap, m_log))
            return false;
    }
    for (const auto& definition : m_textWriterDefinitions) {
        // Without a factory the writer is null, and Build reports the conversion failure.
        std::unique_ptr<COskTextWriter> writer = m_factory ? m_factory->CreateTextWriter() : nullptr;
        if (!Build(definition, std::move(writer), m_textWriters, kTextWriter, m_log))
            return false;
    }
    for (const auto& definition : m_stringTableDefinitions) {
        if (!Build(definition, std::make_unique<COskStringTable>(), m_stringTables, kStringTable, m_log))
            return false;
    }
    for (const auto& definition : m_numberTableDefinitions) {
        if (!Build(definition, std::make_unique<COskIntegerTable>(), m_integerTables, kIntegerTable, m_log))
            return false;
    }
    // Definitions are cleared only after every kind succeeded. An early return keeps them, along
    // with any resources already filed.
    m_bitmapDefinitions.clear();
    m_textWriterDefinitions.clear();
    m_stringTableDefinitions.clear();
    m_numberTableDefinitions.clear();
    return true;
}

void COskResourceManager::Clear() {
    m_bitmapDefinitions.clear();
    m_textWriterDefinitions.clear();
    m_stringTableDefinitions.clear();
    m_numberTableDefinitions.clear();
    m_bitmaps.Clear();
    m_textWriters.Clear();
    m_stringTables.Clear();
    m_integerTables.Clear();
    // Clear also drops the text-writer factory, so it must be set again before the next Create
    // builds text writers.
    m_factory.reset();
}

// Writes only the four section headings, indented by 4.
void COskResourceManager::Dump(COskTextOut& out) const {
    out.Indent(4);
    out.Printf("<!-- bitmaps -->\n");
    out.Printf("<!-- to writers -->\n");
    out.Printf("<!-- string tables -->\n");
    out.Printf("<!-- integer tables -->\n");
    out.Indent(-4);
}
