// The audio thread rendering while the user-interface thread plays pads, changes the master gain,
// replaces the pattern and kit, starts and stops previews, and enters and removes tones: run under
// ThreadSanitizer by ./test.
#include "AudioFixture.h"

#include "audio/Previewer.h"

#include <atomic>
#include <thread>

using namespace audiotest;

class ConcurrencyTest : public ToneStoreTest {};

TEST_F(ConcurrencyTest, RenderingAlongsideVoiceAndPreviewChanges) {
    CTestGenerator synth;
    CGeneratorClock clock(synth);
    CPreview preview(synth, clock);
    synth.preview = &preview;
    CTones tones;
    std::shared_ptr<CDrumKit> kit = MakeKit(tones, {36, 38, 42}, 300, 0.25);
    preview.SetDrumKit(kit);
    CPatternPreviewer patterns(preview);
    CArrangePreviewer arrangements(preview);
    auto presetPatterns = std::make_shared<CPatterns>(1);
    (*presetPatterns)[0].Events() = {{0, 10, 36, 100}, {48, 10, 38, 100}, {96, 10, 42, 100}};
    auto arrange = std::make_shared<CArrange>();
    arrange->Steps().resize(3);
    arrangements.SetArrangement(arrange);
    arrangements.SetPatternCollections(presetPatterns, presetPatterns);
    patterns.SetPattern(std::make_shared<CPattern>((*presetPatterns)[0]));

    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::vector<double> block(512);
        while (!done.load())
            synth.NextSamples(block.data(), block.size());
    });
    for (int i = 0; i < 300; ++i) {
        switch (i % 6) {
        case 0:
            patterns.Start(1200 + i);
            break;
        case 1:
            TriggerDrumPad(synth, *kit->Pad(36 + 2 * (i % 3)), 1);
            break;
        case 2: {
            auto edited = std::make_shared<CPattern>((*presetPatterns)[0]);
            edited->Events().push_back({static_cast<std::uint32_t>(i % 384), 5, 38, 64});
            patterns.SetPattern(edited);
            patterns.SetTempo(900 + i);
            break;
        }
        case 3:
            arrangements.Start(1200);
            preview.SetDrumKit(kit);
            break;
        case 4:
            CSynthesizeGenerator::CModifier(synth).SetMasterGain(i % 12 == 4 ? 0.5 : 1.0);
            (void)arrangements.CurrentEvent(nullptr, nullptr, nullptr);
            break;
        default:
            arrangements.Stop();
            CSynthesizeGenerator::CModifier(synth).RemoveAllVoices();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    done = true;
    audio.join();
    patterns.Stop();
    SUCCEED();
}

TEST_F(ConcurrencyTest, TonesEnteredAndRemovedWhileTheAudioThreadLooksNamesUp) {
    CTestGenerator synth;
    CGeneratorClock clock(synth);
    CPreview preview(synth, clock);
    synth.preview = &preview;
    CTones tones;
    preview.SetDrumKit(MakeKit(tones, {36, 38}, 64, 0.25));
    CPatternPreviewer patterns(preview);
    auto pattern = std::make_shared<CPattern>();
    for (std::uint32_t tick = 0; tick < 384; tick += 3)
        pattern->Events().push_back({tick, 2, static_cast<std::uint8_t>(tick % 6 == 0 ? 36 : 38), 100});
    patterns.SetPattern(pattern);
    patterns.Start(3000);

    std::atomic<bool> done{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        std::vector<double> block(512);
        for (; !done.load(); ++blocks)
            synth.NextSamples(block.data(), block.size());
    });
    // Every voice start looks its tone up by name, past every record before it: the tone of pad
    // 38 is taken out and entered again at the end, again and again.
    for (int i = 0; i < 400; ++i) {
        if (i % 2 == 0)
            CBufferedWaveSamples::Instance().Remove("presetWave.38");
        else
            AddTone("presetWave.38", Constant(64, 0.25));
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    done = true;
    audio.join();
    patterns.Stop();
    EXPECT_GT(blocks.load(), 0);
}
