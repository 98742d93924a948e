/*
 * Reads and writes the attribute lists of named resources and of the text and integer tables. Each
 * ReadAttributes erases the attributes it consumes, so any that remain can be reported as unknown
 * by whoever called it. The table readers first let the base take the name and fail when no entry
 * was read. Log lines go to the stream that COskResourceManager::LogOut chooses.
 */
#include "framework/core/OskResource.h"

#include <cstdio>

#include "foundation/StringConversion.h"
#include "framework/core/OskResourceManager.h"
#include "framework/core/OskText.h"
#include "framework/core/OskTextOut.h"

bool COskResource::ReadAttributes(COskScriptAttributes& attributes) {
    // Each "name" overwrites m_name, so the last one wins.
    for (auto it = attributes.begin(); it != attributes.end();) {
        if (it->name == "name") {
            m_name = it->value;
            it = attributes.erase(it);
        } else {
            ++it;
        }
    }
    return true;
}

bool COskResource::WriteAttributes(COskScriptAttributes& attributes) const {
    attributes.push_back({"name", m_name});
    return true;
}

namespace {

void LogLine(const char* format, const std::string& text) {
    if (COskTextOut* log = COskResourceManager::LogOut())
        log->Printf(format, text.c_str());
}

std::string EscapedItem(const std::string& item) {
    std::string out;
    for (char c : item) {
        if (c == '\\')
            out += "\\\\";
        else if (c == ',')
            out += "\\c";
        else
            out += c;
    }
    return out;
}

// The number in a text after keeping only its digits, '.' and '-'.
bool NumberOf(const std::string& text, double& value) {
    std::string kept;
    for (char c : text) {
        if ((c >= '0' && c <= '9') || c == '.' || c == '-')
            kept += c;
    }
    // sscanf reads the leading number of the kept characters. "1-2" gives 1, and a text with none
    // fails.
    return std::sscanf(kept.c_str(), "%lf", &value) == 1;
}

} // namespace

bool COskStringTable::ReadAttributes(COskScriptAttributes& attributes) {
    COskResource::ReadAttributes(attributes);
    for (auto it = attributes.begin(); it != attributes.end();) {
        if (it->name != "table") {
            ++it;
            continue;
        }
        OskParseStringList(U::XmlUnescaped(it->value), Entries());
        it = attributes.erase(it);
    }
    if (Entries().empty()) {
        LogLine("String table %s has no element.\n", Name());
        return false;
    }
    return true;
}

bool COskStringTable::WriteAttributes(COskScriptAttributes& attributes) const {
    COskResource::WriteAttributes(attributes);
    std::string text;
    for (std::size_t i = 0; i < Entries().size(); ++i)
        text += (i ? ", " : "") + EscapedItem(Entries()[i]);
    attributes.push_back({"table", text});
    return true;
}

// Example: entries "0.5 s", "1 s" and "2 s" with text "1.5": the first entry above 1.5 is at index
// 2, so 1 is returned. Entries without a number are skipped.
std::int32_t COskStringTable::FindNumericIndex(const std::string& text) const {
    double typed = 0;
    if (!NumberOf(text, typed))
        return 0;
    for (std::int32_t i = 0; i < Count(); ++i) {
        double entry = 0;
        if (NumberOf(At(i), entry) && entry > typed)
            return i == 0 ? 0 : i - 1;
    }
    // When no entry exceeds the typed number, the last index is returned.
    return Count() == 0 ? 0 : Count() - 1;
}

bool COskIntegerTable::ReadAttributes(COskScriptAttributes& attributes) {
    COskResource::ReadAttributes(attributes);
    for (auto it = attributes.begin(); it != attributes.end();) {
        if (it->name != "table") {
            ++it;
            continue;
        }
        // A parse failure returns before the attribute is erased.
        if (!OskParseLongList(it->value, Entries())) {
            LogLine("Number table has invalid element. : %s\n", it->value.substr(0, 400));
            return false;
        }
        it = attributes.erase(it);
    }
    if (Entries().empty()) {
        LogLine("Number table %s has no element.\n", Name());
        return false;
    }
    return true;
}

bool COskIntegerTable::WriteAttributes(COskScriptAttributes& attributes) const {
    COskResource::WriteAttributes(attributes);
    // Items are joined by "," without a space, unlike string tables.
    std::string text;
    for (std::size_t i = 0; i < Entries().size(); ++i) {
        // Piece by piece: GCC 12 reports a literal + a temporary as an overlapping copy (-Wrestrict).
        if (i)
            text += ',';
        text += std::to_string(Entries()[i]);
    }
    attributes.push_back({"table", text});
    return true;
}
