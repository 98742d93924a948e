#pragma once
// The application's shorthand for changing the framework's values: set an integer or a text,
// refresh a value so its handlers run, and flush the pending changes so bound controls redraw.
// A null manager means the framework's own; a null value is ignored.
#include <cstddef>
#include <cstdint>
#include <string>

class COskBufferManager;
class COskValue;

// The value of that absolute dotted name, or null.
COskValue* FindBuffer(const std::string& name, COskBufferManager* manager = nullptr);
// The cached value when it is set, else FindBuffer.
COskValue* ResolveBuffer(COskValue* cached, const std::string& name);

// RefreshViews, then ClearChanges.
void FlushBufferChanges(COskBufferManager* manager = nullptr);

// Optionally clamped to the definition's range, converted to a selection index and set, so that
// handlers are told and the change is recorded; then flushed when asked.
void SetBufferValue(COskValue* value, std::int32_t integer, COskBufferManager* manager = nullptr,
                    bool clamp = false, bool flush = false);
// The text cut or padded with zero bytes to the length, every byte from the first zero on a blank.
void SetBufferText(COskValue* value, const std::string& text, std::size_t length,
                   COskBufferManager* manager = nullptr, bool flush = false);

// Sets the value to its own index: handlers run and the value is recorded as changed.
void RefreshBuffer(COskValue* value, COskBufferManager* manager = nullptr);
void RefreshAndFlushBuffer(COskValue* value, COskBufferManager* manager = nullptr);
void RefreshBufferByName(const std::string& name, COskBufferManager* manager = nullptr);

// The value's integer, or the fallback for a null value.
std::int32_t BufferInteger(const COskValue* value, std::int32_t fallback = 0);
