// The audio thread rendering while the user-interface thread plays pads, changes the master gain,
// replaces the pattern and kit, starts and stops previews, and enters and removes tones; and rendering
// that never waits for the voice lock, the scheduler or the tone store that another thread holds.
// Run under ThreadSanitizer by ./test.
#include "AudioFixture.h"

#include "audio/Previewer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace audiotest;

class ConcurrencyTest : public ToneStoreTest {};

namespace {

// A synthesizer that plays a pad at the start of a block when told to, as the preview does.
class CHittingGenerator : public CTestGenerator {
public:
    const CDrumPad* pad = nullptr;
    std::atomic<bool> hit{false};

protected:
    void OnBlockStart(std::int64_t, int, int) override {
        if (pad && hit.exchange(false))
            TriggerDrumPad(*this, *pad, 1);
    }
};

// An audio thread that renders one block of a synthesizer each time it is asked to.
class CBlockRenderer {
public:
    explicit CBlockRenderer(ASynthWaveGenerator& generator)
        : m_thread([this, &generator] {
              std::unique_lock<std::mutex> lock(m_mutex);
              for (;;) {
                  m_changed.wait(lock, [&] { return m_done || m_asked > m_rendered; });
                  if (m_done)
                      return;
                  lock.unlock();
                  std::vector<double> block(2 * 16);
                  generator.NextSamples(block.data(), block.size());
                  lock.lock();
                  m_block = block;
                  ++m_rendered;
                  m_changed.notify_all();
              }
          }) {}
    ~CBlockRenderer() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    // Asks for a block; false when it is not rendered within the time.
    bool Render(std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> lock(m_mutex);
        const int target = ++m_asked;
        m_changed.notify_all();
        return m_changed.wait_for(lock, timeout, [&] { return m_rendered >= target; });
    }
    // Waits for every block asked for.
    void Finish() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_rendered >= m_asked; });
    }
    // Left and right of the last block's first frame.
    std::pair<double, double> FirstFrame() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return {m_block[0], m_block[1]};
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_asked = 0;
    int m_rendered = 0;
    bool m_done = false;
    std::vector<double> m_block = std::vector<double>(2 * 16);
    std::thread m_thread;
};

} // namespace

// While another thread holds the voice lock, the audio thread renders the voices it has and its
// own hits, and the starts made under the lock sound from a later block.
TEST_F(ConcurrencyTest, RenderingNeverWaitsForTheVoiceLock) {
    using namespace std::chrono_literals;
    AddTone("presetWave.loop", Constant(64, 0.5));
    CTones tones;
    std::shared_ptr<CDrumKit> kit = MakeKit(tones, {36}, 4096, 0.25);
    std::vector<CDrumPad> pads = kit->Pads();
    pads[36 - CDrumKit::kLowestNote].pan = 0; // the audio thread's hits on the left
    kit->SetPads(std::move(pads));
    CHittingGenerator synth;
    synth.pad = kit->Pad(36);
    CBlockRenderer audio(synth);
    ASSERT_TRUE(audio.Render(10s)); // the audio thread renders: the voices are its own

    CSynthesizeGenerator::CVoiceRequest left = Request("left", "presetWave.loop");
    left.loopMode = 1;
    left.pan = 0;
    CSynthesizeGenerator::CModifier(synth).StartVoice(left, 1);
    ASSERT_TRUE(audio.Render(10s));
    const auto [alone, silent] = audio.FirstFrame();
    EXPECT_GT(alone, 0.0);
    EXPECT_EQ(silent, 0.0);

    // The interface side of the lock held, with a start made under it.
    synth.LockVoices();
    CPadVoiceRequest right;
    right.name = "right";
    right.waveName = "presetWave.loop";
    right.loopMode = 1;
    right.pan = 127;
    right.envelope = {{{0, 1.0}, {0, 1.0}, {0, 1.0}, {0, -1.0}}}; // flat: plays on
    synth.StartVoice(right, 1);
    synth.hit = true;
    const bool rendered = audio.Render(2s);
    EXPECT_TRUE(rendered) << "the audio thread waited for the voice lock";
    if (rendered) {
        const auto [withHit, stillSilent] = audio.FirstFrame();
        EXPECT_GT(withHit, alone); // the voice it had, and its own hit
        EXPECT_EQ(stillSilent, 0.0); // the held start waits
    }
    synth.UnlockVoices();
    audio.Finish();

    ASSERT_TRUE(audio.Render(10s));
    EXPECT_GT(audio.FirstFrame().second, 0.0); // the held start sounds
}

TEST_F(ConcurrencyTest, RenderingAlongsideVoiceAndPreviewChanges) {
    CPreviewRig rig;
    auto& [synth, clock, preview, tones] = rig;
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
    CPreviewRig rig;
    auto& [synth, clock, preview, tones] = rig;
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

// While another thread holds the scheduler's mutex, the audio thread renders on without
// dispatching; the events due start with a later block.
TEST_F(ConcurrencyTest, RenderingNeverWaitsForTheSchedulersMutex) {
    using namespace std::chrono_literals;
    CPreviewRig rig;
    auto& [synth, clock, preview, tones] = rig;
    preview.SetDrumKit(MakeKit(tones, {36}, 4096, 0.25));
    CPatternPreviewer previewer(preview);
    auto pattern = std::make_shared<CPattern>();
    pattern->Events().push_back({0, 10, 36, 127});
    previewer.SetPattern(pattern);
    CBlockRenderer audio(synth);

    preview.Mutex().lock();
    previewer.Start(1200); // the note at tick 0 is due in the first block
    const bool rendered = audio.Render(2s);
    EXPECT_TRUE(rendered) << "the audio thread waited for the scheduler's mutex";
    if (rendered) {
        EXPECT_EQ(audio.FirstFrame().first, 0.0); // the note waits
    }
    preview.Mutex().unlock();
    audio.Finish();

    ASSERT_TRUE(audio.Render(10s));
    EXPECT_GT(audio.FirstFrame().first, 0.0);
    previewer.Stop();
}

// A tone entered over another frees the old samples on the writer's thread, slowly here: a voice
// starting meanwhile on the audio thread looks its tone up without waiting for that.
TEST_F(ConcurrencyTest, VoiceStartsNeverWaitForAToneStoreWriter) {
    using namespace std::chrono_literals;
    CTones tones;
    std::shared_ptr<CDrumKit> kit = MakeKit(tones, {36}, 4096, 0.25);
    std::mutex mutex;
    std::condition_variable changed;
    bool freeing = false;
    bool released = false;
    {
        // Samples whose free waits until the test lets it go.
        auto samples = std::shared_ptr<const std::vector<double>>(new std::vector<double>(4096, 0.25),
                                                                  [&](const std::vector<double>* p) {
                                                                      std::unique_lock<std::mutex> lock(mutex);
                                                                      freeing = true;
                                                                      changed.notify_all();
                                                                      changed.wait(lock, [&] { return released; });
                                                                      delete p;
                                                                  });
        CBufferedWaveSamples::Instance().AddWave("presetWave.36", std::move(samples));
    }
    CHittingGenerator synth;
    synth.pad = kit->Pad(36);
    CBlockRenderer audio(synth);
    ASSERT_TRUE(audio.Render(10s));

    bool written = false;
    std::thread writer([&] {
        AddTone("presetWave.36", Constant(4096, 0.5));
        std::lock_guard<std::mutex> lock(mutex);
        written = true;
        changed.notify_all();
    });
    {
        // The old samples are being freed, or the writer is done without freeing them yet.
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, 10s, [&] { return freeing || written; });
    }
    synth.hit = true;
    const bool rendered = audio.Render(2s);
    EXPECT_TRUE(rendered) << "the voice start waited for the tone store's writer";
    if (rendered) {
        EXPECT_GT(audio.FirstFrame().first, 0.0);
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
    }
    changed.notify_all();
    writer.join();
    audio.Finish();
}
