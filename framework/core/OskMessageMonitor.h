#pragma once
// Shows the last message a MIDI output sent as upper-case hexadecimal bytes in a text value, padded
// with blanks to the value's size, so that a script control can display it.
#include <string>

#include "framework/core/OskValueReference.h"

class COskBufferManager;
class IOskMessageSource;

class COskMessageMonitor {
public:
    // Stores the source and the name and resolves the reference; answers whether it resolved.
    bool Bind(IOskMessageSource* source, const std::string& valueName);
    // Sets the text when it changed and records the value as changed in `manager`. A message of
    // more than 256 bytes, or one whose text does not fit the value, leaves it as it is.
    void Update(COskBufferManager& manager);
    // The value's text without trailing blanks.
    std::string Text() const;

private:
    IOskMessageSource* m_source = nullptr;
    COskValueReference m_reference;
};
