#pragma once
// A script text writer: a named font with colours, alignments, background mode and truncation.
// Reading its attributes is the framework's; making the font and drawing are the platform's.
#include <cstdint>
#include <string>

#include "framework/core/OskResource.h"
#include "framework/core/OskText.h"

class COskDrawContext;

struct COskTextWriterAttributes {
    enum { kLeft = 0, kCenter = 1, kRight = 2 };
    enum { kTop = 0, kMiddle = 1, kBottom = 2 };
    enum { kOpaque = 0, kTransparent = 1 };

    std::string faceName;
    std::int32_t fontHeight = 10;
    COskColor fontColor{0, 0, 0};
    COskColor backgroundColor{65280, 65280, 65280};
    bool verticalFont = false;
    std::int32_t horizontalAlignment = kLeft;
    std::int32_t verticalAlignment = kMiddle;
    std::int32_t backgroundMode = kOpaque;
    bool operator==(const COskTextWriterAttributes&) const = default;
};

class COskTextWriter : public COskResource {
public:
    // The name, then the font attributes from their defaults (see the .cpp for the table); ends by
    // handing them to Create. False after a log line.
    bool ReadAttributes(COskScriptAttributes& attributes) override;

    // Makes the font and keeps the other settings.
    virtual bool Create(const COskTextWriterAttributes& attributes) = 0;
    virtual bool Attributes(COskTextWriterAttributes& attributes) const = 0;
    // Fills and draws one line of text in the rectangle.
    virtual bool Draw(COskDrawContext& info, const COskRect& rect, const std::string& text) = 0;

    bool IsTruncating() const { return m_truncate; }
    void SetTruncating(bool truncate) { m_truncate = truncate; }

private:
    bool m_truncate = true;
};
