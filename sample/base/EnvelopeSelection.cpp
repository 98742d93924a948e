/*
 * Reads and writes the selected marks of the given envelope's points, by index or by area, and
 * provides two helpers for index lists. Index access checks the range first, so an out-of-range
 * index changes and reports nothing. Range selection bisects on x, while rectangle selection scans
 * every point because y is not ordered.
 */
#include "sample/base/EnvelopeSelection.h"

#include <algorithm>
#include <iterator>

namespace SL {

namespace {

// Returns the first point with x >= the value.
CEnvelopePoints::iterator LowerBoundX(CEnvelopePoints& points, double x) {
    return std::lower_bound(points.begin(), points.end(), x,
                            [](const CEnvelopePoint& p, double value) { return p.x < value; });
}

} // namespace

void CEnvelopeSelection::Select(int index, bool flag) {
    if (index >= 0 && index < static_cast<int>(m_envelope->size()))
        (*m_envelope)[static_cast<std::size_t>(index)].selected = flag;
}

void CEnvelopeSelection::Select(const std::vector<int>& indices, bool flag) {
    for (int index : indices)
        Select(index, flag);
}

bool CEnvelopeSelection::IsSelected(int index) const {
    return index >= 0 && index < static_cast<int>(m_envelope->size()) &&
           (*m_envelope)[static_cast<std::size_t>(index)].selected;
}

void CEnvelopeSelection::SelectAll(bool flag) {
    for (CEnvelopePoint& point : m_envelope->Points())
        point.selected = flag;
}

bool CEnvelopeSelection::HasSelection() const {
    return std::any_of(m_envelope->begin(), m_envelope->end(),
                       [](const CEnvelopePoint& p) { return p.selected; });
}

void CEnvelopeSelection::SelectRange(double x0, double x1, bool flag) {
    // The negated test also rejects NaN bounds, where x0 < x1 is false.
    if (!(x0 < x1))
        return;
    auto& points = m_envelope->Points();
    // Bisecting on x for both ends gives the half-open range [x0, x1).
    const auto end = LowerBoundX(points, x1);
    for (auto it = LowerBoundX(points, x0); it != end; ++it)
        it->selected = flag;
}

void CEnvelopeSelection::SelectRect(double x0, double y0, double x1, double y1, bool flag) {
    const double minX = std::min(x0, x1), maxX = std::max(x0, x1);
    const double minY = std::min(y0, y1), maxY = std::max(y0, y1);
    // y is unordered, so every point is tested.
    for (CEnvelopePoint& point : m_envelope->Points())
        if (minX <= point.x && point.x < maxX && minY <= point.y && point.y < maxY)
            point.selected = flag;
}

std::vector<int> CEnvelopeSelection::SelectedIndices(bool flag) const {
    std::vector<int> indices;
    // Index order is x order, so the list comes out ascending.
    for (std::size_t i = 0; i < m_envelope->size(); ++i)
        if ((*m_envelope)[i].selected == flag)
            indices.push_back(static_cast<int>(i));
    return indices;
}

bool IsAscending(const std::vector<int>& indices) {
    return std::is_sorted(indices.begin(), indices.end());
}

std::vector<int> UnionOfIndices(const std::vector<int>& a, const std::vector<int>& b) {
    std::vector<int> merged;
    // Both inputs must be ascending. set_union keeps a value as many times as the list with more
    // copies has it, and unique then drops the repeats: {1, 1, 3} and {1, 2} give {1, 1, 2, 3},
    // then {1, 2, 3}.
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(merged));
    merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
    return merged;
}

} // namespace SL
