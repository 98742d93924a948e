#pragma once
// Reads the double samples of one decoded tone, element by element; a looped tone lets a loop
// stepper choose the frames. Indices outside the tone's samples read as silence, so tone records
// whose positions do not fit their samples play safely. Stepping never allocates or locks.
#include "model/DecodedToneStore.h"
#include "sample/base/Loop.h"
#include "sample/base/LoopFrameIterator.h"

#include <cstdint>
#include <memory>
#include <optional>

class CWaveInputSampleIterator {
public:
    using CTone = CBufferedWaveSample<double>;

    // Stands on element 0. A loop whose mode is not "1SHOT" brings a stepper that begins at the
    // loop's play start.
    CWaveInputSampleIterator(std::shared_ptr<const CTone> tone, const SL::ILoop* loop);

    // Reads another tone from element 0, as if newly made; never allocates. A null tone reads
    // silence (a voice waiting in its pool).
    void Reset(std::shared_ptr<const CTone> tone, const SL::ILoop* loop);

    // The last element is never reported valid.
    bool IsValid() const { return m_index < std::int64_t{m_count} - 1; }
    void Next() {
        if (m_stepper) {
            m_stepper->StepForward();
            m_index = std::int64_t{m_stepper->Frame()} * m_channels;
        } else if (m_index < m_count) {
            ++m_index;
        }
    }
    double Value() const { return m_index >= 0 && m_index < m_count ? m_data[m_index] : 0.0; }
    const SL::CSampleAttribute& Attribute() const { return m_tone->Attribute(); }
    bool IsGood() const { return true; }
    int TranslateIndex(int index) const { return index; }

    // How many elements, up to limit, Value and Next read as consecutive samples of a one-channel
    // tone from here (0 when another rule is at work), and pointer to the first.
    int ContiguousRun(int limit) const {
        if (m_channels != 1 || m_index < 0 || m_index >= m_count)
            return 0;
        std::int64_t run = std::min<std::int64_t>(limit, m_count - m_index);
        if (m_stepper)
            run = std::min<std::int64_t>(run, std::int64_t{m_stepper->PlainForwardSteps()} + 1);
        return static_cast<int>(run);
    }
    const double* RunData() const { return m_data + m_index; }
    // count Next calls over a run (count <= ContiguousRun).
    void AdvanceRun(int count) {
        if (m_stepper) {
            m_stepper->AdvanceForward(count);
            m_index = m_stepper->Frame();
        } else {
            m_index += count;
        }
    }

    void Seek(int frame);
    int Position() const;
    int Offset(int frames) const { return frames + Position(); }

private:
    std::shared_ptr<const CTone> m_tone;
    const double* m_data;
    std::int32_t m_count;
    std::int64_t m_index = 0;
    std::int32_t m_channels;
    std::optional<SL::CLoopStepper> m_stepper;
};
