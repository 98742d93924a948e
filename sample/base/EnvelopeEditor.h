#pragma once
// Derives new envelopes from an envelope (copies of chosen points, rescaled, cropped) and snaps
// points to whole frames in place. The derived envelopes keep every attribute of the source; the
// source is never changed except by SnapToFrames, which moves points only when none is lost.
#include "sample/base/Envelope.h"

#include <memory>
#include <vector>

namespace SL {

class CEnvelopeEditor {
public:
    explicit CEnvelopeEditor(CEnvelope* envelope) : m_envelope(envelope) {}

    // The source's attributes (not its points and selection) with copies of the points whose mark
    // equals the flag, or whose indices are listed (indices outside the set are skipped).
    std::shared_ptr<CEnvelope> CopyPoints(bool flag) const;
    std::shared_ptr<CEnvelope> CopyPoints(const std::vector<int>& indices) const;
    // x mapped linearly so that the envelope's range becomes [start, end]; empty when start = end;
    // an unchanged copy when the first and last x truncate to the same frame.
    std::shared_ptr<CEnvelope> RescaleX(double start, double end) const;
    // y mapped linearly onto [low, high]; empty when low = high; unchanged copy for equal y values.
    std::shared_ptr<CEnvelope> RescaleY(double low, double high) const;
    // The points with start <= x < end, with points at start and end on the curve when withEnds;
    // start > end is an empty range.
    std::shared_ptr<CEnvelope> Crop(double start, double end, bool withEnds) const;
    // Moves the listed points to the nearest whole frame; false, and nothing moved, when a point would
    // come within less than one frame of an unlisted neighbour or two listed points would meet.
    bool SnapToFrames(const std::vector<int>& indices);

private:
    std::shared_ptr<CEnvelope> CloneSource() const;

    CEnvelope* m_envelope;
};

} // namespace SL
