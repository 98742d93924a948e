/*
 * Provides the envelope's change text and curve-type names, selective copying and value semantics.
 * Assign first lets IEnvelope copy the attributes, wave format and curve type when the change set
 * asks for them; CEnvelope then copies the points and decides whether their selection marks
 * survive. Copies, assignment and swap give each envelope its own entity record and envelope
 * record.
 */
#include "sample/base/Envelope.h"

#include "sample/base/Domain.h"
#include "sample/base/EntityCollection.h"
#include "sample/base/FrameMath.h"

namespace SL {

std::string EnvelopeChangesToString(std::int32_t mask) {
    std::string text = EntityChangesToString(mask);
    if (mask & kChangePoint)
        text += "(Point)";
    if (mask & kChangeSelection)
        text += "(Selection)";
    return text;
}

const GT::CStringTable& IEnvelope::CCurveType::NameTable() {
    static const GT::CStringTable table({{kLinear, "LIN"}, {kLogarithmic, "LOG"}, {kSpline, "SPL"}},
                                        {-1, ""});
    return table;
}

void IEnvelope::Assign(const IEnvelope* source, const CEntityCollection& changeSet) {
    if (!source)
        return;
    CEntityCollection mine;
    mine.Append(kKindEnvelope, 0, 0);
    // Testing for AllEntities() comes first because Restrict on a root-only change set finds no
    // leaves and yields nothing. Otherwise, asked keeps the change-set paths that a whole envelope
    // 0 covers.
    const CEntityCollection asked =
        changeSet.IsEqual(AllEntities()) ? mine : CEntityCollection::Restrict(changeSet, mine);
    if (asked.IsRootOnly())
        return;
    CEntityCollection attributes;
    attributes.Append(kKindEnvelope, 0, 0);
    attributes.SetFlags(~(kChangePoint | kChangeSelection));
    // Example: a change set of envelope 0 with only kChangePoint shares no bit with these flags,
    // so Matches fails and only the points may change.
    if (asked.Matches(attributes)) {
        AssignEntityAttributes(*source);
        SetWaveFormat(source->WaveFormat());
        SetCurveType(source->CurveType());
    }
}

CEnvelope::CEnvelope(CWaveFormat format) : m_envelope(std::make_shared<AEnvelope>()) {
    m_envelope->waveFormat = format;
    GetDomain()->EnvelopeDescription().Normalize(this);
}

// Points are copied only when copyPoints is set; both records are made as fresh copies.
CEnvelope::CEnvelope(const CEnvelope& other, bool copyPoints)
    : CEnvelopePoints(), CEntityMixin<IEnvelope>(other),
      m_envelope(std::make_shared<AEnvelope>(*other.m_envelope)) {
    if (copyPoints)
        CEnvelopePoints::operator=(other.Points());
}

CEnvelope& CEnvelope::operator=(const CEnvelope& other) {
    if (this != &other) {
        CEnvelope copy(other, true);
        swap(copy);
    }
    return *this;
}

void CEnvelope::swap(CEnvelope& other) noexcept {
    CEnvelopePoints::swap(other.Points());
    SwapEntityRecord(other);
    m_envelope.swap(other.m_envelope);
}

bool CEnvelope::IsEqual(const CObject* other) const {
    const auto* envelope = dynamic_cast<const CEnvelope*>(other);
    if (!envelope)
        return false;
    return Points() == envelope->Points() && EntityRecord().IsEqual(envelope->EntityRecord()) &&
           m_envelope->IsEqual(*envelope->m_envelope);
}

void CEnvelope::Normalize() {
    GetDomain()->EnvelopeDescription().Normalize(this);
}

bool CEnvelope::IsValid() const {
    return GetDomain()->EnvelopeDescription().IsValid(this);
}

void CEnvelope::Assign(const IEnvelope* source, const CEntityCollection& changeSet) {
    IEnvelope::Assign(source, changeSet);
    const auto* envelope = dynamic_cast<const CEnvelope*>(source);
    if (!envelope)
        return;
    // all is needed because Matches against the root-only AllEntities() always fails.
    const bool all = changeSet.IsEqual(AllEntities());
    CEntityCollection points;
    points.Append(kKindEnvelope, 0, kChangePoint);
    if (!all && !changeSet.Matches(points))
        return;
    // Copying onto itself is skipped, since clear() would empty the source first.
    if (envelope != this) {
        clear();
        CEnvelopePoints::insert(envelope->begin(), envelope->end());
    }
    CEntityCollection selection;
    selection.Append(kKindEnvelope, 0, kChangeSelection);
    // Without the selection bit, every point ends up unselected, copied points included.
    if (!all && !changeSet.Matches(selection))
        for (CEnvelopePoint& point : Points())
            point.selected = false;
}

CLocation CEnvelope::Range() const {
    if (empty())
        return {};
    return {TruncateToInt32(front().x), TruncateToInt32(back().x)};
}

} // namespace SL
