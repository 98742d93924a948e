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
        : m_inner(std::move(inner)), m_hasEnvelope(!envelope.empty()), m_cursor(envelope) {}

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
        m_gain = m_hasEnvelope ? m_cursor.Value() : 1.0;
        return m_inner->Value() * m_gain;
    }

    void Seek(int frame) {
        if (m_hasEnvelope)
            m_cursor.Seek(frame);
        m_inner->Seek(frame);
    }
    int Position() const { return m_inner->Position(); }
    int Offset(int frames) const { return m_inner->Offset(frames); }

    // The gain of the last Value.
    double Gain() const { return m_gain; }
    // The gain at the cursor, without storing it.
    double EnvelopeGain() const { return m_hasEnvelope ? m_cursor.Value() : 1.0; }
    bool HasEnvelope() const { return m_hasEnvelope; }

private:
    std::shared_ptr<TInner> m_inner;
    bool m_hasEnvelope;
    CEnvelopeCursor m_cursor;
    double m_gain = 1.0;
};

} // namespace SL
