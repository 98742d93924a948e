/*
 * Implements script bitmaps: one picture holds the state cells in a row or column, optionally with
 * a mask half beside them. The script's attributes set the state count, the direction and masking.
 * Acquire and Release count holders and load or unload the picture, which comes from a
 * process-wide picture factory and is read from a process-wide folder. Drawing derives a cell
 * rectangle from the picture's size and hands it to the picture, together with the mask corner
 * when the bitmap is masked.
 */
#include "framework/core/OskStateBitmap.h"

#include "framework/core/OskFramework.h"
#include "framework/core/OskTextOut.h"

namespace {

// Function-local statics are constructed on first use, so the setters and the loader need no
// initialization order between files.
COskPictureFactory& Factory() {
    static COskPictureFactory factory;
    return factory;
}

std::string& Folder() {
    static std::string folder;
    return folder;
}

} // namespace

void SetPictureFactory(COskPictureFactory factory) {
    Factory() = std::move(factory);
}
void SetBitmapFolder(const std::string& folder) {
    Folder() = folder;
}
const std::string& BitmapFolder() {
    return Folder();
}

COskStateBitmap::COskStateBitmap(COskTextOut* log) : m_log(log) {}

COskStateBitmap::~COskStateBitmap() = default;

bool COskStateBitmap::Fail(const char* format, const std::string& text) {
    // The bitmap's own log comes first, then the root object's log channel. When neither exists,
    // nothing is written.
    COskTextOut* log = m_log ? m_log : OskFramework().LogOut();
    if (log)
        log->Printf(format, Name().c_str(), text.c_str());
    return false;
}

bool COskStateBitmap::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskResource::ReadAttributes(attributes))
        return false;
    // Each applied attribute is erased so that the remaining ones stay for other readers. Because
    // erase returns the next element, the iterator is advanced by hand only for names this loop
    // leaves alone.
    for (auto it = attributes.begin(); it != attributes.end();) {
        std::int32_t v = 0;
        if (it->name == "stateCount") {
            if (!OskParseLong(it->value, v))
                return Fail("Bitmap %s state count is invalid. : %s\n", it->value);
            // This keeps m_stateCount at 1 or more, which StateSize divides by.
            if (v < 1)
                return Fail("Bitmap %s state count must be greater than 0.\n", it->value);
            m_stateCount = v;
        } else if (it->name == "direction") {
            if (!OskParseLong(it->value, v))
                return Fail("Bitmap %s direction is invalid : %s\n", it->value);
            if (v != 0 && v != 1)
                return Fail("Bitmap %s direction must be 0 (vertical) or 1 (horizontal).\n", it->value);
            m_horizontal = v == 1;
        } else if (it->name == "mask") {
            if (!OskParseLong(it->value, v))
                return Fail("Bitmap %s maskColor is invalid. : %s\n", it->value);
            if (v != 0 && v != 1)
                return Fail("Bitmap %s mask must be 0 (do not use) or 1 (use).\n", it->value);
            m_masked = v == 1;
        } else {
            ++it;
            continue;
        }
        it = attributes.erase(it);
    }
    return true;
}

std::string COskStateBitmap::FilePath() const {
    std::string file = Name();
    // "knob" becomes the folder followed by "knob.bmp", while "knob.png" is kept as it is.
    if (file.find('.') == std::string::npos)
        file += ".bmp";
    return BitmapFolder() + file;
}

bool COskStateBitmap::Load() {
    // The picture object is made once and kept across unloads. Without an installed factory,
    // m_picture stays empty and the load reports false.
    if (!m_picture && Factory())
        m_picture = Factory()();
    m_loaded = m_picture && m_picture->Load(FilePath());
    return m_loaded;
}

bool COskStateBitmap::Acquire() {
    // Only the first holder loads. When that load fails, the count stays at 0, so the next Acquire
    // tries again.
    if (m_useCount == 0 && !Load())
        return false;
    ++m_useCount;
    return true;
}

void COskStateBitmap::Release() {
    if (m_useCount <= 0)
        return;
    if (--m_useCount == 0 && m_picture) {
        // The image is unloaded, but the picture object stays for the next Acquire to reload.
        m_picture->Clear();
        m_loaded = false;
    }
}

COskSize COskStateBitmap::BitmapSize() const {
    return m_picture ? m_picture->Size() : COskSize{};
}

COskSize COskStateBitmap::StateSize() const {
    // For a 64 x 96 picture, vertical with 3 states and masked, the height becomes 96 / 3 = 32 and
    // the width 64 / 2 = 32, giving 32 x 32 cells.
    COskSize size = BitmapSize();
    if (m_horizontal) {
        size.cx /= m_stateCount;
        if (m_masked)
            size.cy /= 2;
    } else {
        size.cy /= m_stateCount;
        if (m_masked)
            size.cx /= 2;
    }
    return size;
}

COskPoint COskStateBitmap::StateOrigin(std::int32_t state) const {
    const COskSize cell = StateSize();
    return m_horizontal ? COskPoint{state * cell.cx, 0} : COskPoint{0, state * cell.cy};
}

COskPoint COskStateBitmap::MaskOrigin(std::int32_t state) const {
    const COskSize cell = StateSize();
    // The mask sits beside its cell in the other half. In the vertical, masked 32 x 32 example,
    // state 1 has its cell at (0, 32) and its mask at (32, 32).
    return m_horizontal ? COskPoint{state * cell.cx, cell.cy} : COskPoint{cell.cx, state * cell.cy};
}

void COskStateBitmap::Draw(COskDrawContext& context, const COskPoint& at, std::int32_t state) {
    if (!m_loaded)
        return;
    // A state past the cells would read outside the picture: the nearest cell is drawn instead.
    state = state < 0 ? 0 : (state >= m_stateCount ? m_stateCount - 1 : state);
    // With 3 states, state 5 draws cell 2 and state -1 draws cell 0.
    const COskSize cell = StateSize();
    const COskPoint origin = StateOrigin(state);
    const COskRect source{origin.x, origin.y, origin.x + cell.cx, origin.y + cell.cy};
    if (m_masked)
        m_picture->DrawMasked(context, at, source, MaskOrigin(state));
    else
        m_picture->Draw(context, at, source);
}
