/*
 * Reads a text writer's script attributes into an attributes struct that starts from its defaults,
 * then hands it to the platform's Create. Each recognised attribute is parsed and erased from the
 * list, leaving only unknown ones for others. Keyword attributes store their position in a fixed
 * word list, matched after trimming and lower-casing.
 */
#include "framework/core/OskTextWriter.h"

#include "framework/core/OskResourceManager.h"
#include "framework/core/OskTextOut.h"

namespace {

// The text trimmed of blanks, tabs and new lines and lower-cased; empty when nothing is left.
std::string Keyword(const std::string& text) {
    std::string trimmed;
    return OskTrimWhitespace(text, trimmed) ? OskToLowerCase(trimmed) : std::string();
}

// The index of `text`'s keyword in `words`, or -1.
int KeywordIndex(const std::string& text, std::initializer_list<const char*> words) {
    const std::string keyword = Keyword(text);
    // The position in the list is the stored code: for {"left", "center", "right"}, the text "
    // Center " gives 1.
    int i = 0;
    for (const char* word : words) {
        if (keyword == word)
            return i;
        ++i;
    }
    return -1;
}

} // namespace

bool COskTextWriter::ReadAttributes(COskScriptAttributes& attributes) {
    COskResource::ReadAttributes(attributes);
    COskTextWriterAttributes a;
    // Logs with the writer's name and the offending text when a log exists, and yields false so a
    // branch can return it directly.
    auto fail = [this](const char* format, const std::string& text) {
        if (COskTextOut* log = COskResourceManager::LogOut())
            log->Printf(format, Name().c_str(), text.c_str());
        return false;
    };
    // Handled tags advance by erase and unknown ones by ++it, so no element is skipped or seen
    // twice.
    for (auto it = attributes.begin(); it != attributes.end();) {
        const std::string& tag = it->name;
        const std::string& text = it->value;
        if (tag == "fontFaceName") {
            std::string face;
            if (OskTrimWhitespace(text, face))
                a.faceName = face;
            else
                fail("TextWriter %s fontFaceName is invalid. : %s\n", text);
        } else if (tag == "fontHeight") {
            if (!OskParseLong(text, a.fontHeight))
                return fail("TextWriter %s fontHeight is invalid. : %s\n", text);
        } else if (tag == "fontColor") {
            if (!OskParseColor(text, a.fontColor))
                return fail("TextWriter %s fontColor is invalid. : %s\n", text);
        } else if (tag == "backgroundColor") {
            if (!OskParseColor(text, a.backgroundColor))
                return fail("TextWriter %s backgroundColor is invalid. : %s\n", text);
        } else if (tag == "verticalFont") {
            const int i = KeywordIndex(text, {"false", "true"});
            if (i < 0)
                return fail("TextWriter %s verticalFont is invalid. : %s\n", text);
            a.verticalFont = i == 1;
        } else if (tag == "textAlignmentHorizontal" || tag == "textAlignment") {
            const int i = KeywordIndex(text, {"left", "center", "right"});
            if (i < 0)
                return fail("TextWriter %s textAlignmentHorizontal is invalid. : %s\n", text);
            a.horizontalAlignment = i;
        } else if (tag == "textAlignmentVertical") {
            // Indices 0, 1, 2 match kTop, kMiddle, kBottom, so "center" stores kMiddle.
            const int i = KeywordIndex(text, {"top", "center", "bottom"});
            if (i < 0)
                return fail("TextWriter %s textAlignmentVertical is invalid. : %s\n", text);
            a.verticalAlignment = i;
        } else if (tag == "backgroundMode") {
            const int i = KeywordIndex(text, {"opaque", "transparent"});
            if (i < 0)
                return fail("TextWriter %s backgroundMode is invalid. : %s\n", text);
            a.backgroundMode = i;
        } else if (tag == "truncate") {
            // truncate never fails the read: a non-number or 0 turns truncation off, any other
            // number turns it on, and it goes to the member rather than to Create.
            std::int32_t v = 0;
            m_truncate = OskParseLong(text, v) && v != 0;
        } else {
            ++it;
            continue;
        }
        it = attributes.erase(it);
    }
    // Attributes absent from the list keep their defaults; Create's result becomes the read's
    // result.
    return Create(a);
}
