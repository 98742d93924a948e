#pragma once
// One drawable item of an item editor's cache: the rectangle of its model item in content
// coordinates, the model item's index and id, and the selected flag. Ids 0 and 1 stand for no model
// item and are never selected by the control.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/OskText.h"

class AFreeRectsItem {
public:
    AFreeRectsItem(const COskRect& rect, std::int32_t index, std::int32_t id) : m_rect(rect), m_index(index), m_id(id) {}
    virtual ~AFreeRectsItem() = default;
    AFreeRectsItem(const AFreeRectsItem&) = delete;
    AFreeRectsItem& operator=(const AFreeRectsItem&) = delete;

    virtual void SetSelected(bool selected) { m_selected = selected; }
    // ((left + right) / 2, (top + bottom) / 2), integer division.
    virtual COskPoint Centre() const;
    // The rectangle inset by 2 pixels on every side: the edge width for hit zones and the inner fill.
    virtual COskRect InnerRect(const COskRect& rect) const;
    // Lines of the tip shown over the item; the base adds none.
    virtual void AppendTipLines(std::vector<std::string>& lines) const;

    const COskRect& Rect() const { return m_rect; }
    void SetRect(const COskRect& rect) { m_rect = rect; }
    std::int32_t Index() const { return m_index; }
    std::int32_t Id() const { return m_id; }
    bool IsSelected() const { return m_selected; }

protected:
    COskRect m_rect;
    std::int32_t m_index;
    std::int32_t m_id;
    bool m_selected = false;
};
