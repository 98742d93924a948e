/*
 * Parses script element bodies into definition records, finds type elements by name, expands "$"
 * macros in attribute values and writes a definition back as tag text. Both parsers read one tag
 * at a time through a tag reader over the body. Each child's body either sets the type text or
 * joins the ordered attribute list. A type element sends its "struct"/"panel" and
 * "value"/"control" children into nested records, which are parsed the same flat way. Macro
 * resolution rewrites the values in place, one attribute at a time.
 */
#include "framework/core/OskScriptDefinition.h"

#include <sstream>

#include "framework/core/OskTagReader.h"

namespace {

constexpr std::size_t kElementBodyReserve = 32768;

} // namespace

void ParseScriptDefinition(const std::string& body, COskScriptDefinition& definition, COskTextOut* log) {
    std::istringstream in(body);
    COskTagReader reader(in, log);
    std::string child;
    for (;;) {
        const std::string tag = reader.NextTag();
        if (tag.empty())
            return;
        reader.ReadBody(child);
        if (tag == "type")
            definition.type = child;
        else
            definition.attributes.push_back({tag, child});
    }
}

void ParseScriptElementBody(const std::string& body, COskScriptElement& element, COskTextOut* log) {
    std::istringstream in(body);
    COskTagReader reader(in, log);
    std::string child;
    // One child buffer is reused for every tag of the element, and it starts with this capacity.
    child.reserve(kElementBodyReserve);
    for (;;) {
        const std::string tag = reader.NextTag();
        if (tag.empty())
            return;
        reader.ReadBody(child);
        if (tag == "type") {
            element.type = child;
        } else if (tag == "struct" || tag == "panel") {
            // emplace_back creates the empty record first, so the nested parse fills it in place.
            // Inside that record, any deeper "struct" or "value" tags stay plain attributes.
            ParseScriptDefinition(child, element.structs.emplace_back(), log);
        } else if (tag == "value" || tag == "control") {
            ParseScriptDefinition(child, element.leaves.emplace_back(), log);
        } else {
            element.attributes.push_back({tag, child});
        }
    }
}

// A linear scan that returns the first match, so a duplicate type text further down the list is
// never found.
const COskScriptElement* FindDefinitionByName(const std::vector<COskScriptElement>& elements,
                                              const std::string& name) {
    for (const COskScriptElement& element : elements) {
        if (element.type == name)
            return &element;
    }
    return nullptr;
}

bool ResolveMacros(const COskScriptAttributes& macros, COskScriptAttributes& attributes) {
    for (COskScriptAttribute& attribute : attributes) {
        std::string value = attribute.value;
        std::size_t pos = value.find('$');
        if (pos == std::string::npos)
            continue;
        bool replaced = false;
        while (pos != std::string::npos) {
            const COskScriptAttribute* macro = nullptr;
            for (const COskScriptAttribute& m : macros) {
                // Macros are tried in list order, and the first one whose name follows the "$"
                // wins, even when a longer name would also match. With macros A = "x" and AB =
                // "y", "$AB" becomes "xB".
                if (value.compare(pos + 1, m.name.size(), m.name) == 0) {
                    macro = &m;
                    break;
                }
            }
            if (!macro) {
                // When this returns false, the attributes already handled keep their replaced
                // values.
                if (!replaced)
                    return false;
                pos = value.find('$', pos + 1);
                continue;
            }
            value.replace(pos, macro->name.size() + 1, macro->value);
            replaced = true;
            // The search resumes after the inserted text, so a macro value that contains "$" is
            // never expanded again.
            pos = value.find('$', pos + macro->value.size());
        }
        attribute.value = std::move(value);
    }
    return true;
}

bool WriteScriptDefinitionText(const COskScriptDefinition& definition, std::string& text) {
    std::string out;
    if (!definition.type.empty())
        out += "<type>" + definition.type + "</type>\n";
    for (const COskScriptAttribute& attribute : definition.attributes)
        out += "<" + attribute.name + ">" + attribute.value + "</" + attribute.name + ">\n";
    if (!out.empty())
        text = std::move(out);
    return true;
}

bool ReadScriptDefinitionText(COskScriptDefinition& definition, const std::string& text) {
    // No log is passed, so elements without a closing tag go unreported, and the result is always
    // true.
    ParseScriptDefinition(text, definition);
    return true;
}
