// Delivering a change of one value to the views that depend on it, with a thousand value
// references, through the buffer manager's protocol against a bare write and the same scan; and
// evaluating a bound expression against computing it by hand.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/OskExpression.h"
#include "framework/core/OskFramework.h"

namespace {

constexpr int kPads = 512;
constexpr int kReferences = 1000;

std::string Hex(int v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02X %02X", (v >> 7) & 0x7F, v & 0x7F);
    return buffer;
}

// Root "vs": pads pad[0..511] of one value each, and "sel" with the index "i".
std::string Script() {
    std::string s = "<structType><type>pad</type><name>pad</name><address>$A</address>"
                    "<value><name>lvl</name><default>5</default></value></structType>"
                    "<structType><type>sel</type><name>sel</name><address>" +
                    Hex(kPads) +
                    "</address><value><name>i</name><default>0</default></value></structType>"
                    "<structType><type>vs</type><name>vs</name><struct><type>pad</type>";
    for (int i = 0; i < kPads; ++i)
        s += "<A>" + Hex(i) + "</A>";
    s += "</struct><struct><type>sel</type></struct></structType><struct><type>vs</type></struct>";
    return s;
}

// Views holding a thousand references: half name a pad directly, half choose one through "sel.i".
// A changed buffer redraws the views that show it and re-resolves those that depend on it.
class Views : public COskViewManager {
public:
    COskValueReferences references;
    std::int64_t redrawn = 0;
    bool OnBuffersChanged(const COskBufferList& buffers) override { return Deliver(buffers); }
    bool Deliver(const COskBufferList& buffers) {
        bool any = false;
        for (COskValueReference& reference : references) {
            for (const COskBuffer* buffer : buffers) {
                if (reference.DependsOn(buffer)) {
                    reference.Resolve();
                    any = true;
                } else if (reference.Value() == buffer) {
                    ++redrawn;
                    any = true;
                }
            }
        }
        return any;
    }
};

struct Setup {
    COskFramework framework;
    Views* views = nullptr;
    COskValue* selector = nullptr;
    COskValue* pad = nullptr;

    Setup() {
        auto owned = std::make_unique<Views>();
        views = owned.get();
        framework.SetViewManager(std::move(owned));
        std::istringstream in(Script());
        if (!framework.ReadScript(in) || !framework.CreateManagers())
            std::abort();
        for (int i = 0; i < kReferences; ++i) {
            const std::string name = i % 2 ? "vs.pad[vs.sel.i," + std::to_string(i % kPads) + ",+].lvl"
                                           : "vs.pad[" + std::to_string(i % kPads) + "].lvl";
            views->references.emplace_back(name);
        }
        if (!ResolveValueReferences(views->references))
            std::abort();
        framework.BufferManager().FindValue("vs.sel.i", selector);
        framework.BufferManager().FindValue("vs.pad[7].lvl", pad);
    }
};

void BM_DeliverValueChange(benchmark::State& state) {
    Setup s;
    COskBufferManager& buffers = s.framework.BufferManager();
    std::int32_t v = 0;
    for (auto _ : state) {
        buffers.SetIntegerValue(s.pad, v++ & 0x7F);
        buffers.TransmitChanges();
        benchmark::DoNotOptimize(buffers.RefreshViews());
        buffers.ClearChanges();
    }
    state.counters["redrawn"] = static_cast<double>(s.views->redrawn);
}
BENCHMARK(BM_DeliverValueChange);

// Baseline: the bare write and the same scan of the references, without the protocol.
void BM_DeliverValueChangeBaseline(benchmark::State& state) {
    Setup s;
    std::int32_t v = 0;
    for (auto _ : state) {
        s.pad->SetInteger(v++ & 0x7F);
        benchmark::DoNotOptimize(s.views->Deliver({s.pad}));
    }
}
BENCHMARK(BM_DeliverValueChangeBaseline);

// A change of the selector re-resolves the 500 references that depend on it.
void BM_DeliverSelectorChange(benchmark::State& state) {
    Setup s;
    COskBufferManager& buffers = s.framework.BufferManager();
    std::int32_t v = 0;
    for (auto _ : state) {
        buffers.SetIntegerValue(s.selector, (v++ & 1) * 3);
        benchmark::DoNotOptimize(buffers.RefreshViews());
        buffers.ClearChanges();
    }
}
BENCHMARK(BM_DeliverSelectorChange);

const char* const kExpression = "vs.pad[7].lvl,vs.sel.i,+,2,*,100,@min,10,&gt;,vs.pad[8].lvl,0,?";

void BM_EvaluateBoundExpression(benchmark::State& state) {
    Setup s;
    COskValueReferences references;
    std::int32_t result = 0;
    if (!EvaluateExpressionAndBind(kExpression, result, references))
        std::abort();
    for (auto _ : state) {
        EvaluateBoundExpression(kExpression, result, references);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_EvaluateBoundExpression);

// Baseline: the same arithmetic written out over the same values.
void BM_EvaluateExpressionBaseline(benchmark::State& state) {
    Setup s;
    COskValue* pad8 = nullptr;
    s.framework.BufferManager().FindValue("vs.pad[8].lvl", pad8);
    for (auto _ : state) {
        const std::int32_t sum = std::min((s.pad->GetInteger() + s.selector->GetInteger()) * 2, 100);
        std::int32_t result = sum > 10 ? pad8->GetInteger() : 0;
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_EvaluateExpressionBaseline);

} // namespace
