#pragma once
// An envelope: points (frame position x, value y) in ascending x, at most one per x, joined by a
// curve of one kind (linear, logarithmic or natural cubic spline), with the wave format it describes.
// Copies between envelopes follow an entity selector.
#include "foundation/Enumeration.h"
#include "sample/base/Entity.h"
#include "sample/base/Nullable.h"
#include "sample/base/WaveFormat.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace SL {

class CEntityCollection;

struct CEnvelopePoint {
    double x = 0.0;
    double y = 0.0;
    bool selected = false;

    // Equal positions and values; the selection mark takes no part.
    friend bool operator==(const CEnvelopePoint& a, const CEnvelopePoint& b) {
        return a.x == b.x && a.y == b.y;
    }

    struct FLessX {
        bool operator()(const CEnvelopePoint& a, const CEnvelopePoint& b) const { return a.x < b.x; }
    };
};

// A vector kept sorted by Less in which no two elements are equivalent; of equivalent values the
// first inserted stays.
template <class T, class Less> class CVectorSet : public std::vector<T> {
public:
    using Base = std::vector<T>;
    using typename Base::iterator;

    std::pair<iterator, bool> insert(const T& value) {
        Less less;
        auto at = std::lower_bound(Base::begin(), Base::end(), value, less);
        if (at == Base::end() || less(value, *at))
            return {Base::insert(at, value), true};
        return {at, false};
    }
    template <class It> void insert(It first, It last) {
        for (; first != last; ++first)
            insert(*first);
    }
};

using CEnvelopePoints = CVectorSet<CEnvelopePoint, CEnvelopePoint::FLessX>;

// Envelope change bits besides the common ones.
enum EEnvelopeChange : std::int32_t {
    kChangePoint = 0x10,
    kChangeSelection = 0x20,
};

// The common change text followed by "(Point)" and "(Selection)".
std::string EnvelopeChangesToString(std::int32_t mask);

class IEnvelope : public IEntity, public ILocatable2D, public GT::INullable {
public:
    // The curve between two points: "LIN", "LOG" or "SPL".
    class CCurveType : public GT::CEnumeration<CCurveType> {
    public:
        enum EId : int { kLinear = 0, kLogarithmic = 1, kSpline = 2 };

        CCurveType() = default;
        CCurveType(EId id) : GT::CEnumeration<CCurveType>(static_cast<int>(id)) {}
        explicit CCurveType(int code) : GT::CEnumeration<CCurveType>(code) {}
        explicit CCurveType(const std::string& name) : GT::CEnumeration<CCurveType>(name) {}

        static const GT::CStringTable& NameTable();
    };

    IEnvelope* Clone() const override = 0;

    // Copies entity attributes, wave format and curve type together when the change set asks for
    // envelope attributes other than points and selection.
    virtual void Assign(const IEnvelope* source, const CEntityCollection& changeSet);
    virtual CWaveFormat WaveFormat() const = 0;
    virtual void SetCurveType(CCurveType curveType) = 0;
    virtual CCurveType CurveType() const = 0;
    virtual void SetWaveFormat(CWaveFormat format) = 0;
};

// The envelope's own attributes.
class AEnvelope {
public:
    CWaveFormat waveFormat;
    IEnvelope::CCurveType curveType;

    bool IsEqual(const AEnvelope& other) const {
        return this == &other || (waveFormat == other.waveFormat && curveType == other.curveType);
    }
    void swap(AEnvelope& other) noexcept {
        std::swap(waveFormat, other.waveFormat);
        std::swap(curveType, other.curveType);
    }
};

class CEnvelope : public CEnvelopePoints, public CEntityMixin<IEnvelope> {
public:
    // No points; default attributes with the given wave format; then the domain normalises it.
    explicit CEnvelope(CWaveFormat format = CWaveFormat());
    // Copies of both records, with or without the points; no normalisation.
    CEnvelope(const CEnvelope& other, bool copyPoints);
    CEnvelope(const CEnvelope& other) : CEnvelope(other, true) {}
    CEnvelope& operator=(const CEnvelope& other);
    void swap(CEnvelope& other) noexcept;

    CEnvelope* Clone() const override { return new CEnvelope(*this, true); }
    bool IsEqual(const CObject* other) const override;
    void Normalize() override;
    bool IsValid() const override;

    void Assign(const IEnvelope* source, const CEntityCollection& changeSet) override;
    CWaveFormat WaveFormat() const override { return m_envelope->waveFormat; }
    void SetCurveType(CCurveType curveType) override { m_envelope->curveType = curveType; }
    CCurveType CurveType() const override { return m_envelope->curveType; }
    void SetWaveFormat(CWaveFormat format) override { m_envelope->waveFormat = format; }

    // The range is the points' span; setting it does nothing.
    void SetRange(const CLocation&) override {}
    // (x of the first point, x of the last point), each truncated toward zero and clamped to 32 bits.
    CLocation Range() const override;
    bool IsNull() const override { return false; }

    const CEnvelopePoints& Points() const { return *this; }
    CEnvelopePoints& Points() { return *this; }

private:
    std::shared_ptr<AEnvelope> m_envelope;
};

} // namespace SL
