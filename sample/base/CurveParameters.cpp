/*
 * Converts between linear values and logarithmic scales: natural log, decibels, cents, semitones
 * and note numbers with 440 Hz at 69. Every To function returns a fixed floor value for inputs at
 * or below the linear floor. Every From function returns 0 for values at or below that floor
 * value. The constructor computes all floor values once from the linear floor.
 */
#include "sample/base/CurveParameters.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace SL {

CCurveParameters::CCurveParameters() : CCurveParameters(DBL_MIN) {}

// A floor below DBL_MIN, zero and negatives included, is raised to DBL_MIN so each logarithm is
// finite. For floor/440 the result is clamped again, since the division can fall below DBL_MIN.
// With floor 1e-5 the decibel floor is -100, ToDecibel(1e-6) gives -100 and FromDecibel(-100)
// gives 0.
CCurveParameters::CCurveParameters(double floor)
    : m_floor(floor < DBL_MIN ? DBL_MIN : floor), m_logFloor(std::log(m_floor)),
      m_decibelFloor(20.0 * std::log10(m_floor)), m_centFloor(1200.0 * std::log(m_floor) / std::log(2.0)),
      m_noteFloor(12.0 * std::log(std::max(m_floor / 440.0, DBL_MIN)) / std::log(2.0)) {}

// All derived fields are compared along with the floor.
bool CCurveParameters::IsEqual(const CCurveParameters& other) const {
    return m_floor == other.m_floor && m_logFloor == other.m_logFloor &&
           m_decibelFloor == other.m_decibelFloor && m_centFloor == other.m_centFloor &&
           m_noteFloor == other.m_noteFloor;
}

void CCurveParameters::Swap(CCurveParameters& other) noexcept {
    std::swap(m_floor, other.m_floor);
    std::swap(m_logFloor, other.m_logFloor);
    std::swap(m_decibelFloor, other.m_decibelFloor);
    std::swap(m_centFloor, other.m_centFloor);
    std::swap(m_noteFloor, other.m_noteFloor);
}

// Each guard is one comparison "input above the floor", so NaN takes the floor branch.
double CCurveParameters::ToLog(double x) const {
    return x > m_floor ? std::log(x) : m_logFloor;
}
double CCurveParameters::FromLog(double v) const {
    return v > m_logFloor ? std::exp(v) : 0.0;
}
double CCurveParameters::ToDecibel(double x) const {
    return x > m_floor ? 20.0 * std::log10(x) : m_decibelFloor;
}
double CCurveParameters::FromDecibel(double v) const {
    return v > m_decibelFloor ? std::pow(10.0, v / 20.0) : 0.0;
}
double CCurveParameters::ToCent(double x) const {
    return x > m_floor ? 1200.0 * std::log(x) / std::log(2.0) : m_centFloor;
}
double CCurveParameters::FromCent(double v) const {
    return v > m_centFloor ? std::pow(2.0, v / 1200.0) : 0.0;
}
double CCurveParameters::ToSemitone(double x) const {
    // Semitones use the cent floor divided by 100, since 100 cents make a semitone, so the two
    // scales agree at the floor.
    return x > m_floor ? 12.0 * std::log(x) / std::log(2.0) : m_centFloor / 100.0;
}
double CCurveParameters::FromSemitone(double v) const {
    return v > m_centFloor / 100.0 ? std::pow(2.0, v / 12.0) : 0.0;
}
double CCurveParameters::ToNote(double f) const {
    // For example, 440 Hz gives 69 and 880 Hz gives 81.
    return f > m_floor ? 12.0 * std::log(f / 440.0) / std::log(2.0) + 69.0 : m_noteFloor + 69.0;
}
double CCurveParameters::FromNote(double n) const {
    return n > m_noteFloor + 69.0 ? 440.0 * std::pow(2.0, (n - 69.0) / 12.0) : 0.0;
}

} // namespace SL
