#pragma once
// What the document model tells the views: an event of kind 1 to 15 and two integers whose
// meaning depends on the kind. Listeners are called synchronously, in registration order.
#include <cstdint>

struct CModelEvent {
    enum : std::int32_t {
        kInitialized = 1,
        kConnection = 2,
        kPatternReplaced = 3,
        kArrangeReplaced = 4,
        kDrumKitChanged = 5,
        kSongRead = 6,
        kTempoChanged = 7,
        kPatternCleared = 8,
        kArrangeCleared = 9,
        kPatternWritten = 10,
        kArrangeRewind = 11,
        kPatternPreviewStopped = 12,
        kPatternPreviewStoppedTwice = 13,
        kPatternPreviewStoppedAgain = 14,
        kPatternPreviewStarted = 15,
    };

    explicit CModelEvent(std::int32_t kind) : kind(kind) {}
    virtual ~CModelEvent() = default;

    std::int32_t kind;
    std::int32_t value = -1; // always -1; the payload travels beside the event
};

class IModelEventListener {
public:
    virtual ~IModelEventListener() = default;
    virtual bool OnModelEvent(const CModelEvent& event, std::int32_t a, std::int32_t b) = 0;
};
