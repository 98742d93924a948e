/*
 * Builds new envelopes from the one the editor points to, and in SnapToFrames edits that one in
 * place. A copy starts either from CloneSource, a full copy that the operation then changes or
 * clears, or from EmptyCopyOf, which keeps the attributes but no points. Points are added through
 * the set's insert, so they stay sorted and unique in x. SnapToFrames checks every move before
 * making any, so it moves either all the listed points or none.
 */
#include "sample/base/EnvelopeEditor.h"

#include "sample/base/EntityCollection.h"
#include "sample/base/EnvelopeCurve.h"
#include "sample/base/FrameMath.h"

#include <algorithm>
#include <cmath>

namespace SL {

namespace {

// A new envelope with every attribute of the source but its points and selection.
std::shared_ptr<CEnvelope> EmptyCopyOf(const CEnvelope& source) {
    // The change set names one envelope entity with every change bit except points and selection.
    // Assign therefore brings over entity attributes, wave format and curve type, but no points.
    auto copy = std::make_shared<CEnvelope>(source.WaveFormat());
    CEntityCollection attributes;
    attributes.Append(kKindEnvelope, 0, 0);
    attributes.SetFlags(~(kChangePoint | kChangeSelection));
    copy->Assign(&source, attributes);
    return copy;
}

} // namespace

std::shared_ptr<CEnvelope> CEnvelopeEditor::CloneSource() const {
    // Clone copies the points as well, and the shared pointer takes ownership of the new object.
    return std::shared_ptr<CEnvelope>(m_envelope->Clone());
}

std::shared_ptr<CEnvelope> CEnvelopeEditor::CopyPoints(bool flag) const {
    auto copy = EmptyCopyOf(*m_envelope);
    // Points are visited in x order and keep their own selection marks in the copy.
    for (const CEnvelopePoint& point : m_envelope->Points())
        if (point.selected == flag)
            copy->Points().insert(point);
    return copy;
}

std::shared_ptr<CEnvelope> CEnvelopeEditor::CopyPoints(const std::vector<int>& indices) const {
    auto copy = EmptyCopyOf(*m_envelope);
    const int count = static_cast<int>(m_envelope->size());
    // The order of the list does not matter, and a repeated index adds one point, since insert
    // sorts and drops equal x.
    for (int index : indices)
        if (index >= 0 && index < count)
            copy->Points().insert((*m_envelope)[static_cast<std::size_t>(index)]);
    return copy;
}

std::shared_ptr<CEnvelope> CEnvelopeEditor::RescaleX(double start, double end) const {
    // Returns nullptr, not an envelope, when the target span is empty.
    if (start == end)
        return nullptr;
    auto copy = CloneSource();
    // With one point or none, the envelope is returned as copied.
    if (copy->size() > 1) {
        const CLocation range = copy->Range();
        if (range.begin == range.end)
            return copy;
        // Range truncates the first and last x, so scaling is measured from whole-frame ends.
        // Example: x 0, 10, 20 mapped onto [100, 200] gives factor 5, so x 10 becomes 150.
        const double a = range.begin;
        const double factor = (end - start) / (static_cast<double>(range.end) - a);
        for (CEnvelopePoint& point : copy->Points())
            point.x = start + (point.x - a) * factor;
    }
    return copy;
}

std::shared_ptr<CEnvelope> CEnvelopeEditor::RescaleY(double low, double high) const {
    if (low == high)
        return nullptr;
    auto copy = CloneSource();
    if (copy->empty())
        return copy;
    // y is not ordered, so finding the minimum and maximum needs a full scan.
    const auto [minIt, maxIt] =
        std::minmax_element(copy->begin(), copy->end(),
                            [](const CEnvelopePoint& a, const CEnvelopePoint& b) { return a.y < b.y; });
    const double minY = minIt->y;
    const double maxY = maxIt->y;
    if (minY == maxY)
        return copy;
    // Example: y from 2 to 6 mapped onto [0, 1] gives factor 0.25, so y 4 becomes 0.5.
    const double factor = (high - low) / (maxY - minY);
    for (CEnvelopePoint& point : copy->Points())
        point.y = low + (point.y - minY) * factor;
    return copy;
}

std::shared_ptr<CEnvelope> CEnvelopeEditor::Crop(double start, double end, bool withEnds) const {
    auto copy = CloneSource();
    // Clearing a full clone keeps every attribute but the points.
    copy->clear();
    if (start > end)
        return copy;
    // The curve reads the source's points, which the code below only reads.
    const CEnvelopeCurve curve(*m_envelope);
    // The start point goes in first, so a source point with x = start is dropped by insert in its
    // favour. With start = end, only one end point remains.
    if (withEnds)
        copy->Points().insert(CEnvelopePoint{start, curve.ValueAt(start), false});
    const auto& points = m_envelope->Points();
    auto lowerX = [](const CEnvelopePoint& p, double x) { return p.x < x; };
    // Both bounds find the first point with x >= the value, which gives the half-open range
    // [start, end).
    const auto last = std::lower_bound(points.begin(), points.end(), end, lowerX);
    for (auto it = std::lower_bound(points.begin(), points.end(), start, lowerX); it < last; ++it)
        copy->Points().insert(*it);
    if (withEnds)
        copy->Points().insert(CEnvelopePoint{end, curve.ValueAt(end), false});
    return copy;
}

bool CEnvelopeEditor::SnapToFrames(const std::vector<int>& indices) {
    auto& points = m_envelope->Points();
    const int count = static_cast<int>(points.size());
    std::vector<int> listed;
    for (int index : indices)
        if (index >= 0 && index < count)
            listed.push_back(index);
    // With no valid index there is nothing to move, and that counts as success.
    if (listed.empty())
        return true;
    // Sorted and made unique so that isListed can bisect and each point moves once.
    std::sort(listed.begin(), listed.end());
    listed.erase(std::unique(listed.begin(), listed.end()), listed.end());

    auto isListed = [&](int i) { return std::binary_search(listed.begin(), listed.end(), i); };
    auto snapped = [&](int i) {
        return static_cast<double>(RoundToWholeFrame(points[static_cast<std::size_t>(i)].x));
    };
    auto x = [&](int i) { return points[static_cast<std::size_t>(i)].x; };

    // All checks run before any point moves, so a false return leaves the envelope unchanged.
    // Example: x 9, 10.4, 11.2 with index 1 listed and RoundToWholeFrame giving 10: 11.2 - 10 =
    // 1.2 and 10 - 9 = 1, so both checks pass.
    for (int d : listed) {
        if (d + 1 < count) {
            // An unlisted neighbour must stay at least one frame away; a listed one must not meet it.
            if (!isListed(d + 1) ? x(d + 1) - snapped(d) < 1 : snapped(d + 1) == snapped(d))
                return false;
        }
    }
    // On the left side only unlisted neighbours need this test, since a listed left neighbour was
    // already paired with this point in the pass above.
    for (auto it = listed.rbegin(); it != listed.rend(); ++it) {
        const int c = *it;
        if (c > 0 && !isListed(c - 1) && snapped(c) - x(c - 1) < 1)
            return false;
    }
    for (int d : listed) {
        const double target = snapped(d);
        if (target != x(d)) {
            CEnvelopePoint moved = points[static_cast<std::size_t>(d)];
            moved.x = target;
            // The point is erased and reinserted rather than having x assigned, so the set's
            // insert places it by its new x.
            points.erase(points.begin() + d);
            points.insert(moved);
        }
    }
    return true;
}

} // namespace SL
