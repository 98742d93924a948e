// Delivering a change of one value to a panel of 300 controls (against a plain scan of the same
// references), and building every panel of a large script (against reading the script alone).
#include <benchmark/benchmark.h>

#include <sstream>

#include "framework/gui/GuiFixture.h"

namespace {

// One root panel of `controls` controls; every tenth shows vs.c.level, the others vs.c.other.
std::string WidePanel(int controls) {
    std::string script = "<panelType><type>wide</type><name>wide</name><size>1000,1000</size>";
    // Controls are placed a hundred to a row, so control 250 sits at 50,2; only indices divisible
    // by ten refer to vs.c.level, which with 300 controls gives 30 of them, and the other 270
    // refer to vs.c.other.
    for (int i = 0; i < controls; ++i)
        script += "<control><type>rec</type><name>k" + std::to_string(i) + "</name><position>" +
                  std::to_string(i % 100) + "," + std::to_string(i / 100) + "</position><size>4,4</size><valueRef>" +
                  (i % 10 ? "vs.c.other" : "vs.c.level") + "</valueRef></control>";
    // The root panel is instantiated only after its type is closed.
    return script + "</panelType><panel><type>wide</type></panel>";
}

// `roots` root panels, each of `nodes` node panels of `controls` controls placed through macros.
std::string LargeScript(int roots, int nodes, int controls) {
    // The bitmap comes first so that each root's bitmapRef can find it. Within the node type, $i
    // is replaced by each instance's <i> value, so the instance with <i>3</i> gets the name n3 and
    // the position 3,3.
    std::string script = "<bitmap><name>back</name></bitmap>"
                         "<panelType><type>node</type><name>n$i</name><position>$i,$i</position><size>50,50</size>"
                         "<openCondition>vs.c.open</openCondition>";
    // Every control's reference picks its slot through vs.c.sel, so each one depends on that value
    // as well as on a slot.
    for (int k = 0; k < controls; ++k)
        script += "<control><type>rec</type><name>c" + std::to_string(k) + "</name><position>" + std::to_string(k) +
                  ",1</position><size>3,3</size><valueRef>vs.slot[vs.c.sel].v</valueRef></control>";
    script += "</panelType>";
    for (int r = 0; r < roots; ++r) {
        const std::string type = "root" + std::to_string(r);
        script += "<panelType><type>" + type + "</type><name>" + type + "</name><bitmapRef>back</bitmapRef>";
        // Each root type holds `nodes` instances of the node type; 40 roots of 10 nodes of 10
        // controls come to 4000 controls.
        for (int n = 0; n < nodes; ++n)
            script += "<panel><type>node</type><i>" + std::to_string(n) + "</i></panel>";
        script += "</panelType><panel><type>" + type + "</type></panel>";
    }
    return script;
}

void BM_ChangeOneValueInAWidePanel(benchmark::State& state) {
    qmtest::GuiFixture f;
    // The value change only reaches controls of an open panel, so the root panel must be opened
    // before timing.
    if (!f.Build(WidePanel(300)) || !f.Views().OpenRootPanel("wide")) {
        state.SkipWithError(f.Log().c_str());
        return;
    }
    for (qmtest::RecordingControl* control : f.controls.made)
        control->Silence();
    const COskBufferList changed{f.Value("vs.c.level")};
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.Views().OnBuffersChanged(changed));
        // Clears the root's invalidated list each iteration so it does not grow over the run.
        f.Root("wide")->invalidated.clear();
    }
}
BENCHMARK(BM_ChangeOneValueInAWidePanel);

void BM_ScanOfTheSameReferences(benchmark::State& state) {
    qmtest::GuiFixture f;
    if (!f.Build(WidePanel(300))) {
        state.SkipWithError(f.Log().c_str());
        return;
    }
    std::vector<const COskValueReference*> references;
    // The first panel is the only one WidePanel makes; the first value reference of each control
    // is kept.
    for (const auto& control : f.Views().Panels()[0]->Controls())
        references.push_back(&control->ValueRef(0));
    const COskBuffer* changed = f.Value("vs.c.level");
    for (auto _ : state) {
        int hits = 0;
        for (const COskValueReference* reference : references)
            hits += reference->Refers(changed);
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_ScanOfTheSameReferences);

void BM_BuildAllPanelsOfALargeScript(benchmark::State& state) {
    const std::string script = LargeScript(40, 10, 10);
    for (auto _ : state) {
        // The fixture is made and destroyed inside the loop, so each iteration times a whole build
        // and its teardown.
        qmtest::GuiFixture f;
        if (!f.Build(script)) {
            state.SkipWithError(f.Log().c_str());
            return;
        }
        benchmark::DoNotOptimize(f.Views().Panels().size());
    }
    state.counters["controls"] = 40 * 10 * 10;
}
BENCHMARK(BM_BuildAllPanelsOfALargeScript)->Unit(benchmark::kMillisecond);

void BM_ReadTheLargeScriptOnly(benchmark::State& state) {
    // kGuiValues is prepended here, while Build is given the bare script.
    const std::string script = std::string(qmtest::kGuiValues) + LargeScript(40, 10, 10);
    for (auto _ : state) {
        COskFramework framework;
        std::istringstream in(script);
        benchmark::DoNotOptimize(framework.ReadScript(in));
    }
}
BENCHMARK(BM_ReadTheLargeScriptOnly)->Unit(benchmark::kMillisecond);

} // namespace
