#pragma once
// The part of a sample cursor that says which samples to visit, as byte steps: every sample in
// storage order (linear) or the samples of chosen channels in the listed order (selection). The
// steps of one frame add up to one frame's bytes, so a walk stays aligned to frames.
#include "sample/base/Entity.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace SL {

// Channel indices in visiting order within each frame.
using CChannelSelection = std::vector<std::int32_t>;

// K = bytes of one stored sample: 1, 2, 3, 4 or 8.
template <int K> class ISampleIncrementer : public CObject {
public:
    // A copy that continues from the same point of the step sequence, owned by the caller.
    ISampleIncrementer* Clone() const override = 0;
    // Bytes from the first byte of a frame to the first sample to visit; asked once per cursor.
    virtual std::int32_t FirstOffset() const = 0;
    // Bytes from the current sample to the next one to visit; moves on to the following step.
    virtual std::int32_t NextStep() = 0;
};

template <int K> class CLinearSampleIncrementer final : public ISampleIncrementer<K> {
public:
    CLinearSampleIncrementer* Clone() const override { return new CLinearSampleIncrementer(*this); }
    std::int32_t FirstOffset() const override { return 0; }
    std::int32_t NextStep() override { return K; }
};

// Visits the selected channels of every frame in the listed order; a channel may repeat, so a
// step may be zero or negative.
template <int K> class CSampleIncrementer final : public ISampleIncrementer<K> {
public:
    // Throws std::invalid_argument for an empty selection or an index outside [0, channelCount).
    CSampleIncrementer(std::int32_t channelCount, const CChannelSelection& selection) {
        if (selection.empty())
            throw std::invalid_argument("empty channel selection");
        for (const std::int32_t index : selection) {
            if (index < 0 || index >= channelCount)
                throw std::invalid_argument("channel index outside the frame");
        }
        m_firstOffset = selection.front() * K;
        for (std::size_t i = 1; i < selection.size(); ++i)
            m_steps.push_back((selection[i] - selection[i - 1]) * K);
        // From the last selected sample of a frame to the first selected sample of the next one.
        m_steps.push_back((channelCount - selection.back() + selection.front()) * K);
    }

    CSampleIncrementer* Clone() const override { return new CSampleIncrementer(*this); }
    std::int32_t FirstOffset() const override { return m_firstOffset; }
    std::int32_t NextStep() override {
        const std::int32_t step = m_steps[m_next];
        if (++m_next == m_steps.size())
            m_next = 0;
        return step;
    }

    const std::vector<std::int32_t>& Steps() const { return m_steps; }

private:
    std::int32_t m_firstOffset = 0;
    std::vector<std::int32_t> m_steps;
    std::size_t m_next = 0;
};

} // namespace SL
