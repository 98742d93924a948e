// The drum grid with a pattern of 4,998 notes: inserting the 4,999th note at the current cell and
// removing it again (the editor rebuilds its items and cells each time), against the same insert and
// remove of the same note on the same pattern alone; and repainting the grid through a drawer,
// pictures and text writer that paint nothing, against a plain overlap scan of every note's cell.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "GridFixture.h"

namespace {

using namespace qmtest;

class NullDrawer : public COskGraphDrawer {
public:
    bool FillRect(COskDrawContext&, const COskRect& rect, const COskColor&) override {
        benchmark::DoNotOptimize(rect);
        return true;
    }
    void DrawPolyline(COskDrawContext&, const std::vector<COskPoint>& points, std::int32_t, const COskColor&) override {
        benchmark::DoNotOptimize(points.data());
    }
    COskPoint MoveTo(COskDrawContext&, const COskPoint& point) override { return point; }
    void LineTo(COskDrawContext&, const COskPoint&, std::int32_t, const COskColor&) override {}
    void FillPolygon(COskDrawContext&, const std::vector<COskPoint>&, const COskColor&) override {}
    bool BeginClip(COskDrawContext&, const COskRect&) override { return true; }
    bool EndClip(COskDrawContext&) override { return true; }
};

class NullWriter : public COskTextWriter {
public:
    bool Create(const COskTextWriterAttributes&) override { return true; }
    bool Attributes(COskTextWriterAttributes&) const override { return true; }
    bool Draw(COskDrawContext&, const COskRect& rect, const std::string&) override {
        benchmark::DoNotOptimize(rect);
        return true;
    }
};

class NullFactory : public IOskResourceFactory {
public:
    std::unique_ptr<COskTextWriter> CreateTextWriter() override { return std::make_unique<NullWriter>(); }
    std::unique_ptr<COskGraphDrawer> CreateGraphDrawer() override { return std::make_unique<NullDrawer>(); }
};

class NullPicture : public IOskPicture {
public:
    bool Load(const std::string&) override { return true; }
    void Clear() override {}
    COskSize Size() const override { return {144, 16}; }
    void Draw(COskDrawContext&, const COskPoint& at, const COskRect&) override { benchmark::DoNotOptimize(at); }
    void DrawMasked(COskDrawContext&, const COskPoint& at, const COskRect&, const COskPoint&) override {
        benchmark::DoNotOptimize(at);
    }
};

// 4,998 notes spread over 64 measures and the twelve rows; the current cell on an empty cell.
struct LargeGrid : GridFixture {
    LargeGrid() {
        framework.ResourceManager().SetResourceFactory(std::make_unique<NullFactory>());
        SetPictureFactory([] { return std::make_unique<NullPicture>(); });
        BuildEditor("patternMatrixEdit", kGridAttributes, {800, 280});
        std::vector<CPattern::CEvent> events;
        for (std::uint32_t i = 0; i < CPattern::kMaxEvents - 1; ++i)
            events.push_back({i * 24 / 4 * 4 % (384 * 64), 10, CPatternGrid::NoteOfRow(static_cast<int>(i % 12)), 100});
        std::sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.tick < b.tick; });
        {
            CModel::CPatternModifier modifier;
            modifier->SetMeasureCount(64);
            modifier->Events() = events;
        }
        Set("vs.patternEdit.length", 64);
        CModel::Instance().Notify(CModelEvent::kPatternReplaced, -1);
        // A cell no note occupies: column 1 of the top row, where only every 12th note lies.
        grid->GridCache().SetCurrentCell({25, 2});
    }
    void TestBody() override {}
    using GridFixture::grid;
};

void BM_InsertNoteIntoFullPattern(benchmark::State& state) {
    LargeGrid f;
    if (!f.grid->CurrentCellIsEmpty()) {
        state.SkipWithError("the current cell is not empty");
        return;
    }
    for (auto _ : state) {
        f.grid->InsertNote(false);
        f.grid->RemoveNote();
    }
    state.SetLabel("insert and remove");
}
BENCHMARK(BM_InsertNoteIntoFullPattern)->Unit(benchmark::kMicrosecond);

// The same pattern and the same note as the grid's benchmark, the note found by inserting it once
// through the grid; the inserted note, last of its tick, is found and removed again.
void BM_InsertIntoPatternAloneBaseline(benchmark::State& state) {
    CPattern pattern;
    CPattern::CEvent note;
    {
        LargeGrid f;
        pattern = CModel::Instance().EditPattern();
        if (!f.grid->InsertNote(false)) {
            state.SkipWithError("the note was not inserted");
            return;
        }
        const auto& before = pattern.Events();
        note = *std::mismatch(before.begin(), before.end(), CModel::Instance().EditPattern().Events().begin())
                    .second;
        f.grid->RemoveNote();
    }
    const auto later = [](std::uint32_t tick, const CPattern::CEvent& e) { return tick < e.tick; };
    int error = 0;
    for (auto _ : state) {
        pattern.InsertEvent(note, error);
        const auto& events = pattern.Events();
        pattern.RemoveEvent(&*(std::upper_bound(events.begin(), events.end(), note.tick, later) - 1));
    }
    state.SetLabel("insert and remove");
}
BENCHMARK(BM_InsertIntoPatternAloneBaseline)->Unit(benchmark::kMicrosecond);

void BM_RepaintGrid(benchmark::State& state) {
    LargeGrid f;
    FakeDrawInfo info;
    for (auto _ : state)
        f.grid->Draw(info);
}
BENCHMARK(BM_RepaintGrid)->Unit(benchmark::kMicrosecond);

void BM_OverlapScanBaseline(benchmark::State& state) {
    LargeGrid f;
    const auto& cache = f.grid->GridCache();
    const COskRect view = f.grid->Rect();
    for (auto _ : state) {
        std::int32_t visible = 0;
        for (const auto& item : cache.Items()) {
            COskRect overlap;
            visible += overlap.Intersect(cache.RectToView(item->Rect()), view);
        }
        benchmark::DoNotOptimize(visible);
    }
}
BENCHMARK(BM_OverlapScanBaseline)->Unit(benchmark::kMicrosecond);

} // namespace
