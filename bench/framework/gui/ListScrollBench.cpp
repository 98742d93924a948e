// Painting a full list window (31 rows of 4 cells) against only formatting its cell texts, and
// composing a scroll knob from its bitmap cell for knob lengths from one to fifty cells.
#include <benchmark/benchmark.h>

#include "framework/gui/GuiFixture.h"
#include "framework/gui/OskListControl.h"
#include "framework/gui/OskScrollGeometry.h"

namespace {

std::string ListScript() {
    std::string values;
    for (auto [name, initial] :
         {std::pair{"first", 0}, {"last", 200}, {"cur", 5}, {"top", 0}, {"bottom", 31}})
        values += std::string("<value><name>") + name + "</name><range>0,255</range><default>" +
                  std::to_string(initial) + "</default></value>";
    std::string script = "<structType><type>lvT</type><name>v</name>" + values +
                         "</structType><structType><type>lT</type><name>l</name><address>03 00 00</address>"
                         "<struct><type>lvT</type></struct></structType><struct><type>lT</type></struct>";
    // Each of these six writers is named by one of the writer attributes in MakeList, so the two
    // lists must stay in step.
    for (const char* writer : {"w", "h", "c", "s", "ic", "is"})
        script += std::string("<textWriter><name>") + writer + "</name></textWriter>";
    return script;
}

// Gives nullptr when the attributes fail to read or Create fails, and both benchmarks then skip
// with the fixture's log.
std::unique_ptr<COskProtoListControl> MakeList() {
    COskScriptAttributes a = {{"name", "L"},
                              {"size", "300,640"},
                              {"textWriterRef", "w"},
                              {"headerWriterRef", "h"},
                              {"currentWriterRef", "c"},
                              {"selectWriterRef", "s"},
                              {"inactiveCurrentWriterRef", "ic"},
                              {"inactiveSelectWriterRef", "is"},
                              {"firstRowValueRef", "l.v.first"},
                              {"lastRowValueRef", "l.v.last"},
                              {"currentRowValueRef", "l.v.cur"},
                              {"firstVisibleRowValueRef", "l.v.top"},
                              {"lastVisibleRowValueRef", "l.v.bottom"},
                              {"columnWidths", "40,120,40"},
                              {"headerTexts", "No,Name,M,Size"},
                              {"rowHeight", "20"}};
    auto list = std::make_unique<COskProtoListControl>();
    if (!list->ReadAttributes(a) || !list->Create(nullptr))
        return nullptr;
    // Reads the bound values once before the timed loops, so that Draw and Rows start from the
    // script's defaults: rows 0 to 200, current row 5, visible rows 0 to 31.
    list->UpdateFromValue();
    return list;
}

void BM_DrawListWindow(benchmark::State& state) {
    qmtest::GuiFixture f;
    std::unique_ptr<COskProtoListControl> list;
    // The script is built first, because the list's value and writer references can only resolve
    // against it.
    if (!f.Build(ListScript()) || !(list = MakeList())) {
        state.SkipWithError(f.Log().c_str());
        return;
    }
    // One default draw info serves every iteration.
    qmtest::FakeDrawInfo everywhere;
    for (auto _ : state) {
        list->Draw(everywhere);
        benchmark::DoNotOptimize(f.draw.records.size());
        // Clears the recorded draws so they do not pile up across iterations; size() is kept alive
        // only so the drawing is not optimized away.
        f.draw.Clear();
    }
    // Four cells for each visible row plus one header row: 31 visible rows give 4 * 32 = 128.
    state.counters["cells"] = static_cast<double>(4 * (list->VisibleRowCount() + 1));
}
BENCHMARK(BM_DrawListWindow);

void BM_FormatListCellsOnly(benchmark::State& state) {
    qmtest::GuiFixture f;
    std::unique_ptr<COskProtoListControl> list;
    if (!f.Build(ListScript()) || !(list = MakeList())) {
        state.SkipWithError(f.Log().c_str());
        return;
    }
    for (auto _ : state) {
        std::size_t length = 0;
        // Builds a new string for every cell, so this loop pays an allocation per cell as text
        // formatting would, but draws nothing.
        for (const auto& row : list->Rows())
            for (const std::string& cell : row)
                length += (" " + cell).size();
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(BM_FormatListCellsOnly);

void BM_ComposeKnob(benchmark::State& state) {
    // The knob is 16 wide and as long as the benchmark's argument.
    const COskSize knob{16, static_cast<std::int32_t>(state.range(0))};
    std::size_t pieces = 0;
    for (auto _ : state) {
        pieces = OskComposeKnob(knob, {16, 20}).size();
        benchmark::DoNotOptimize(pieces);
    }
    // The piece count is taken from the last iteration.
    state.counters["pieces"] = static_cast<double>(pieces);
}
// With the 20-high cell passed to OskComposeKnob, the lengths 20, 40, 200 and 1000 come to 1, 2,
// 10 and 50 cells.
BENCHMARK(BM_ComposeKnob)->Arg(20)->Arg(40)->Arg(200)->Arg(1000);

} // namespace
