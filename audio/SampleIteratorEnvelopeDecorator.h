#pragma once
// Multiplies the samples of an inner input iterator by an envelope's gain at the current frame,
// stepping an envelope cursor along with the samples. Stepping never allocates or locks.
#include "sample/base/EnvelopeCurve.h"
#include "sample/base/SampleAttribute.h"

#include <memory>

namespace SL {

template <int N, class TInner> class CSampleIteratorEnvelopeDecorator {
public:
    CSampleIteratorEnvelopeDecorator(std::shared_ptr<TInner> inner, const CEnvelope& envelope)
        : m_inner(std::move(inner)), m_hasEnvelope(!envelope.empty()), m_cursor(envelope),
          m_linear(envelope.CurveType().Value() == IEnvelope::CCurveType::kLinear) {}

    // Starts over on another envelope, over the same inner iterator; no allocation while the
    // cursor has room for the envelope's points.
    void Reset(const CEnvelope& envelope) {
        m_hasEnvelope = !envelope.empty();
        m_cursor.Reset(envelope);
        m_linear = envelope.CurveType().Value() == IEnvelope::CCurveType::kLinear;
        m_segment = CEnvelopeSegment();
        m_flat = true;
        m_flatGain = 1.0;
        m_inverseWidth = 0.0;
        m_gain = 1.0;
    }
    void ReserveEnvelope(std::size_t points) { m_cursor.Reserve(points); }
    TInner& Inner() { return *m_inner; }

    bool IsValid() const { return m_inner->IsValid(); }
    void Next() {
        if (m_hasEnvelope)
            m_cursor.Increment();
        m_inner->Next();
    }
    const CSampleAttribute& Attribute() const { return m_inner->Attribute(); }
    bool IsGood() const { return true; }
    int TranslateIndex(int index) const { return m_inner->TranslateIndex(index); }
    double Value() {
        m_gain = m_hasEnvelope ? CursorGain() : 1.0;
        return m_inner->Value() * m_gain;
    }

    void Seek(int frame) {
        if (m_hasEnvelope)
            m_cursor.Seek(frame);
        m_inner->Seek(frame);
    }
    int Position() const { return m_inner->Position(); }
    int Offset(int frames) const { return m_inner->Offset(frames); }

    // Reads up to limit values as Value and Next would (the same arithmetic), into values;
    // returns how many (0 where the next frame needs the general path).
    int ReadRun(double* values, int limit) {
        int run = m_inner->ContiguousRun(limit);
        if (run <= 0)
            return 0;
        const double* data = m_inner->RunData();
        if (!m_hasEnvelope) {
            for (int k = 0; k < run; ++k)
                values[k] = data[k] * 1.0;
            m_gain = 1.0;
        } else {
            if (!m_linear)
                return 0;
            run = static_cast<int>(m_cursor.FramesInSegment(run));
            if (run <= 0)
                return 0;
            const double first = CursorGain(); // brings the segment's constants up to date
            if (m_flat) {
                for (int k = 0; k < run; ++k)
                    values[k] = data[k] * first;
                m_gain = first;
            } else {
                const double x0 = m_cursor.Position();
                const double loX = m_segment.lo->x, loY = m_segment.lo->y;
                const double hiX = m_segment.hi->x, hiY = m_segment.hi->y;
                double gain = first;
                for (int k = 0; k < run; ++k) {
                    const double x = x0 + k;
                    gain = ((x - loX) * hiY + (hiX - x) * loY) * m_inverseWidth;
                    values[k] = data[k] * gain;
                }
                m_gain = gain;
            }
            m_cursor.Advance(run);
        }
        m_inner->AdvanceRun(run);
        return run;
    }

    // The gain of the last Value.
    double Gain() const { return m_gain; }
    // The gain at the cursor, without storing it.
    double EnvelopeGain() const { return m_hasEnvelope ? m_cursor.Value() : 1.0; }
    bool HasEnvelope() const { return m_hasEnvelope; }

private:
    // The cursor's value; straight lines are evaluated here, with the segment's constants kept
    // until the cursor moves to another segment.
    double CursorGain() {
        if (!m_linear)
            return m_cursor.Value();
        const CEnvelopeSegment segment = m_cursor.Segment();
        if (segment.lo != m_segment.lo || segment.hi != m_segment.hi) {
            m_segment = segment;
            const CEnvelopeCurve& curve = m_cursor.Curve();
            m_flat = segment.hi == &curve.First() || segment.lo == &curve.Last() || segment.lo->y == segment.hi->y;
            m_flatGain = segment.hi == &curve.First() ? segment.hi->y : segment.lo->y;
            m_inverseWidth = m_flat ? 0.0 : 1.0 / (segment.hi->x - segment.lo->x);
        }
        if (m_flat)
            return m_flatGain;
        const double x = m_cursor.Position();
        return ((x - m_segment.lo->x) * m_segment.hi->y + (m_segment.hi->x - x) * m_segment.lo->y) * m_inverseWidth;
    }

    std::shared_ptr<TInner> m_inner;
    bool m_hasEnvelope;
    CEnvelopeCursor m_cursor;
    bool m_linear;
    CEnvelopeSegment m_segment;
    bool m_flat = true;
    double m_flatGain = 1.0;
    double m_inverseWidth = 0.0;
    double m_gain = 1.0;
};

} // namespace SL
