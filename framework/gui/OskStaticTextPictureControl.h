#pragma once
// "staticTextPicture": the first value shown as text like a static text, except its highest
// indexes, which show as the states of a bitmap, right-aligned and centred vertically.
#include <string>

#include "framework/core/OskResource.h"
#include "framework/core/OskStateBitmap.h"
#include "framework/core/OskTextWriter.h"
#include "framework/gui/OskControl.h"

class COskStaticTextPictureControl : public COskControl {
public:
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    bool Create(COskView* parent) override;
    void Draw(COskDrawContext& info) const override;
    void UpdateFromValue() override;
    const char* TagName() const override;

    const std::string& Text() const { return m_text; }
    // -1 while text is shown.
    std::int32_t PictureState() const { return m_pictureState; }

private:
    COskTextWriter* m_writer = nullptr;
    std::int32_t m_offset = 0;
    std::string m_unit;
    COskStringTable* m_stringTable = nullptr;
    COskStateBitmap* m_bitmap = nullptr;
    std::string m_text;
    std::int32_t m_pictureState = -1;
};
