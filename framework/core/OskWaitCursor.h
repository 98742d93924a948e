#pragma once
// A scoped wait cursor. Scopes nest process-wide: the first one starts the platform's wait cursor
// and the last one to end stops it. The shell installs the service that shows it.
class IOskWaitCursorService {
public:
    virtual ~IOskWaitCursorService() = default;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
};

class COskWaitCursor {
public:
    // The delay is accepted for the callers' sake and not used.
    explicit COskWaitCursor(int delay = 0);
    ~COskWaitCursor();
    COskWaitCursor(const COskWaitCursor&) = delete;
    COskWaitCursor& operator=(const COskWaitCursor&) = delete;

    // The number of scopes alive.
    static int Level();
    // None by default; the service must outlive every scope.
    static void SetService(IOskWaitCursorService* service);
};
