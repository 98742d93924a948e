/*
 * Turns six value indices into a curve with one point per pixel column of a control's inner
 * rectangle. CMapper ties the time range 0 .. 1.125 to the inner columns and the value range -200
 * .. 200 to the inner rows. CreateWaveForm turns rate and offset into a generator that works
 * directly in pixels, and CreateFader turns delay and fade time into a factor over time.
 * ComputeCurve samples the wave at each column, scales its distance from the middle row by the
 * fader, and places two markers; UpdateFromValue stores the result and Draw paints it over guide
 * lines.
 */
#include "framework/gui/OskLfoControl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "framework/gui/OskControlSupport.h"

namespace {

double Trunc(double x) {
    return std::trunc(x);
}

// A level from -1 to +1 in steps of 0.01.
double RandomLevel(std::minstd_rand& random) {
    // random() % 201 gives 0 .. 200, and subtracting 100 centres it, so 0 becomes -1.00 and 200
    // becomes +1.00.
    return static_cast<double>(static_cast<std::int32_t>(random() % 201) - 100) / 100.0;
}

} // namespace

// ---- Mapping ----

COskLfoControl::CMapper::CMapper(const CRange& time, const CRange& value, std::int32_t x0, std::int32_t x1,
                                 std::int32_t yHigh, std::int32_t yLow)
    : time(time), value(value), x0(x0), x1(x1), yHigh(yHigh), yLow(yLow) {}

COskLfoControl::CMapper COskLfoControl::CMapper::ForRect(const COskRect& rect) {
    // One pixel is left free on every side; the top inner row takes the high value and the bottom
    // inner row the low one.
    return CMapper(TimeRange(), ValueRange(), rect.left + 1, rect.right - 1, rect.top + 1, rect.bottom - 1);
}

double COskLfoControl::CMapper::XToTime(double x) const {
    return MapLinear(x, {x0, x1}, time);
}

double COskLfoControl::CMapper::TimeToX(double t) const {
    return MapLinear(t, time, {x0, x1});
}

double COskLfoControl::CMapper::TimeSpanToWidth(double dt) const {
    return ScaleSpan(dt, time, {x0, x1});
}

double COskLfoControl::CMapper::ValueSpanToHeight(double dv) const {
    // Negated so that a positive value span gives a positive height when yHigh is the smaller row:
    // rows 1 and 101 with dv 200 give 50.
    return -ScaleSpan(dv, value, {yLow, yHigh});
}

std::int32_t COskLfoControl::CMapper::ClampX(double x) const {
    const double low = Trunc(x0);
    const double high = Trunc(x1);
    // The bounds are ordered with min and max, so the clamp stays valid whichever end is larger.
    return std::clamp(RoundHalfAwayFromZero(x), RoundHalfAwayFromZero(std::min(low, high)),
                      RoundHalfAwayFromZero(std::max(low, high)));
}

std::int32_t COskLfoControl::CMapper::ClampY(double y) const {
    const std::int32_t a = RoundHalfAwayFromZero(Trunc(yHigh));
    const std::int32_t b = RoundHalfAwayFromZero(Trunc(yLow));
    return std::clamp(RoundHalfAwayFromZero(y), std::min(a, b), std::max(a, b));
}

COskRect COskLfoControl::CMapper::Bounds() const {
    return {RoundHalfAwayFromZero(Trunc(x0)), RoundHalfAwayFromZero(Trunc(yHigh)),
            RoundHalfAwayFromZero(Trunc(x1)), RoundHalfAwayFromZero(Trunc(yLow))};
}

// ---- Shared arithmetic ----

std::int32_t COskLfoControl::RoundHalfAwayFromZero(double x) {
    // Example: 2.5 gives 3, -2.5 gives -3 and 2.4 gives 2; anything beyond the 32-bit range is
    // clamped before the cast.
    if (std::isnan(x))
        return 0;
    const double rounded = Trunc(x < 0 ? x - 0.5 : x + 0.5);
    return static_cast<std::int32_t>(
        std::clamp(rounded, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                   static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

std::int32_t COskLfoControl::RateToFrequency(std::int32_t index) {
    // Indices up to 127 map directly, and from 128 on the scale runs backwards (128 counts as 127,
    // 149 as 0); index 0 gives 2, 64 gives 17, 127 gives 32.
    const std::int64_t r = index < 128 ? index : (149 - static_cast<std::int64_t>(index)) * 127 / 21;
    return static_cast<std::int32_t>(r * 30 / 127 + 2);
}

double COskLfoControl::DelayIndexToTime(std::int32_t index) {
    // Index 127 gives 0.5, so delay and fade together reach at most 1.0, inside the 1.125 time
    // range.
    return index * 0.5 / 127;
}

double COskLfoControl::FadeIndexToTime(std::int32_t index) {
    return index * 0.5 / 127;
}

std::int32_t COskLfoControl::OffsetToValue(std::int32_t index) {
    // Index 2 gives 0, the middle, and each step moves 50 value units.
    return index * 50 - 100;
}

double COskLfoControl::MapLinear(double x, const CRange& from, const CRange& to) {
    return to.low + (to.high - to.low) * (x - from.low) / (from.high - from.low);
}

double COskLfoControl::ScaleSpan(double x, const CRange& from, const CRange& to) {
    return (to.high - to.low) * x / (from.high - from.low);
}

double COskLfoControl::InterpolateLinear(double t0, double y0, double t1, double y1, double t) {
    // Weights y1 by the distance from t0 and y0 by the distance to t1, so t0 yields y0 and t1
    // yields y1.
    return ((t - t0) * y1 + (t1 - t) * y0) / (t1 - t0);
}

double COskLfoControl::WrapPhase(double phase, double a) {
    if (!std::isfinite(phase))
        return a;
    // fmod keeps the sign of its first argument, and the loops lift a negative remainder into
    // range: phase -0.5 with a = 0 becomes 1.5.
    phase = a + std::fmod(phase - a, 2.0);
    while (phase < a)
        phase += 2.0;
    while (phase >= a + 2.0)
        phase -= 2.0;
    return phase;
}

const COskLfoControl::CRange& COskLfoControl::TimeRange() {
    static const CRange range{0.0, 1.125};
    return range;
}

const COskLfoControl::CRange& COskLfoControl::ValueRange() {
    static const CRange range{-200.0, 200.0};
    return range;
}

// ---- Generators ----

COskLfoControl::CWaveForm::CWaveForm(double amplitude, double frequency, double start, double centre)
    : m_amplitude(amplitude), m_frequency(frequency), m_start(start), m_centre(centre) {}

double COskLfoControl::CWaveForm::Phase(double x) const {
    return (x - m_start) * 2.0 * m_frequency;
}

double COskLfoControl::CSin::Value(double x) {
    if (x < m_start)
        return 0.0;
    // One sine cycle spans 1/frequency pixels; with a negative pixel amplitude the wave first
    // moves up on screen.
    return std::sin((x - m_start) * 2.0 * std::numbers::pi * m_frequency) * m_amplitude + m_centre;
}

COskLfoControl::CSaw::CSaw(double amplitude, double frequency, double start, double centre, bool rising)
    : CWaveForm(amplitude, frequency, start, centre), m_rising(rising) {}

double COskLfoControl::CSaw::Value(double x) {
    if (x < m_start)
        return 0.0;
    // u runs 0 .. 2 over a cycle, so the rising form climbs from centre - amplitude to centre +
    // amplitude and jumps back at each cycle end.
    const double u = WrapPhase(Phase(x), 0.0);
    return m_rising ? m_centre + m_amplitude * (u - 1.0) : m_centre + m_amplitude * (1.0 - u);
}

COskLfoControl::CTrapezoid::CTrapezoid(double amplitude, double frequency, double start, double centre,
                                       double p, double q)
    : CWaveForm(amplitude, frequency, start, centre), m_p(p), m_q(q) {}

double COskLfoControl::CTrapezoid::Value(double x) {
    if (x < m_start)
        return 0.0;
    // a is half the width of each ramp in phase units: the triangle (p 0, q 1) gives 0.5, the
    // trapezoid (1, 2) gives 0.25, and the square gives 0, which leaves no ramps.
    const double a = (m_q - m_p) * 0.5 / m_q;
    // Wrapping into [a, a + 2) puts the four pieces below in cycle order: high plateau, falling
    // ramp, low plateau, rising ramp.
    const double u = WrapPhase(Phase(x), a);
    if (u >= a && u < 1.0 - a)
        return m_centre + m_amplitude;
    if (u >= 1.0 - a && u < 1.0 + a)
        return m_centre + m_amplitude * (1.0 - (u - (1.0 - a)) * 2.0 / ((1.0 + a) - (1.0 - a)));
    if (u >= 1.0 + a && u < 2.0 - a)
        return m_centre - m_amplitude;
    return m_centre + m_amplitude * ((u - (2.0 - a)) * 2.0 / ((2.0 + a) - (2.0 - a)) - 1.0);
}

COskLfoControl::CBend::CBend(double amplitude, double frequency, double start, double centre, bool rising)
    : CWaveForm(amplitude, frequency, start, centre), m_rising(rising) {}

double COskLfoControl::CBend::Value(double x) {
    if (x < m_start)
        return 0.0;
    // After one cycle, 1/frequency pixels past the start, the ramp is over and the centre holds.
    if (x >= m_start + 1.0 / m_frequency)
        return m_centre;
    const double s = (x - m_start) * m_frequency;
    return m_rising ? m_centre + m_amplitude * (s - 1.0) : m_centre + m_amplitude * (1.0 - s);
}

COskLfoControl::CChaos::CChaos(double amplitude, double start, double centre)
    : CWaveForm(amplitude, 0.0, start, centre) {}

double COskLfoControl::CChaos::Value(double x) {
    if (x < m_start)
        return 0.0;
    // Every call draws a new level, so the shape repeats only because ComputeCurve asks a fresh
    // object for each column in order.
    return m_centre + m_amplitude * RandomLevel(m_random);
}

COskLfoControl::CRandom::CRandom(double amplitude, double frequency, double start, double centre)
    : CWaveForm(amplitude, frequency, start, centre) {
    // Starts with level 0 at time 0 plus one drawn breakpoint, so Value always has two breakpoints
    // to use.
    m_breakpoints.push_back({0.0, 0.0});
    m_breakpoints.push_back(NextBreakpoint(m_breakpoints.back()));
}

COskLfoControl::CRandom::CBreakpoint COskLfoControl::CRandom::NextBreakpoint(const CBreakpoint& b) {
    // Breakpoints lie 5 to 100 percent of one cycle apart: m_random() % 96 gives 0 .. 95, plus 5.
    const double span = static_cast<double>(m_random() % 96 + 5) * (1.0 / m_frequency) / 100.0;
    const double level = RandomLevel(m_random);
    return {b.time + span, level};
}

double COskLfoControl::CRandom::Value(double x) {
    if (x < m_start)
        return 0.0;
    const double d = x - m_start;
    // At most one breakpoint is added per call, and the level comes from the line through the last
    // two.
    if (d > m_breakpoints.back().time)
        m_breakpoints.push_back(NextBreakpoint(m_breakpoints.back()));
    const CBreakpoint& a = m_breakpoints[m_breakpoints.size() - 2];
    const CBreakpoint& b = m_breakpoints.back();
    const double level = a.level + (b.level - a.level) * (d - a.time) / (b.time - a.time);
    return m_centre + m_amplitude * level;
}

COskLfoControl::CSampleHold::CSampleHold(double amplitude, double frequency, double start, double centre)
    : CWaveForm(amplitude, frequency, start, centre) {}

double COskLfoControl::CSampleHold::Value(double x) {
    if (x < m_start)
        return 0.0;
    // Cycle number from the start; its level is drawn once and kept in the map, so every column of
    // a cycle holds the same level.
    const auto cycle = static_cast<std::int64_t>(Trunc((x - m_start) / (1.0 / m_frequency)));
    auto found = m_levels.find(cycle);
    if (found == m_levels.end())
        found = m_levels.emplace(cycle, RandomLevel(m_random)).first;
    return m_centre + m_amplitude * found->second;
}

COskLfoControl::CFader::CFader(double t0, double t1, double y0, double y1)
    : m_t0(t0), m_t1(t1), m_y0(y0), m_y1(y1) {}

double COskLfoControl::CFader::Value(double t) {
    // With a fade time of 0, t0 equals t1 and the two tests cover every t, so the division below
    // is never reached.
    if (t < m_t0)
        return m_y0;
    if (t >= m_t1)
        return m_y1;
    return InterpolateLinear(m_t0, m_y0, m_t1, m_y1, t);
}

// ---- Factories and the curve ----

std::unique_ptr<COskLfoControl::IWaveForm> COskLfoControl::CreateWaveForm(std::int32_t waveForm,
                                                                          std::int32_t rate,
                                                                          std::int32_t offset,
                                                                          const CMapper& m) {
    if (waveForm < 0 || waveForm > 10)
        return nullptr;
    // A quarter of the inner height: rows 1 and 101 give trunc(-100 x 100 / 400) = -25, negative
    // because rows grow downward.
    const double amplitude = Trunc((m.yHigh - m.yLow) * 100.0 / (m.value.high - m.value.low));
    const std::int64_t mid =
        (static_cast<std::int64_t>(Trunc(m.yLow)) + static_cast<std::int64_t>(Trunc(m.yHigh))) / 2;
    const double f = RateToFrequency(rate);
    // A rate whose frequency is not positive, like a narrow control, gets the shortest cycle.
    double pixels = (m.x1 - m.x0) / ((m.time.high - m.time.low) * f);
    // Example: inner columns 1 and 226 at rate 0 (frequency 2) give 225 / 2.25 = 100 pixels per
    // cycle, so 0.01 cycles per pixel.
    pixels = std::isfinite(pixels) ? RoundHalfAwayFromZero(pixels) : 4.0;
    if (pixels < 4.0)
        pixels = 4.0;
    const double frequency = 1.0 / pixels;
    // Offset index 2 gives no shift; index 0 gives round(-100 x 100 / 400) = -25 for rows 1 ..
    // 101, which moves the centre from 51 down to 76.
    const double shift =
        RoundHalfAwayFromZero((m.yHigh - m.yLow) * (100.0 - 50.0 * offset) / (m.value.high - m.value.low));
    const double centre = static_cast<double>(mid) - shift;
    const double start = Trunc(m.x0);
    switch (waveForm) {
    case 0:
        return std::make_unique<CSin>(amplitude, frequency, start, centre);
    case 1:
        return std::make_unique<CTrapezoid>(amplitude, frequency, start, centre, 0.0, 1.0);
    case 2:
        return std::make_unique<CSaw>(amplitude, frequency, start, centre, true);
    case 3:
        return std::make_unique<CSaw>(amplitude, frequency, start, centre, false);
    case 4:
        return std::make_unique<CTrapezoid>(amplitude, frequency, start, centre, 1.0, 1.0);
    case 5:
        return std::make_unique<CRandom>(amplitude, frequency, start, centre);
    case 6:
        return std::make_unique<CBend>(amplitude, frequency, start, centre, true);
    case 7:
        return std::make_unique<CBend>(amplitude, frequency, start, centre, false);
    case 8:
        return std::make_unique<CTrapezoid>(amplitude, frequency, start, centre, 1.0, 2.0);
    case 9:
        return std::make_unique<CSampleHold>(amplitude, frequency, start, centre);
    default:
        // Only index 10 reaches this case, because the range was checked above.
        return std::make_unique<CChaos>(amplitude, start, centre);
    }
}

std::unique_ptr<COskLfoControl::CFader> COskLfoControl::CreateFader(std::int32_t mode, std::int32_t delay,
                                                                    std::int32_t fadeTime) {
    if (mode < 0 || mode > 3)
        return nullptr;
    const double d = DelayIndexToTime(delay);
    const double e = d + FadeIndexToTime(fadeTime);
    // Modes 1 and 3 fade the wave out from full size to flat; modes 0 and 2 fade it in.
    if (mode == 1 || mode == 3)
        return std::make_unique<CFader>(d, e, 1.0, 0.0);
    return std::make_unique<CFader>(d, e, 0.0, 1.0);
}

COskLfoControl::CCurve COskLfoControl::ComputeCurve(const COskRect& rect, const CParameters& parameters) {
    const CMapper mapping = CMapper::ForRect(rect);
    const std::unique_ptr<IWaveForm> wave =
        CreateWaveForm(parameters[kWaveForm], parameters[kRate], parameters[kOffset], mapping);
    const std::unique_ptr<CFader> fader =
        CreateFader(parameters[kFadeMode], parameters[kDelayTime], parameters[kFadeTime]);
    const std::int32_t top = rect.top + 1;
    const std::int32_t bottom = rect.bottom - 1;
    // Computed in 64 bits so the sum of two large rows cannot overflow.
    const std::int32_t midY = static_cast<std::int32_t>((static_cast<std::int64_t>(top) + bottom) / 2);
    CCurve curve;
    const std::int32_t x0 = rect.left + 1;
    const std::int32_t x1 = rect.right - 1;
    // The last inner column is excluded, so a rectangle 2 pixels wide or less gives no points.
    for (std::int32_t i = x0; i < x1; ++i) {
        // The column's time, used only by the fader: with columns 1 .. 226, column 101 maps to
        // 0.5.
        const double t = mapping.time.low + (i - mapping.x0) * (mapping.time.high - mapping.time.low) /
                                                (mapping.x1 - mapping.x0);
        std::int32_t y = midY;
        if (wave)
            y = std::clamp(RoundHalfAwayFromZero(wave->Value(i)), std::min(top, bottom),
                           std::max(top, bottom));
        const double factor = fader ? fader->Value(t) : 1.0;
        // Row 26 with middle 51 and factor 0.5 gives 38.5, which rounds to 39.
        curve.points.push_back({i, RoundHalfAwayFromZero(factor * (static_cast<double>(y) - midY) + midY)});
    }
    const double delay = DelayIndexToTime(parameters[kDelayTime]);
    // The markers follow the raw indices, not the fade mode, so they appear even when no fader
    // exists.
    curve.delayX = mapping.ClampX(mapping.TimeToX(delay));
    curve.fadeX = mapping.ClampX(mapping.TimeToX(delay + FadeIndexToTime(parameters[kFadeTime])));
    return curve;
}

// ---- The control ----

COskLfoControl::COskLfoControl() : m_drawer(OskNewGraphDrawer()) {}

COskLfoControl::~COskLfoControl() = default;

const char* COskLfoControl::TagName() const {
    static const std::string tag = "lfo";
    return tag.c_str();
}

bool COskLfoControl::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskControl::ReadAttributes(attributes))
        return false;
    // The position in this table is the EParameter index, so the references come out in parameter
    // order.
    static const char* const kNames[kParameterCount] = {"waveFormValueRef", "rateValueRef",
                                                        "offsetValueRef",   "delayTimeValueRef",
                                                        "fadeModeValueRef", "fadeTimeValueRef"};
    std::string names[kParameterCount];
    for (auto it = attributes.begin(); it != attributes.end();) {
        bool used = false;
        for (int i = 0; i < kParameterCount; ++i) {
            if (it->name == kNames[i]) {
                names[i] = it->value;
                used = true;
            }
        }
        it = used ? attributes.erase(it) : it + 1;
    }
    // Always appends six references, with an empty name for each attribute that was not given.
    for (const std::string& name : names)
        m_valueRefs.emplace_back(name);
    return true;
}

bool COskLfoControl::Create(COskView* parent) {
    if (!COskControl::Create(parent))
        return LogFailure("Unable to create lfo control %s.\n", m_name.c_str());
    if (m_valueRefs.size() != kParameterCount)
        return LogFailure("There must be six value references for lfo control %s.\n", m_name.c_str());
    return true;
}

void COskLfoControl::UpdateFromValue() {
    CParameters parameters{};
    // Each value is reduced to its index; the curve is rebuilt only here, so Draw shows the
    // rectangle as of the last update.
    for (int i = 0; i < kParameterCount; ++i)
        parameters[i] = OskValueIndex(Value(i));
    m_curve = ComputeCurve(m_rect, parameters);
}

void COskLfoControl::Draw(COskDrawContext& info) const {
    if (!m_drawer || !info.IntersectsUpdate(m_rect))
        return;
    const COskColor& background = OskGraphBackground();
    m_drawer->FillRect(info, m_rect, background);
    const std::int32_t midY = (m_rect.top + m_rect.bottom) / 2;
    m_drawer->MoveTo(info, {m_rect.left, midY});
    m_drawer->LineTo(info, {m_rect.right, midY}, 1, OskGraphGuide());
    for (std::int32_t x : {m_curve.delayX, m_curve.fadeX}) {
        m_drawer->MoveTo(info, {x, m_rect.top});
        m_drawer->LineTo(info, {x, m_rect.bottom}, 1, OskGraphGuide());
    }
    // The wide, faded copy goes first so the 1-pixel curve lies on top of it.
    m_drawer->DrawPolyline(info, m_curve.points, 3, background.Blend(OskGraphCurve(), 0.3));
    m_drawer->DrawPolyline(info, m_curve.points, 1, OskGraphCurve());
}
