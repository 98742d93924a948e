// Rebuilding an item editor of 5,000 items while keeping its selection and current item (against a
// rebuild that keeps nothing), and drawing the visible part of it through a drawer that paints
// nothing (against a plain overlap scan of the same rectangles).
#include <benchmark/benchmark.h>

#include "app/editors/EditorFixture.h"
#include "app/editors/FreeRectsCache.h"

namespace {

using namespace qmtest;

class NullDrawer : public COskGraphDrawer {
public:
    bool FillRect(COskDrawContext&, const COskRect& rect, const COskColor&) override {
        benchmark::DoNotOptimize(rect);
        return true;
    }
    void DrawPolyline(COskDrawContext&, const std::vector<COskPoint>&, std::int32_t, const COskColor&) override {}
    COskPoint MoveTo(COskDrawContext&, const COskPoint& point) override { return point; }
    void LineTo(COskDrawContext&, const COskPoint&, std::int32_t, const COskColor&) override {}
    void FillPolygon(COskDrawContext&, const std::vector<COskPoint>&, const COskColor&) override {}
    bool BeginClip(COskDrawContext&, const COskRect&) override { return true; }
    bool EndClip(COskDrawContext&) override { return true; }
};

class NullFactory : public IOskResourceFactory {
public:
    std::unique_ptr<COskTextWriter> CreateTextWriter() override { return nullptr; }
    std::unique_ptr<COskGraphDrawer> CreateGraphDrawer() override { return std::make_unique<NullDrawer>(); }
};

// 5,000 items of 40 x 30 in rows of 50, every other one selected, the middle one current.
struct Large : EditorFixture {
    Large() {
        Framework().ResourceManager().SetResourceFactory(std::make_unique<NullFactory>());
        BuildEditor({{"enableItemDrag", "0"}});
        editor->Fill(5000, {40, 30}, 10);
        // Fill lays the items out in one row; fold them into rows of 50.
        for (std::int32_t i = 0; i < 5000; ++i) {
            CSampleFreeRectsControl::CModifier modifier(*editor, editor->ModelItems().At(i)->Id());
            modifier.Item()->SetItemRect(COskRect::FromOriginSize({(i % 50) * 50, (i / 50) * 40}, {40, 30}));
        }
        editor->Rebuild(false, false);
        for (std::int32_t i = 0; i < 5000; i += 2)
            editor->SelectItemById(IdAt(i));
        editor->SetCurrentById(IdAt(2500), true);
    }
};

void BM_RebuildKeepingSelection(benchmark::State& state) {
    Large f;
    for (auto _ : state)
        f.editor->Rebuild(true, true);
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_RebuildKeepingSelection)->Unit(benchmark::kMicrosecond);

void BM_RebuildKeepingNothing(benchmark::State& state) {
    Large f;
    for (auto _ : state)
        f.editor->Rebuild(false, false);
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_RebuildKeepingNothing)->Unit(benchmark::kMicrosecond);

void BM_DrawVisibleItems(benchmark::State& state) {
    Large f;
    FakeDrawInfo info;
    for (auto _ : state)
        f.editor->Draw(info);
}
BENCHMARK(BM_DrawVisibleItems)->Unit(benchmark::kMicrosecond);

void BM_OverlapScanBaseline(benchmark::State& state) {
    Large f;
    const COskRect view = f.editor->Rect();
    for (auto _ : state) {
        std::int32_t visible = 0;
        for (const auto& item : f.editor->Cache()->Items()) {
            COskRect overlap;
            visible += overlap.Intersect(f.editor->Cache()->RectToView(item->Rect()), view);
        }
        benchmark::DoNotOptimize(visible);
    }
}
BENCHMARK(BM_OverlapScanBaseline)->Unit(benchmark::kMicrosecond);

} // namespace
