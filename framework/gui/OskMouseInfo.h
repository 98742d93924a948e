#pragma once
// The input records the platform hands to views: mouse, wheel, key (COskKeyInfo, shared with the
// key handler chain) and drag-and-drop, with their kinds, modifier bits and the framework's key
// codes. Positions are in the client coordinates of the root panel's window, as view rectangles.
#include <cstdint>
#include <string>

#include "framework/core/OskKeyHandlerChain.h"
#include "framework/core/OskText.h"

enum : std::int32_t { kOskShift = 1, kOskCtrl = 2 };

// Framework codes of the navigation keys; any other key carries the platform's key code.
enum : std::int32_t {
    kOskKeyHome = 256,
    kOskKeyUp = 257,
    kOskKeyDown = 258,
    kOskKeyLeft = 259,
    kOskKeyRight = 260,
    kOskKeyPageUp = 261,
    kOskKeyPageDown = 262,
    kOskKeyEnd = 263,
    kOskKeyReturn = 264,
    kOskKeyEscape = 265,
    kOskKeyDelete = 266,
    kOskKeyAdd = 267,
    kOskKeySubtract = 268,
    kOskKeyMultiply = 269,
    kOskKeyDivide = 270,
    kOskKeySpace = 271,
};

// A timer tick: the system's millisecond tick count when the root window's timer fired.
using COskTick = std::uint32_t;

class COskMouseInfo {
public:
    enum : std::int32_t { kLeftDown = 0, kLeftUp = 1, kLeftDoubleClick = 2, kMove = 3, kRightDown = 4 };

    COskMouseInfo() = default;
    COskMouseInfo(std::int32_t type, std::int32_t x, std::int32_t y, std::int32_t modifiers = 0)
        : type(type), x(x), y(y), modifiers(modifiers) {}
    virtual ~COskMouseInfo() = default;
    virtual void SetPosition(const COskPoint& p) {
        x = p.x;
        y = p.y;
    }
    virtual COskPoint Position() const { return {x, y}; }

    std::int32_t type = kMove;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t modifiers = 0;
};

class COskWheelInfo {
public:
    COskWheelInfo() = default;
    COskWheelInfo(std::int32_t x, std::int32_t y, double delta, std::int32_t modifiers = 0)
        : x(x), y(y), modifiers(modifiers), delta(delta) {}
    virtual ~COskWheelInfo() = default;
    virtual void SetPosition(const COskPoint& p) {
        x = p.x;
        y = p.y;
    }
    virtual COskPoint Position() const { return {x, y}; }

    // Always 0 from the platform; wheel operators ignore other kinds.
    std::int32_t kind = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t modifiers = 0;
    // Thousandths of a notch, positive away from the user (120 platform units = 1000).
    double delta = 0;
};

// A drag in progress or ending, passed from the root view to the view under the pointer.
class COskDragDropInfo {
public:
    enum : std::int32_t { kDrop = 0, kDragging = 1, kCancelled = 2 };

    COskDragDropInfo() = default;
    COskDragDropInfo(std::int32_t phase, std::int32_t x, std::int32_t y, std::string data = {})
        : phase(phase), x(x), y(y), data(std::move(data)) {}
    virtual ~COskDragDropInfo() = default;
    virtual void SetPosition(const COskPoint& p) {
        x = p.x;
        y = p.y;
    }
    virtual COskPoint Position() const { return {x, y}; }

    std::int32_t phase = kDragging;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t modifiers = 0;
    // Whether the pointer is inside the program's windows.
    bool inside = true;
    std::string data;
};
