#pragma once
// What every application control shares: the invalid-attribute log line, the value write that
// refreshes every bound control at once, and the lookup of a value named by an attribute.
#include <cstdint>
#include <string>

#include "framework/core/OskScriptDefinition.h"

class COskControl;
class COskValue;

// Logs "<attribute> is invalid for <tag>. : <absolute name> : <text>"; answers false.
bool LogInvalidAttribute(const COskControl& control, const std::string& attribute, const std::string& text);

// SetBufferValue on the root buffer manager without clamping, then a flush.
void WriteControlValue(COskValue* value, std::int32_t integer);

// Takes the attribute out of the list; false when absent.
bool TakeAttribute(COskScriptAttributes& attributes, const std::string& name, std::string& text);

// The value named by the attribute, appended to the control's references. A missing attribute or an
// unknown name logs the invalid-attribute line and answers null.
COskValue* TakeValueAttribute(COskControl& control, COskScriptAttributes& attributes, const std::string& name);

// Evaluates the expression once over the control's references as far as they resolve now; every
// value name it uses that is not among them is appended. False when it cannot be evaluated.
bool BindExpression(COskControl& control, const std::string& expression);

// The value of that name appended to the control's references; null when the script lacks it.
COskValue* WatchValue(COskControl& control, const std::string& name);
