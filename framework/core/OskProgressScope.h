#pragma once
// A counted progress display for the length of a scope, on the root object's progress bar (nothing
// at all without one). The message-table text is a format whose integer conversions receive the
// position and the range; any other conversion is shown as written.
#include <cstdint>
#include <initializer_list>
#include <string>

class COskProgressBar;

class COskProgressScope {
public:
    // The text of message `messageId`; Begin(range, text, not cancellable) on the bar.
    COskProgressScope(std::int32_t range, std::int32_t messageId);
    // The same on a given bar (none: nothing happens).
    COskProgressScope(COskProgressBar* bar, std::int32_t range, std::int32_t messageId);
    ~COskProgressScope();
    COskProgressScope(const COskProgressScope&) = delete;
    COskProgressScope& operator=(const COskProgressScope&) = delete;

    // One step further; the text shows the new position and the range.
    void Step();

private:
    COskProgressBar* m_bar;
    std::int32_t m_range;
    std::string m_format;
};

// printf-style formatting that fills only integer conversions (d, i, u, o, x, X with flags, width,
// precision and length), from `values` in order (0 when they run out); "%%" gives "%", and every
// other conversion is copied as written, so a text can never read a missing or wrong argument.
std::string OskFormatIntegers(const std::string& format, std::initializer_list<long long> values);
