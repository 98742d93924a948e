// Reading and building a large script, and finding values by absolute name: the buffer manager's
// name index against the walk of the struct trees that it replaces.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/OskFramework.h"

namespace {

// Formats v as at least two uppercase hex digits, e.g. 40 as "28"; every value passed below stays
// under 256.
std::string Hex(int v) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02X", v);
    return buffer;
}

// 100 patterns of 4 tracks of 8 steps (3 values each), plus a common area of 16 values: 9,616 values.
std::string LargeScript() {
    std::string s = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<script>\n";
    s += "<structType><type>stepType</type><name>step</name><address>$STEP</address>"
         "<value><type>int1x7</type><name>note</name><range>0,127</range><default>36</default></value>"
         "<value><type>int2x7</type><name>gate</name><range>0,16383</range><default>96</default></value>"
         "<value><type>int2x4</type><name>velocity</name><range>-128S,127S</range><default>0S</default></"
         "value>"
         "</structType>\n";
    s += "<structType><type>trackType</type><name>track</name><address>$TRACK</address><size>28</size>"
         "<struct><type>stepType</type>";
    // Eight steps at offsets 00, 05, 0A and so on up to 23, five apart.
    for (int i = 0; i < 8; ++i)
        s += "<STEP>" + Hex(i * 5) + "</STEP>";
    s += "</struct></structType>\n";
    s += "<structType><type>patternType</type><name>pattern</name><address>$PATTERN</address><size>01 "
         "20</size>"
         "<struct><type>trackType</type>";
    // Four tracks at offsets 00, 28, 50 and 78, forty apart.
    for (int i = 0; i < 4; ++i)
        s += "<TRACK>" + Hex(i * 40) + "</TRACK>";
    s += "</struct></structType>\n";
    s += "<structType><type>commonType</type><name>common</name>";
    // Sixteen values p0 to p15 without a range, each defaulting to its own index.
    for (int i = 0; i < 16; ++i)
        s += "<value><type>int2x7</type><name>p" + std::to_string(i) + "</name><default>" +
             std::to_string(i) + "</default></value>";
    s += "</structType>\n";
    s += "<structType><type>rootType</type><name>vs</name><struct><type>commonType</type></struct>"
         "<struct><type>patternType</type>";
    for (int i = 0; i < 100; ++i) {
        // Each pattern's address is split into three 7-bit parts, high to low. For i = 1, 0x40 +
        // 0xA0 = 224 gives "00 01 60"; for i = 99, 15,904 gives "00 7C 20".
        const int address = 0x40 + i * 0xA0;
        s += "<PATTERN>" + Hex(address / 128 / 128) + " " + Hex(address / 128 % 128) + " " +
             Hex(address % 128) + "</PATTERN>";
    }
    // The closing top-level struct instantiates rootType, giving the "vs" tree that the lookups
    // name.
    s += "</struct></structType>\n<struct><type>rootType</type></struct>\n</script>\n";
    return s;
}

// One leaf of 4,000 value elements written out one by one: 260 KB of text for the reader.
std::string LongScript() {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<script>\n<structType><type>leafType</type>"
        "<name>leaf</name>\n";
    // Each value is spelled out with its own name and default, so the reader parses 4,000 separate
    // definitions rather than repeated struct references.
    for (int i = 0; i < 4000; ++i)
        s += "  <value><type>int2x7</type><name>value" + std::to_string(i) +
             "</name><range>0,16383</range><default>" + std::to_string(i) + "</default></value>\n";
    s += "</structType>\n<structType><type>rootType</type><name>vs</name><struct><type>leafType</type></"
         "struct>"
         "</structType>\n<struct><type>rootType</type></struct>\n</script>\n";
    return s;
}

const std::string& Script() {
    // Built once on first use and shared by the read benchmark and the lookup framework.
    static const std::string script = LargeScript();
    return script;
}

// A framework built from the large script, kept for the lookup benchmarks.
COskFramework& Built() {
    // The framework is made once and kept for the whole process. A script that fails to read or
    // build aborts, since the lookup benchmarks need a complete framework.
    static COskFramework* framework = [] {
        auto* f = new COskFramework;
        f->SetLogOut(new COskTextOutStringStream);
        std::istringstream in(Script());
        if (!f->ReadScript(in) || !f->CreateManagers())
            std::abort();
        return f;
    }();
    return *framework;
}

std::vector<std::string> SomeNames() {
    std::vector<std::string> names;
    // Every seventh pattern (0, 7, ..., 98) gives 15 patterns times 4 tracks, or 60 gate names,
    // with step (p + t) % 8; pattern 7, track 2 uses step 1. With the common value below, that
    // makes 61 names.
    for (int p = 0; p < 100; p += 7)
        for (int t = 0; t < 4; ++t)
            names.push_back("vs.pattern[" + std::to_string(p) + "].track[" + std::to_string(t) + "].step[" +
                            std::to_string((p + t) % 8) + "].gate");
    names.push_back("vs.common.p15");
    return names;
}

void BM_ReadAndBuildScript(benchmark::State& state) {
    static const std::string longScript = LongScript();
    // Argument 0 picks the large script; any other value picks the long one.
    const std::string& script = state.range(0) == 0 ? Script() : longScript;
    std::size_t values = 0;
    for (auto _ : state) {
        // A fresh framework is made each iteration, so every pass reads and builds from nothing,
        // and its teardown is timed too.
        COskFramework framework;
        framework.SetLogOut(new COskTextOutStringStream);
        std::istringstream in(script);
        if (!framework.ReadScript(in) || !framework.CreateManagers()) {
            state.SkipWithError("the script did not build");
            return;
        }
        // Kept from the last iteration and reported as a counter after the loop.
        values = framework.BufferManager().ValueDefinitions().Count();
    }
    state.counters["bytes"] = static_cast<double>(script.size());
    state.counters["pooledValueDefinitions"] = static_cast<double>(values);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * script.size()));
}
// 0: arrays of struct types (9,616 values); 1: 4,000 values written out.
BENCHMARK(BM_ReadAndBuildScript)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FindValueByName(benchmark::State& state) {
    // Built() runs before the timed loop, so any one-time build is not measured.
    COskBufferManager& buffers = Built().BufferManager();
    const std::vector<std::string> names = SomeNames();
    for (auto _ : state) {
        for (const std::string& name : names) {
            COskValue* value = nullptr;
            benchmark::DoNotOptimize(buffers.FindValue(name, value));
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * names.size()));
}
BENCHMARK(BM_FindValueByName);

// Baseline: the walk of the trees, root by root, that the index replaces.
void BM_FindValueByTreeWalk(benchmark::State& state) {
    COskBufferManager& buffers = Built().BufferManager();
    const std::vector<std::string> names = SomeNames();
    for (auto _ : state) {
        for (const std::string& name : names) {
            COskValue* value = nullptr;
            // Roots are tried in order, and the first one that finds the name ends the walk; value
            // stays null when none does.
            for (const auto& root : buffers.RootStructs()) {
                if (root->FindValue(name, value))
                    break;
            }
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * names.size()));
}
BENCHMARK(BM_FindValueByTreeWalk);

} // namespace
