#pragma once
// Small hooks the framework calls by name: a thread sleep and the application's wait cursor (an
// override cursor over every window of the program, nested by Qt's own count), and the service that
// connects the framework's wait-cursor scopes to them.
#include "framework/core/OskWaitCursor.h"

// Suspends the calling thread.
void OskSleep(int milliseconds);
// The delay is accepted and not used.
void OskBeginWaitCursor(int milliseconds);
void OskEndWaitCursor();

class CWaitCursorService : public IOskWaitCursorService {
public:
    static CWaitCursorService& Instance();
    void BeginWaitCursor() override { OskBeginWaitCursor(0); }
    void EndWaitCursor() override { OskEndWaitCursor(); }
};
