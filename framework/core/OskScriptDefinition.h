#pragma once
// The records in which the script's elements wait for their owners: a type text and the ordered
// child elements as (name, value) texts, values exactly as written (nothing decoded).
#include <string>
#include <vector>

struct COskScriptAttribute {
    std::string name;
    std::string value;
    bool operator==(const COskScriptAttribute&) const = default;
};

using COskScriptAttributes = std::vector<COskScriptAttribute>;

// One flat element: the body of its "type" child and its other children in script order.
struct COskScriptDefinition {
    std::string type;
    COskScriptAttributes attributes;
};

// One type element (structType, panelType): its own attributes, its "struct"/"panel" children
// and its "value"/"control" children.
struct COskScriptElement {
    std::string type;
    COskScriptAttributes attributes;
    std::vector<COskScriptDefinition> structs;
    std::vector<COskScriptDefinition> leaves;
};

class COskTextOut;

// With a log, every element without a closing tag is reported there.
void ParseScriptDefinition(const std::string& body, COskScriptDefinition& definition, COskTextOut* log = nullptr);
void ParseScriptElementBody(const std::string& body, COskScriptElement& element, COskTextOut* log = nullptr);

// The first element whose type text equals `name` exactly, or none.
const COskScriptElement* FindDefinitionByName(const std::vector<COskScriptElement>& elements,
                                              const std::string& name);

// Replaces "$" + macro name in every value of `attributes` by the macro's value (macros are the
// first matching names of `macros`, in list order; inserted text is not searched again). False when
// a "$" names no macro before any "$" of the same value was replaced.
bool ResolveMacros(const COskScriptAttributes& macros, COskScriptAttributes& attributes);

// The definition as lines "<type>...</type>" and "<name>value</name>"; `text` is replaced only when
// something was written.
bool WriteScriptDefinitionText(const COskScriptDefinition& definition, std::string& text);
// Appends the tags of `text` to the definition ("type" sets its type text).
bool ReadScriptDefinitionText(COskScriptDefinition& definition, const std::string& text);
