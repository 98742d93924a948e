/*
 * Helpers the application controls call while reading their script attributes and binding values.
 * Attributes are taken out of the parsed list by name, so only unused ones remain afterwards.
 * Value names are looked up with FindBuffer and recorded on the control as references. Expressions
 * are test-evaluated so that the values they read are recorded as well. Failures are logged and
 * reported to the caller as false or null.
 */
#include "app/controls/AppControlSupport.h"

#include "domain/BufferChanges.h"
#include "framework/core/OskBufferManager.h"
#include "framework/core/OskExpression.h"
#include "framework/core/OskTextOut.h"
#include "framework/core/OskViewManager.h"
#include "framework/core/OskValue.h"
#include "framework/gui/OskControl.h"

// With no log the line is dropped, but false is still answered, so a caller can fail and log in
// one statement.
bool LogInvalidAttribute(const COskControl& control, const std::string& attribute, const std::string& text) {
    if (COskTextOut* log = COskViewManager::LogOut())
        log->Printf("%s is invalid for %s. : %s : %s\n", attribute.c_str(), control.TagName(),
                    control.AbsoluteName().c_str(), text.c_str());
    return false;
}

void WriteControlValue(COskValue* value, std::int32_t integer) {
    SetBufferValue(value, integer, nullptr, false, false);
    FlushBufferChanges();
}

// Only the first attribute of that name is taken; a duplicate stays in the list. The erase
// invalidates the iterator, which is why the loop returns at once.
bool TakeAttribute(COskScriptAttributes& attributes, const std::string& name, std::string& text) {
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        if (it->name == name) {
            text = it->value;
            attributes.erase(it);
            return true;
        }
    }
    return false;
}

COskValue* TakeValueAttribute(COskControl& control, COskScriptAttributes& attributes, const std::string& name) {
    std::string text;
    if (!TakeAttribute(attributes, name, text)) {
        LogInvalidAttribute(control, name, "");
        return nullptr;
    }
    // A missing attribute logs an empty text; an unknown name logs the name itself.
    COskValue* value = FindBuffer(text);
    if (!value) {
        LogInvalidAttribute(control, name, text);
        return nullptr;
    }
    control.ValueRefs().push_back(COskValueReference(value->AbsoluteName()));
    return value;
}

COskValue* WatchValue(COskControl& control, const std::string& name) {
    COskValue* value = FindBuffer(name);
    if (value)
        control.ValueRefs().push_back(COskValueReference(value->AbsoluteName()));
    return value;
}

bool BindExpression(COskControl& control, const std::string& expression) {
    // The control's own references are resolved only at creation; a copy resolved now lets the
    // expression use them already.
    COskValueReferences references = control.ValueRefs();
    for (COskValueReference& reference : references)
        reference.Resolve();
    // EvaluateExpressionAndBind may append references for names the expression uses. Entries from
    // index `known` on are the new ones, and only their names are copied back, so the control's
    // existing entries are not appended twice.
    const std::size_t known = references.size();
    // The result is discarded; the evaluation only checks the expression and collects its names.
    std::int32_t result = 0;
    if (!EvaluateExpressionAndBind(expression, result, references))
        return false;
    for (std::size_t i = known; i < references.size(); ++i)
        control.ValueRefs().push_back(COskValueReference(references[i].Name()));
    return true;
}
