#pragma once
// Reads and writes the selection marks of an envelope's points. Indices are positions in x order;
// indices outside the point set are ignored.
#include "sample/base/Envelope.h"

#include <vector>

namespace SL {

class CEnvelopeSelection {
public:
    explicit CEnvelopeSelection(CEnvelope* envelope) : m_envelope(envelope) {}

    void Select(int index, bool flag);
    void Select(const std::vector<int>& indices, bool flag);
    bool IsSelected(int index) const;
    void SelectAll(bool flag);
    bool HasSelection() const;
    // Points with x0 <= x < x1; nothing when x0 >= x1.
    void SelectRange(double x0, double x1, bool flag);
    // Points with minX <= x < maxX and minY <= y < maxY; the corners may come in either order.
    void SelectRect(double x0, double y0, double x1, double y1, bool flag);
    // Ascending indices of the points whose mark equals the flag.
    std::vector<int> SelectedIndices(bool flag) const;

private:
    CEnvelope* m_envelope;
};

// True when the list is in ascending order.
bool IsAscending(const std::vector<int>& indices);
// Merges two ascending lists, keeping common values once.
std::vector<int> UnionOfIndices(const std::vector<int>& a, const std::vector<int>& b);

} // namespace SL
