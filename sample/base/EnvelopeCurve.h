#pragma once
// An envelope's point set as a function y = f(x): the segment around x is found by bisection and
// evaluated as straight lines ("LIN"), straight lines in ln y ("LOG", floor 2^-16) or a natural cubic
// spline through all points ("SPL"). Building a curve allocates; evaluating it and stepping a cursor
// allocate nothing, take no lock and throw nothing. The envelope's points must not change while a
// curve over them exists; a cursor walks a copy of them.
#include "sample/base/CurveParameters.h"
#include "sample/base/Envelope.h"

#include <functional>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace SL {

// A segment of the point set: (first, first) before the first point, (last, last) at or after the
// last, else lo.x <= x < hi.x.
struct CEnvelopeSegment {
    const CEnvelopePoint* lo = nullptr;
    const CEnvelopePoint* hi = nullptr;
};

using CEnvelopeInterpolator = std::function<double(double x, const CEnvelopeSegment& segment)>;

// Index searches over points in ascending x.
class CEnvelopePointFinder {
public:
    explicit CEnvelopePointFinder(const CEnvelope& envelope) : m_points(envelope.Points()) {}
    explicit CEnvelopePointFinder(const std::vector<CEnvelopePoint>& points) : m_points(points) {}

    // The number of points with x' <= x.
    int UpperIndex(double x) const;
    // The index of the last point with x' < x; -1 when there is none.
    int LowerIndex(double x) const;
    // The index of the point nearest to x (ties keep the earlier point); -1 without points.
    int NearestIndex(double x) const;

private:
    const std::vector<CEnvelopePoint>& m_points;
};

// Natural cubic spline through n points; sigma holds the second derivatives divided by 6.
class CCubicSpline {
public:
    CCubicSpline(const CEnvelopePoint* first, int count);

    // The spline at x[a] + t; a = n - 1 extends the last segment.
    double Evaluate(int a, double t) const;
    const std::vector<double>& Sigma() const { return m_sigma; }

private:
    const CEnvelopePoint* m_first;
    int m_count;
    std::vector<double> m_sigma;
};

// The interpolator for a curve type over the points first .. last (the spline is solved here).
CEnvelopeInterpolator MakeEnvelopeInterpolator(const IEnvelope::CCurveType& curveType,
                                               const CEnvelopePoint& first, const CEnvelopePoint& last);

// ((x - x0) y1 + (x1 - x) y0) / (x1 - x0)
double InterpolateLinear(double x0, double y0, double x1, double y1, double x);

class CEnvelopeCurve {
public:
    // Not attached: First and Last on the null point, no interpolator.
    CEnvelopeCurve();
    explicit CEnvelopeCurve(const CEnvelope& envelope);
    CEnvelopeCurve(const std::vector<CEnvelopePoint>& points, const IEnvelope::CCurveType& curveType);

    CEnvelopeSegment FindSegment(double x) const;
    double ValueAt(double x) const { return Interpolate(x, FindSegment(x)); }
    double Interpolate(double x, const CEnvelopeSegment& segment) const { return m_interpolator(x, segment); }

    const CEnvelopePoint& First() const { return *m_first; }
    const CEnvelopePoint& Last() const { return *m_last; }
    const CEnvelopeInterpolator& Interpolator() const { return m_interpolator; }
    const std::vector<CEnvelopePoint>* Points() const { return m_points; }

    // x 0, y 0, not selected: what an envelope without points evaluates to.
    static const CEnvelopePoint& NullPoint();

private:
    const std::vector<CEnvelopePoint>* m_points = nullptr;
    const CEnvelopePoint* m_first;
    const CEnvelopePoint* m_last;
    CEnvelopeInterpolator m_interpolator;
};

// Walks an envelope frame by frame, keeping the segment around its position. The cursor walks its
// own copy of the envelope's points, so the envelope may change or go while the cursor lives.
class CEnvelopeCursor {
public:
    CEnvelopeCursor() = default;
    // At the first point's x (0.0 without points), segment (first, first).
    explicit CEnvelopeCursor(const CEnvelope& envelope);
    CEnvelopeCursor(const CEnvelope& envelope, double position);
    CEnvelopeCursor(const CEnvelopeCursor& other);
    CEnvelopeCursor& operator=(const CEnvelopeCursor& other);

    // Walks another envelope from its start, reusing the point storage: no allocation while the
    // envelope has no more points than the cursor held or reserved before.
    void Reset(const CEnvelope& envelope);
    void Reserve(std::size_t points) { m_points.reserve(points); }

    void Seek(double position);
    // One frame forward, moving the segment on when the position reaches the next point.
    void Increment() {
        m_position += 1.0;
        const CEnvelopePoint* last = &m_curve.Last();
        if (m_low == last || !m_high)
            return;
        while (m_position >= m_high->x) {
            m_low = m_high;
            if (m_high != last)
                ++m_high;
            if (m_low == last)
                return;
        }
    }
    void Decrement();
    void Rewind();

    // How many frames, from this one on, are read in the current segment before an Increment
    // moves it on (at least limit when it never moves again).
    std::int64_t FramesInSegment(std::int64_t limit) const {
        if (!m_high || m_low == &m_curve.Last())
            return limit;
        const double frames = std::ceil(m_high->x - m_position);
        return frames >= static_cast<double>(limit) ? limit : std::max<std::int64_t>(0, static_cast<std::int64_t>(frames));
    }
    // count Increments, the first count - 1 of them inside the segment (see FramesInSegment).
    void Advance(int count) {
        m_position += static_cast<double>(count - 1);
        Increment();
    }

    double Position() const { return m_position; }
    CEnvelopeSegment Segment() const { return {m_low, m_high}; }
    // The envelope's value at the cursor.
    double Value() const { return m_curve.Interpolate(m_position, {m_low, m_high}); }
    const CEnvelopeCurve& Curve() const { return m_curve; }

private:
    std::vector<CEnvelopePoint> m_points;
    IEnvelope::CCurveType m_curveType;
    CEnvelopeCurve m_curve;
    double m_position = 0.0;
    const CEnvelopePoint* m_low = nullptr;
    const CEnvelopePoint* m_high = nullptr;
};

} // namespace SL
