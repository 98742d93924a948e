#pragma once
// The arrangement editor's geometry and painting cache: one block per step along the measure axis,
// the pending move or length change, and the painting of the header rows, the measure ruler, the
// blocks with their texts and play point, and the sliding feedback while steps are dragged or a
// pattern is dropped.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/editors/ArrangeEdit.h"
#include "app/editors/ArrangeGeometry.h"
#include "app/editors/BitmapOperator.h"
#include "app/editors/FreeRectsCache.h"

class CArrangeEdit::CCache : public AFreeRectsControl::ACache {
public:
    // One step's block with the texts it shows.
    class CItem : public AFreeRectsItem {
    public:
        CItem(const COskRect& rect, std::int32_t index, std::int32_t id, const CArrange::CStep& step,
              std::int32_t patternMeasures, std::string timeSignature);
        COskRect InnerRect(const COskRect& rect) const override;
        void AppendTipLines(std::vector<std::string>& lines) const override;

        const CArrange::CStep& Step() const { return m_step; }
        const std::string& PatternText() const { return m_pattern; }
        const std::string& TempoText() const { return m_tempo; }
        const std::string& TimeSignatureText() const { return m_timeSignature; }
        const std::string& NumberText() const { return m_number; }
        std::int32_t PatternMeasures() const { return m_patternMeasures; }

    private:
        CArrange::CStep m_step;
        std::string m_pattern;
        std::string m_tempo;
        std::string m_timeSignature;
        std::string m_number;
        std::int32_t m_patternMeasures;
    };

    // The move or length change the dragged block would make.
    struct CPending {
        enum : std::int32_t { kNone = 0, kChangeLength = 1, kMove = 2 };
        std::int32_t kind = kNone;
        std::int32_t start = 0;
        std::int32_t target = 0;
        std::int32_t amount = 0;
    };

    static constexpr COskColor kSeparatorColor{0xF100, 0x8A00, 0x3E00};
    static constexpr COskColor kTextRowColor{0xCF00, 0x6800, 0x4300};
    static constexpr COskColor kPlayLineColor{0xFF00, 0xB300, 0x7500};
    static constexpr COskColor kFocusColor{0xFF00, 0xE000, 0xB000};
    static constexpr COskColor kMoveColor{0xE000, 0xE000, 0xE000};
    static constexpr COskColor kPatternEndColor{0xFB00, 0xAE00, 0x2F00};

    CCache(CArrangeEdit& control, const CCacheSettings& settings);
    ~CCache() override;

    bool Create(AFreeRectsControl& control) override;
    // No block for a step whose pattern does not exist.
    std::unique_ptr<AItem> CreateItem(AModelItem& modelItem, std::int32_t index, std::int32_t count) override;
    void Layout(AFreeRectsControl& control) override;
    bool DrawAllItems(COskDrawContext& info, bool focused, const AItem* leftOut) override;
    bool DrawItem(COskDrawContext& info, bool focused, AItem& item, std::int32_t look, const COskRect& viewRect,
                  const CClipInfo& clip, bool feedback) override;
    bool DrawArea(COskDrawContext& info, bool focused, std::int32_t region) override;
    bool DrawFocusFrame(COskDrawContext& info, bool focused) override;
    void DrawDragFeedback(COskDrawContext& info, bool focused, const COperation& operation, AItem& pressed,
                          bool firstPass) override;
    COskRect OperatedRect(const COperation& operation, const AItem& item, std::int32_t zone, bool clampX,
                          bool clampY) const override;
    void OnRebuilt(const CItems&, const CModelItemList&) override {}
    COskRect ToView(const COskRect& content, CClipInfo& clip, const AItem* item) const override;

    // Works out the pending operation for the operated rectangle of a block; true when its target
    // differs from the previous one.
    bool TrackStep(const COperation& operation, const COskRect& operated, const CItem& block);
    void ClearPending() { m_pending = {}; }
    void DrawStep(COskDrawContext& info, const CItem& block, const COskRect& viewRect, bool tracking, bool current);
    void DrawBlockPiece(COskDrawContext& info, const COskRect& piece, const COskRect& block, std::int32_t state,
                        int part);
    void DrawHeaderRows(COskDrawContext& info);
    void DrawMeasureRuler(COskDrawContext& info);
    // The block's rectangle moved by the pending operation's or the drop's feedback.
    COskRect ShiftForFeedback(const CItem& block, const COskRect& rect, bool noFeedback) const;

    CArrangeGeometry& Geometry() { return m_geometry; }
    const CArrangeGeometry& Geometry() const { return m_geometry; }
    CBitmapOperator& StepPicture() { return m_stepPicture; }
    const CPending& Pending() const { return m_pending; }
    double PlayFraction() const { return m_playFraction; }
    void SetPlayFraction(double fraction) { m_playFraction = fraction; }
    const COskRect& RulerRect() const { return m_ruler; }

private:
    void Line(COskDrawContext& info, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
              const COskColor& color);
    void Fill(COskDrawContext& info, const COskRect& rect, const COskColor& color);
    void Frame(COskDrawContext& info, const COskRect& rect, const COskColor& color);

    CArrangeEdit& m_control;
    CArrangeGeometry m_geometry;
    CBitmapOperator m_stepPicture;
    double m_playFraction = 0.0;
    CPending m_pending;
    std::int32_t m_lastTarget = 0;
    COskRect m_ruler = kEmptyItemRect;
    COskRect m_leftBorder = kEmptyItemRect;
    COskRect m_corner = kEmptyItemRect;
    bool m_tracking = false;
};
