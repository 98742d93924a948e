/*
 * Builds and paints the arrangement editor's blocks. CreateItem turns each model step into a CItem
 * with its texts already formatted. Layout derives the ruler, left border and corner rectangles
 * from the base regions, and the Draw methods paint the header rows, the measure ruler and the
 * blocks piece by piece from the step bitmap. During a drag, OperatedRect limits which zones can
 * operate, and TrackStep records a pending move or length change in m_pending. ShiftForFeedback
 * and ToView then slide the neighbouring blocks by that pending operation or by the pattern-drop
 * feedback. Tracking and painting share m_pending, so TrackStep has to run before the paint that
 * shows it.
 */
#include "app/editors/ArrangeCache.h"

#include <algorithm>

#include "app/editors/ItemFeedbacker.h"
#include "domain/PreviewAudio.h"
#include "domain/Model.h"
#include "framework/core/OskStateBitmap.h"
#include "framework/core/OskTextWriter.h"
#include "framework/gui/OskGraphDrawer.h"

namespace {

// One title per row, in the same order as the four texts that DrawStep writes into each block. The
// count has to equal kRows.
constexpr const char* kHeaderTitles[CArrangeGeometry::kRows] = {"PATTERN", "TEMPO", "TIME SIG.", "STEP"};
// Selects which piece of the step bitmap DrawBlockPiece paints. kPartHalves is used for blocks
// shorter than two cells.
enum : int { kPartLeft = 0, kPartCentre = 1, kPartRight = 2, kPartHalves = 3 };

} // namespace

// Items.

CArrangeEdit::CCache::CItem::CItem(const COskRect& rect, std::int32_t index, std::int32_t id,
                                   const CArrange::CStep& step, std::int32_t patternMeasures,
                                   std::string timeSignature)
    : AFreeRectsItem(rect, index, id), m_step(step),
      m_pattern(index >= 0 ? FormatPatternReference(step.source, step.number) : std::string()),
      m_tempo(FormatTempo(step.tempo)), m_timeSignature(std::move(timeSignature)),
      m_number(FormatOneBasedNumber(index)), m_patternMeasures(patternMeasures) {}

// Insets 4 pixels on each side but keeps at least 5 pixels of width. For example, left 100 and
// right 106 give left 104 and right max(102, 109) = 109.
COskRect CArrangeEdit::CCache::CItem::InnerRect(const COskRect& rect) const {
    const std::int32_t left = rect.left + 4;
    return {left, rect.top, std::max(rect.right - 4, left + 5), rect.bottom};
}

void CArrangeEdit::CCache::CItem::AppendTipLines(std::vector<std::string>& lines) const {
    for (std::string& line : CArrangeGeometry::TipLines(m_index, m_step, m_pattern, m_tempo, m_timeSignature))
        lines.push_back(std::move(line));
}

// Cache.

CArrangeEdit::CCache::CCache(CArrangeEdit& control, const CCacheSettings& settings)
    : ACache(settings), m_control(control) {}

// Releases the bitmap that Create acquired.
CArrangeEdit::CCache::~CCache() {
    m_stepPicture.Release();
}

bool CArrangeEdit::CCache::Create(AFreeRectsControl& control) {
    if (!ACache::Create(control))
        return false;
    // The bitmap is acquired only when itemPictureRef supplied one. Without a bitmap the cache is
    // still created. A failed acquire is logged and fails Create.
    if (m_stepPicture.Bitmap() && !m_stepPicture.Acquire())
        return CArrangeEdit::LogFailure("Unable to create bitmap for %s. : %s\n", control.TagName(),
                                        control.AbsoluteName().c_str());
    return true;
}

std::unique_ptr<AFreeRectsItem> CArrangeEdit::CCache::CreateItem(AModelItem& modelItem, std::int32_t index,
                                                                 std::int32_t) {
    // A model item of any other type gets no block.
    const auto* stepItem = dynamic_cast<CModelItem*>(&modelItem);
    if (!stepItem)
        return nullptr;
    const CArrange::CStep step = stepItem->Step();
    // Source 0 is looked up as 0, and every other source is looked up as 1.
    const CPattern* pattern = CModel::Instance().Pattern(step.source == 0 ? 0 : 1, step.number);
    if (!pattern)
        return nullptr;
    // The block rectangle is derived from the step's start and length in cells.
    return std::make_unique<CItem>(m_geometry.BlockRect(step.start, step.length), index, modelItem.Id(), step,
                                   pattern->MeasureCount(), pattern->TimeSignatureText());
}

void CArrangeEdit::CCache::Layout(AFreeRectsControl& control) {
    ACache::Layout(control);
    const COskRect& top = Region(kRegionTop);
    // The ruler is the top region in content coordinates, minus 2 pixels at the bottom. The border
    // and the corner are trimmed the same way so their lines stay inside their regions.
    m_ruler = RectToContent(top, kRegionTop);
    m_ruler.bottom -= 2;
    m_leftBorder = Region(kRegionLeft);
    m_leftBorder.right -= 1;
    m_corner = Region(kRegionTopLeft);
    m_corner.left += 1;
    m_corner.right -= 1;
    m_corner.bottom -= 2;
}

COskRect CArrangeEdit::CCache::OperatedRect(const COperation& operation, const AItem& item, std::int32_t zone,
                                            bool clampX, bool clampY) const {
    // Only the right-edge zones (resize) and the body (move) can operate. A resize never makes a
    // block narrower than one cell. A result outside the view is rejected as empty.
    COskRect rect = ACache::OperatedRect(operation, item, zone, clampX, clampY);
    if (IsEmptyItemRect(rect))
        return kEmptyItemRect;
    if (zone == AFreeRectsControl::kZoneRight || zone == AFreeRectsControl::kZoneTopRight ||
        zone == AFreeRectsControl::kZoneBottomRight)
        rect.right = std::max(rect.right, rect.left + m_geometry.CellWidth());
    else if (zone != AFreeRectsControl::kZoneBody)
        return kEmptyItemRect;
    if (!IsVisible(RectToView(rect), false))
        return kEmptyItemRect;
    return rect;
}

bool CArrangeEdit::CCache::TrackStep(const COperation& operation, const COskRect& operated, const CItem& block) {
    // Cleared first, so a drag that finds no valid target leaves nothing to apply.
    m_pending = {};
    const CArrange::CStep& step = block.Step();
    std::int32_t target = 0;
    if (operation.kind == AFreeRectsControl::kOpResize) {
        // For a resize the target is the delta itself. A zero delta therefore still counts as a
        // target and leaves nothing pending.
        const std::int32_t delta = m_geometry.ResizeDelta(operated.right, step);
        if (delta != 0)
            m_pending = {CPending::kChangeLength, step.start, step.start, delta};
        target = delta;
    } else if (operation.kind == AFreeRectsControl::kOpMove) {
        // A negative target means there is no valid place. It is still remembered, so moving off a
        // place and back onto it reports a change.
        target = m_geometry.MoveTarget(CModel::Instance().EditArrange(), step, operation.current.x);
        if (target >= 0)
            m_pending = {CPending::kMove, step.start, target, step.length};
    }
    // The caller restarts the feedback only when this reports a changed target.
    const bool changed = target != m_lastTarget;
    m_lastTarget = target;
    return changed;
}

COskRect CArrangeEdit::CCache::ShiftForFeedback(const CItem& block, const COskRect& rect, bool noFeedback) const {
    if (noFeedback)
        return rect;
    const std::int32_t start = block.Step().start;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    // A length change shifts only the blocks that start after the resized one, by the delta in
    // cells. For example, a delta of 2 with cell width 16 moves them 32 pixels.
    if (m_pending.kind == CPending::kChangeLength) {
        if (start > m_pending.start)
            dx = m_pending.amount * m_geometry.CellWidth();
    } else if (m_pending.kind == CPending::kMove) {
        // A move slides each block by the inner feedbacker's level. The direction depends on
        // whether the block starts before the target.
        dx = m_geometry.Slide(CInnerItemFeedbacker::Instance().Level(), start < m_pending.target);
    }
    // Drop feedback applies only when the pending operation gave no horizontal shift. Mode 1 with
    // a target start slides blocks around that start. Mode 0 lowers only the target block, by a
    // tenth of the level.
    if (dx == 0) {
        const CDragItemFeedbacker& drop = CDragItemFeedbacker::Instance();
        if (drop.m_mode == 1 && drop.m_targetStart != -1)
            dx = m_geometry.Slide(drop.Level(), start < drop.m_targetStart);
        else if (drop.m_mode == 0 && drop.m_targetId != 0 && drop.m_targetId == block.Id())
            dy = drop.Level() / 10;
    }
    return rect.Moved({dx, dy});
}

COskRect CArrangeEdit::CCache::ToView(const COskRect& content, CClipInfo& clip, const AItem* item) const {
    const auto* block = dynamic_cast<const CItem*>(item);
    // Only a length change is applied here, in content coordinates, so clipping sees the shifted
    // block. DrawStep applies the other shifts to the view rectangle, which is why it skips
    // ShiftForFeedback for a length change.
    if (block && m_pending.kind == CPending::kChangeLength)
        return ACache::ToView(ShiftForFeedback(*block, content, false), clip, item);
    return ACache::ToView(content, clip, item);
}

// Drawing.

void CArrangeEdit::CCache::Line(COskDrawContext& info, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                std::int32_t y2, const COskColor& color) {
    if (m_drawer)
        m_drawer->DrawPolyline(info, {{x1, y1}, {x2, y2}}, 1, color);
}

void CArrangeEdit::CCache::Fill(COskDrawContext& info, const COskRect& rect, const COskColor& color) {
    COskRect clipped;
    // Clipped to the control rectangle. Nothing is drawn when the overlap is empty.
    if (m_drawer && clipped.Intersect(rect, m_controlRect) && clipped.Width() > 0 && clipped.Height() > 0)
        m_drawer->FillRect(info, clipped, color);
}

void CArrangeEdit::CCache::Frame(COskDrawContext& info, const COskRect& r, const COskColor& color) {
    // Closed outline along the inner edge. Right and bottom are exclusive, hence the minus one.
    if (m_drawer)
        m_drawer->DrawPolyline(
            info, {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}, {r.left, r.top}},
            1, color);
}

bool CArrangeEdit::CCache::DrawAllItems(COskDrawContext& info, bool focused, const AItem* leftOut) {
    const COperation& operation = m_control.Operation();
    // During a resize with no valid operated rectangle, the pressed block is drawn in the normal
    // pass instead of being left out.
    if (operation.kind == AFreeRectsControl::kOpResize && IsEmptyItemRect(CInnerItemFeedbacker::Instance().m_operatedRect))
        leftOut = nullptr;
    // Blocks are drawn whole, piece by piece: cut them to the content area, or the piece that crosses
    // a border of the control stays on the panel around it.
    if (m_drawer)
        m_drawer->BeginClip(info, ContentArea());
    const bool drawn = ACache::DrawAllItems(info, focused, leftOut);
    if (m_drawer)
        m_drawer->EndClip(info);
    return drawn;
}

bool CArrangeEdit::CCache::DrawItem(COskDrawContext& info, bool, AItem& item, std::int32_t look,
                                    const COskRect& viewRect, const CClipInfo&, bool feedback) {
    const auto* block = dynamic_cast<const CItem*>(&item);
    if (!block)
        return false;
    // Looks other than current are drawn without the current flag and do not touch the preview.
    if (look != kLookCurrent) {
        DrawStep(info, *block, viewRect, feedback, false);
        return true;
    }
    // The current block is not drawn while a symbol is being dragged.
    if (m_control.IsSymbolDragging())
        return true;
    DrawStep(info, *block, viewRect, feedback, true);
    const AItem* current = CurrentItem();
    // Every paint of the current block tells the preview which step to start from, or step 0 when
    // nothing is current.
    IPreviewAudio::Installed().SetArrangeStartStep(current ? current->Index() : 0);
    return true;
}

void CArrangeEdit::CCache::DrawBlockPiece(COskDrawContext& info, const COskRect& piece, const COskRect& block,
                                          std::int32_t state, int part) {
    // Pieces outside the view or the update region are skipped, so a long block paints only what
    // is needed.
    if (!IsVisible(piece, false) || !info.IntersectsUpdate(piece))
        return;
    switch (part) {
    case kPartLeft: m_stepPicture.DrawLeftEdge(info, piece, state); break;
    case kPartCentre: m_stepPicture.DrawCentre(info, piece, state); break;
    case kPartRight: m_stepPicture.DrawRightEdge(info, piece, state); break;
    default: m_stepPicture.DrawByHalves(info, piece, state); break;
    }
    // Separators are placed at offsets from the block's top rather than the piece's top, so they
    // line up across pieces.
    for (int row = 0; row < CArrangeGeometry::kRows; ++row) {
        const std::int32_t y = block.top + CArrangeGeometry::SeparatorY(row);
        Line(info, piece.left, y, piece.right - 1, y, kSeparatorColor);
    }
}

void CArrangeEdit::CCache::DrawStep(COskDrawContext& info, const CItem& block, const COskRect& viewRect,
                                    bool tracking, bool current) {
    COskRect rect = viewRect;
    if (m_pending.kind != CPending::kChangeLength)
        rect = ShiftForFeedback(block, rect, tracking);
    const std::int32_t w = m_geometry.CellWidth();
    // While tracking, the cell count follows the feedback rectangle's width, so a resize shows the
    // new length. Otherwise the step's own length is used.
    const std::int32_t cells = tracking ? rect.Width() / w : block.Step().length;
    const bool playing = current && m_playFraction >= 0.0;
    // State 2 means playing, 1 means selected and 0 means neither. A negative play fraction means
    // the block is not playing.
    const std::int32_t state = playing ? 2 : (block.IsSelected() ? 1 : 0);
    // Blocks under two cells are drawn as halves. Longer blocks get a left edge, centres and a
    // right edge; for example, 3 cells give left, centre, right.
    if (cells < 2) {
        DrawBlockPiece(info, rect, rect, state, kPartHalves);
    } else {
        for (std::int32_t i = 0; i < cells; ++i) {
            const COskRect piece{rect.left + i * w, rect.top, rect.left + (i + 1) * w, rect.bottom};
            DrawBlockPiece(info, piece, rect, state, i == 0 ? kPartLeft : (i == cells - 1 ? kPartRight : kPartCentre));
        }
    }
    if (playing) {
        // The play line sits at that fraction of the width. For example, width 64 and fraction
        // 0.25 give x = left + 16.
        const std::int32_t x = rect.left + static_cast<std::int32_t>(rect.Width() * m_playFraction);
        Line(info, x, rect.top, x, rect.bottom - 5, kPlayLineColor);
    }
    if (!m_textWriter)
        return;
    // Marks where the pattern itself ends, shown only when the block is wider than the pattern.
    const std::int32_t patternWidth = block.PatternMeasures() * w;
    if (patternWidth < rect.Width())
        Line(info, rect.left + patternWidth, rect.top + 2, rect.left + patternWidth, rect.top + 17, kPatternEndColor);
    const std::string* texts[CArrangeGeometry::kRows] = {&block.PatternText(), &block.TempoText(),
                                                          &block.TimeSignatureText(), &block.NumberText()};
    for (int row = 0; row < CArrangeGeometry::kRows; ++row) {
        const COskRect box = CArrangeGeometry::RowRect(row, rect);
        // Only the first two rows, pattern and tempo, are framed and skipped when not visible.
        // These are the rows a double click edits. The other rows always draw their text.
        if (row < 2) {
            if (!IsVisible(box, true))
                continue;
            Frame(info, box, kTextRowColor);
        }
        m_textWriter->Draw(info, {box.left + 2, box.top, box.right, box.bottom}, *texts[row]);
    }
}

void CArrangeEdit::CCache::DrawDragFeedback(COskDrawContext& info, bool focused, const COperation& operation,
                                            AItem& pressed, bool firstPass) {
    // The second pass is left to the base. The first pass fills the pressed block's place, with
    // the list background for a resize and kMoveColor for a move.
    if (!firstPass) {
        ACache::DrawDragFeedback(info, focused, operation, pressed, false);
        return;
    }
    const auto* block = dynamic_cast<const CItem*>(&pressed);
    if (!block)
        return;
    const bool resize = operation.kind == AFreeRectsControl::kOpResize;
    const COskRect rect = RectToView(ShiftForFeedback(*block, block->Rect(), false));
    Fill(info, rect, resize ? m_listBack : kMoveColor);
}

bool CArrangeEdit::CCache::DrawArea(COskDrawContext& info, bool focused, std::int32_t region) {
    const bool drawn = ACache::DrawArea(info, focused, region);
    // The extra painting is added only where the base drew the region.
    if (!drawn)
        return false;
    if (region == kRegionLeft)
        DrawHeaderRows(info);
    else if (region == kRegionTop)
        DrawMeasureRuler(info);
    else if (region == kRegionTopLeft && m_textWriter)
        m_textWriter->Draw(info, {m_corner.left + 6, m_corner.top, m_corner.right, m_corner.bottom}, "MEASURE");
    return true;
}

void CArrangeEdit::CCache::DrawHeaderRows(COskDrawContext& info) {
    const COskRect& strip = Region(kRegionLeft);
    for (int row = 0; row < CArrangeGeometry::kRows; ++row) {
        const COskRect title = RectToView(CArrangeGeometry::HeaderRowRect(row, strip.Width()), kRegionLeft);
        // Uses the same separator offsets as the blocks, mapped through the left region, so the
        // header lines match the block rows.
        const std::int32_t y = ContentToView({0, CArrangeGeometry::SeparatorY(row)}, kRegionLeft).y;
        Line(info, strip.left + 1, y, m_leftBorder.right - 1, y, kSeparatorColor);
        if (m_textWriter)
            m_textWriter->Draw(info, {strip.left + 7, title.top, strip.right, title.bottom}, kHeaderTitles[row]);
    }
}

void CArrangeEdit::CCache::DrawMeasureRuler(COskDrawContext& info) {
    const std::int32_t w = m_geometry.CellWidth();
    const COskRect view = RectToView(m_ruler, kRegionTop);
    // Starts from the measure that contains the ruler's left edge and labels measures from one.
    // With width 16 and ruler left 40, the first line is at content x 32 and is labelled 3. The
    // 64-bit index keeps measure * width from overflowing.
    for (std::int64_t measure = std::max(m_ruler.left, 0) / w; measure * w < m_ruler.right; ++measure) {
        const std::int32_t x = ContentToView({static_cast<std::int32_t>(measure * w), 0}, kRegionTop).x;
        Line(info, x, view.top, x, view.bottom - 1, kSeparatorColor);
        if (m_textWriter)
            m_textWriter->Draw(info, {x + 2, view.top, x + w, view.bottom},
                               std::to_string(static_cast<long long>(measure) + 1));
    }
}

bool CArrangeEdit::CCache::DrawFocusFrame(COskDrawContext& info, bool focused) {
    const COskRect& corner = Region(kRegionTopLeft);
    // A single frame spans from the corner to just past the content's right edge and a little into
    // the bottom region.
    Frame(info, {corner.left, corner.top, ContentArea().right + 2, Region(kRegionBottom).top + 3},
          focused ? kFocusColor : kSeparatorColor);
    return true;
}
