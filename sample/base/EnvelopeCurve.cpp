/*
 * Turns a sorted point set into a function of x and walks it frame by frame. Bisect counts the
 * points at or before x, and FindSegment turns that count into the (lo, hi) pair that an
 * interpolator evaluates. The interpolator built by MakeEnvelopeInterpolator keeps pointers to the
 * first and last points so it can tell the two end segments apart. A cursor copies the points into
 * its own vector and builds its curve over that copy; after that it keeps lo and hi current by
 * stepping pointers instead of searching again. Curves and interpolators hold raw pointers, so
 * they must be rebuilt whenever the vector they point into is reassigned or moved.
 */
#include "sample/base/EnvelopeCurve.h"

#include <cmath>

namespace SL {

namespace {

// The bisection shared by UpperIndex and LowerIndex; `inclusive` moves past points equal to x.
int Bisect(const std::vector<CEnvelopePoint>& points, double x, bool inclusive) {
    const int n = static_cast<int>(points.size());
    // With no points, zero points lie at or before x.
    if (n == 0)
        return 0;
    int lo = 0;
    int hi = n;
    int mid = n / 2;
    // The answer stays in [lo, hi]. When a one-wide range would not shrink, lo jumps to hi so the
    // loop ends. Example with x 0, 10, 20 and x = 10, inclusive: mid 1 is not above, so lo = 1;
    // mid 2 is above, so hi = 2; mid is 1 again, d = 1, so lo = hi = 2. The result 2 counts the
    // points at or before 10.
    do {
        // The inclusive form tests x < p.x, so points equal to x are counted; the exclusive form
        // counts only points strictly before x.
        const bool below = inclusive ? x < points[mid].x : x <= points[mid].x;
        if (below) {
            hi = mid;
        } else {
            const int d = hi - lo;
            lo = mid;
            if (d == 1)
                lo = hi;
        }
        mid = (lo + hi) / 2;
    } while (lo != hi);
    return mid;
}

// Common end rule of the three curves: before the first point its value, from the last point on
// the last point's value.
class CInterpolatorBase {
public:
    // Holds pointers, not copies, so the interpolator is usable only while the point storage it
    // was built over stays in place.
    CInterpolatorBase(const CEnvelopePoint& first, const CEnvelopePoint& last)
        : m_first(&first), m_last(&last) {}

protected:
    const CEnvelopePoint* m_first;
    const CEnvelopePoint* m_last;
};

class CLinearInterpolator : CInterpolatorBase {
public:
    using CInterpolatorBase::CInterpolatorBase;
    double operator()(double x, const CEnvelopeSegment& s) const {
        // FindSegment produces (first, first) and (last, last) outside the points, and these hold
        // the end value flat instead of extrapolating. With a single point, both tests see the
        // same point.
        if (s.hi == m_first)
            return m_first->y;
        if (s.lo == m_last)
            return m_last->y;
        return InterpolateLinear(s.lo->x, s.lo->y, s.hi->x, s.hi->y, x);
    }
};

class CLogarithmicInterpolator : CInterpolatorBase {
public:
    CLogarithmicInterpolator(const CEnvelopePoint& first, const CEnvelopePoint& last)
        : CInterpolatorBase(first, last), m_parameters(1.52587890625e-05) {}
    double operator()(double x, const CEnvelopeSegment& s) const {
        if (s.hi == m_first)
            return EndValue(m_first->y);
        if (s.lo == m_last)
            return EndValue(m_last->y);
        // When both ends are at or below the floor, the result is 0 outright instead of an
        // interpolation between log values.
        const double floor = m_parameters.Floor();
        if (s.lo->y <= floor && s.hi->y <= floor)
            return 0.0;
        // Linear interpolation of the ToLog values, weighted by distance, then mapped back by
        // FromLog. For lo at x 0, hi at x 10 and x = 2.5, r is 0.75 ToLog(lo.y) + 0.25
        // ToLog(hi.y).
        const double r =
            ((x - s.lo->x) * m_parameters.ToLog(s.hi->y) + (s.hi->x - x) * m_parameters.ToLog(s.lo->y)) /
            (s.hi->x - s.lo->x);
        return m_parameters.FromLog(r);
    }

private:
    // End values take the same ToLog/FromLog round trip as interior values rather than the raw y.
    double EndValue(double y) const { return m_parameters.FromLog(m_parameters.ToLog(y)); }

    CCurveParameters m_parameters;
};

class CSplineInterpolator : CInterpolatorBase {
public:
    CSplineInterpolator(const CEnvelopePoint& first, const CEnvelopePoint& last)
        : CInterpolatorBase(first, last), m_spline(&first, static_cast<int>(&last - &first) + 1) {}
    double operator()(double x, const CEnvelopeSegment& s) const {
        if (s.hi == m_first)
            return m_first->y;
        if (s.lo == m_last)
            return m_last->y;
        // The segment index is lo's offset from the first point, and t is measured from lo.x.
        return m_spline.Evaluate(static_cast<int>(s.lo - m_first), x - s.lo->x);
    }

private:
    CCubicSpline m_spline;
};

} // namespace

int CEnvelopePointFinder::UpperIndex(double x) const {
    return Bisect(m_points, x, true);
}

int CEnvelopePointFinder::LowerIndex(double x) const {
    if (m_points.empty())
        return -1;
    // The exclusive Bisect counts the points strictly before x; one less is the index of the last
    // of them.
    return Bisect(m_points, x, false) - 1;
}

int CEnvelopePointFinder::NearestIndex(double x) const {
    const int n = static_cast<int>(m_points.size());
    if (n == 0)
        return -1;
    int i = 0;
    // Steps right while the next point is strictly closer. On ascending x the distance falls and
    // then rises, so the first stop is the nearest point, and a tie stops at the earlier one.
    while (i + 1 < n && std::fabs(x - m_points[i + 1].x) < std::fabs(x - m_points[i].x))
        ++i;
    return i;
}

CCubicSpline::CCubicSpline(const CEnvelopePoint* first, int count)
    : m_first(first), m_count(count), m_sigma(static_cast<std::size_t>(count > 0 ? count : 0), 0.0) {
    const int n = count;
    if (n <= 2)
        return;
    auto x = [first](int i) { return first[i].x; };
    auto y = [first](int i) { return first[i].y; };
    // h holds the segment widths and s the slopes; x must be strictly ascending, since a zero
    // width divides by zero. d and r are the diagonal and right side of the interior system h[i-1]
    // sigma[i-1] + 2 (h[i-1] + h[i]) sigma[i] + h[i] sigma[i+1] = s[i] - s[i-1].
    std::vector<double> h(n - 1), s(n - 1), d(n), r(n);
    for (int i = 0; i <= n - 2; ++i) {
        h[i] = x(i + 1) - x(i);
        s[i] = (y(i + 1) - y(i)) / h[i];
    }
    d[1] = 2.0 * (x(2) - x(0));
    r[1] = s[1] - s[0] - h[0] * m_sigma[0];
    // Forward elimination: each row removes its sub-diagonal term using the row above, which
    // updates the next diagonal and right side.
    for (int i = 1; i <= n - 3; ++i) {
        const double w = h[i] / d[i];
        r[i + 1] = (s[i + 1] - s[i]) - w * r[i];
        d[i + 1] = 2.0 * (x(i + 2) - x(i)) - w * h[i];
    }
    r[n - 2] -= h[n - 2] * m_sigma[n - 1];
    // Back substitution from the last interior point. Example: x 0, 1, 2 and y 0, 1, 0 give d[1] =
    // 4 and r[1] = -2, so sigma[1] = -0.5.
    for (int k = n - 2; k >= 1; --k)
        m_sigma[k] = (r[k] - h[k] * m_sigma[k + 1]) / d[k];
}

double CCubicSpline::Evaluate(int a, double t) const {
    const CEnvelopePoint* p = m_first;
    if (m_count <= 0)
        return 0.0;
    if (m_count == 1)
        return p[0].y;
    if (m_count == 2)
        return InterpolateLinear(p[0].x, p[0].y, p[1].x, p[1].y, p[a].x + t);
    // Past the last point the last segment's cubic continues: t grows by that segment's width and
    // a moves back by one.
    if (a == m_count - 1) {
        t += p[a].x - p[a - 1].x;
        --a;
    }
    const double h = p[a + 1].x - p[a].x;
    const double sa = m_sigma[a];
    const double sb = m_sigma[a + 1];
    const double b = (p[a + 1].y - p[a].y) / h - h * (2.0 * sa + sb);
    // The cubic y + b t + 3 sa t^2 + (sb - sa) t^3 / h in Horner form. With the example above, a =
    // 0 gives b = 1.5; t = 0.5 gives 0.6875 and t = 1 gives 1.
    return p[a].y + t * (b + t * (3.0 * sa + t * (sb - sa) / h));
}

CEnvelopeInterpolator MakeEnvelopeInterpolator(const IEnvelope::CCurveType& curveType,
                                               const CEnvelopePoint& first, const CEnvelopePoint& last) {
    // Any code other than logarithmic or spline falls back to linear.
    switch (curveType.Value()) {
    case IEnvelope::CCurveType::kLogarithmic:
        return CLogarithmicInterpolator(first, last);
    case IEnvelope::CCurveType::kSpline:
        return CSplineInterpolator(first, last);
    default:
        return CLinearInterpolator(first, last);
    }
}

double InterpolateLinear(double x0, double y0, double x1, double y1, double x) {
    return ((x - x0) * y1 + (x1 - x) * y0) / (x1 - x0);
}

const CEnvelopePoint& CEnvelopeCurve::NullPoint() {
    static const CEnvelopePoint null{};
    return null;
}

// Both ends sit on the shared null point, so First and Last never dangle. m_points stays null,
// which FindSegment and the cursor read as not attached.
CEnvelopeCurve::CEnvelopeCurve() : m_first(&NullPoint()), m_last(&NullPoint()) {}

CEnvelopeCurve::CEnvelopeCurve(const CEnvelope& envelope)
    : CEnvelopeCurve(envelope.Points(), envelope.CurveType()) {}

CEnvelopeCurve::CEnvelopeCurve(const std::vector<CEnvelopePoint>& points,
                               const IEnvelope::CCurveType& curveType)
    : m_points(&points), m_first(points.empty() ? &NullPoint() : &points.front()),
      m_last(points.empty() ? &NullPoint() : &points.back()),
      m_interpolator(MakeEnvelopeInterpolator(curveType, *m_first, *m_last)) {}

CEnvelopeSegment CEnvelopeCurve::FindSegment(double x) const {
    // In both of these cases m_first is the null point.
    if (!m_points || m_points->empty())
        return {m_first, m_first};
    const int n = static_cast<int>(m_points->size());
    const int upper = CEnvelopePointFinder(*m_points).UpperIndex(x);
    // Example with x 0, 10, 20: x = -1 counts 0 points and gives (first, first); x = 5 gives (0,
    // 10); x = 10 gives (10, 20); x = 20 counts 3 points and gives (last, last).
    if (upper == 0)
        return {m_first, m_first};
    if (upper >= n)
        return {m_last, m_last};
    const CEnvelopePoint* data = m_points->data();
    return {data + upper - 1, data + upper};
}

CEnvelopeCursor::CEnvelopeCursor(const CEnvelope& envelope)
    : m_points(envelope.begin(), envelope.end()), m_curveType(envelope.CurveType()),
      m_curve(m_points, m_curveType) {
    Rewind();
}

CEnvelopeCursor::CEnvelopeCursor(const CEnvelope& envelope, double position) : CEnvelopeCursor(envelope) {
    Seek(position);
}

CEnvelopeCursor::CEnvelopeCursor(const CEnvelopeCursor& other)
    : m_points(other.m_points), m_curveType(other.m_curveType), m_position(other.m_position) {
    if (!other.m_curve.Points())
        return; // not attached
    // The curve must point into this cursor's own copy, not into other's points.
    m_curve = CEnvelopeCurve(m_points, m_curveType);
    // The segment as the same indices into the copied points; the null point stays the null point.
    auto translate = [&](const CEnvelopePoint* p) -> const CEnvelopePoint* {
        if (!p || p == &CEnvelopeCurve::NullPoint())
            return p;
        return m_points.data() + (p - other.m_points.data());
    };
    m_low = translate(other.m_low);
    m_high = translate(other.m_high);
}

CEnvelopeCursor& CEnvelopeCursor::operator=(const CEnvelopeCursor& other) {
    if (this != &other) {
        // Swapping vectors keeps their buffers, so the copy's segment stays valid here.
        CEnvelopeCursor copy(other);
        const bool attached = copy.m_curve.Points() != nullptr;
        m_points.swap(copy.m_points);
        m_curveType = copy.m_curveType;
        // The curve is rebuilt after the swap so that its first and last point into the buffer
        // this cursor now owns; the old buffer leaves with the copy.
        m_curve = attached ? CEnvelopeCurve(m_points, m_curveType) : CEnvelopeCurve();
        m_position = copy.m_position;
        m_low = copy.m_low;
        m_high = copy.m_high;
    }
    return *this;
}

void CEnvelopeCursor::Reset(const CEnvelope& envelope) {
    // assign reuses the existing capacity. The curve is rebuilt because the first and last
    // addresses and the spline may change.
    m_points.assign(envelope.begin(), envelope.end());
    m_curveType = envelope.CurveType();
    m_curve = CEnvelopeCurve(m_points, m_curveType);
    Rewind();
}

void CEnvelopeCursor::Seek(double position) {
    // Fractional positions are kept. The segment comes from a fresh bisection, so Seek works for
    // any jump in either direction.
    m_position = position;
    const CEnvelopeSegment segment = m_curve.FindSegment(position);
    m_low = segment.lo;
    m_high = segment.hi;
}

// Mirror of Increment. Example with x 0, 10, 20, segment (10, 20) and position 10: a step to 9
// gives (0, 10). From 0, a step to -1 moves high onto the first point, giving (first, first);
// after that, further steps only move the position.
void CEnvelopeCursor::Decrement() {
    m_position -= 1.0;
    const CEnvelopePoint* first = &m_curve.First();
    // If the cursor is already before the first point, or not attached, only the position changes.
    if (m_high == first || !m_low)
        return;
    while (m_position < m_low->x) {
        m_high = m_low;
        // low stays on the first point once it is there, so the loop ends through the high ==
        // first test.
        if (m_low != first)
            --m_low;
        if (m_high == first)
            return;
    }
}

void CEnvelopeCursor::Rewind() {
    // Without points, First is the null point, so the position becomes 0.0. The segment (first,
    // first) yields the first point's value until the first Increment.
    m_position = m_curve.First().x;
    m_low = m_high = &m_curve.First();
}

} // namespace SL
