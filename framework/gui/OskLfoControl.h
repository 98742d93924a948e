#pragma once
// "lfo": the shape of a low-frequency oscillator over 1.125 time units, as a pixel curve: one
// generator per wave form and a fade-in or fade-out after a delay. Curves repeat exactly for the same
// settings, and every wave form or fade mode index, known or not, gives a curve inside the rectangle.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "framework/core/OskText.h"
#include "framework/gui/OskControl.h"
#include "framework/gui/OskGraphDrawer.h"

class COskLfoControl : public COskControl {
public:
    struct CRange {
        double low = 0.0;
        double high = 0.0;
    };

    // Maps time to pixel columns and value units to pixel rows.
    class CMapper {
    public:
        CMapper(const CRange& time, const CRange& value, std::int32_t x0, std::int32_t x1, std::int32_t yHigh,
                std::int32_t yLow);
        // The mapping of a control rectangle: columns left + 1 .. right - 1, rows top + 1 .. bottom - 1.
        static CMapper ForRect(const COskRect& rect);

        double XToTime(double x) const;
        double TimeToX(double t) const;
        double TimeSpanToWidth(double dt) const;
        double ValueSpanToHeight(double dv) const;
        std::int32_t ClampX(double x) const;
        std::int32_t ClampY(double y) const;
        COskRect Bounds() const;

        CRange time;
        CRange value;
        double x0, x1, yHigh, yLow;
    };

    class IWaveForm {
    public:
        virtual ~IWaveForm() = default;
        // For a wave form, the pixel row of a pixel column; for the fader, the factor at a time.
        virtual double Value(double x) = 0;
    };

    // A periodic generator: amplitude in pixels (negative: up is positive), cycles per pixel.
    class CWaveForm : public IWaveForm {
    public:
        CWaveForm(double amplitude, double frequency, double start, double centre);

    protected:
        // (x - start) x 2 x frequency: two units per cycle.
        double Phase(double x) const;
        double m_amplitude, m_frequency, m_start, m_centre;
    };

    class CSin : public CWaveForm {
    public:
        using CWaveForm::CWaveForm;
        double Value(double x) override;
    };

    class CSaw : public CWaveForm {
    public:
        CSaw(double amplitude, double frequency, double start, double centre, bool rising);
        double Value(double x) override;

    private:
        bool m_rising;
    };

    // p = 0, q = 1 a triangle; p = q a square; p = 1, q = 2 a trapezoid.
    class CTrapezoid : public CWaveForm {
    public:
        CTrapezoid(double amplitude, double frequency, double start, double centre, double p, double q);
        double Value(double x) override;

    private:
        double m_p, m_q;
    };

    // One ramp toward the centre over the first cycle, then the centre.
    class CBend : public CWaveForm {
    public:
        CBend(double amplitude, double frequency, double start, double centre, bool rising);
        double Value(double x) override;

    private:
        bool m_rising;
    };

    // The random generators draw from their own generator, seeded alike, so that a curve built for
    // the same values always looks the same and no other user of random numbers is disturbed.
    class CChaos : public CWaveForm {
    public:
        CChaos(double amplitude, double start, double centre);
        double Value(double x) override;

    private:
        std::minstd_rand m_random{1};
    };

    class CRandom : public CWaveForm {
    public:
        struct CBreakpoint {
            double time;
            double level;
        };
        CRandom(double amplitude, double frequency, double start, double centre);
        double Value(double x) override;
        CBreakpoint NextBreakpoint(const CBreakpoint& b);

    private:
        std::minstd_rand m_random{1};
        std::vector<CBreakpoint> m_breakpoints;
    };

    class CSampleHold : public CWaveForm {
    public:
        CSampleHold(double amplitude, double frequency, double start, double centre);
        double Value(double x) override;

    private:
        std::minstd_rand m_random{1};
        std::map<std::int64_t, double> m_levels;
    };

    class CFader : public IWaveForm {
    public:
        CFader(double t0, double t1, double y0, double y1);
        double Value(double t) override;

    private:
        double m_t0, m_t1, m_y0, m_y1;
    };

    // Indices of the six values, in reference order.
    enum EParameter { kWaveForm, kRate, kOffset, kDelayTime, kFadeMode, kFadeTime, kParameterCount };
    using CParameters = std::array<std::int32_t, kParameterCount>;

    struct CCurve {
        std::vector<COskPoint> points; // one per pixel column
        std::int32_t delayX = 0;
        std::int32_t fadeX = 0;
    };

    // None for a wave form index outside 0 .. 10.
    static std::unique_ptr<IWaveForm> CreateWaveForm(std::int32_t waveForm, std::int32_t rate,
                                                     std::int32_t offset, const CMapper& mapping);
    // None for a fade mode outside 0 .. 3.
    static std::unique_ptr<CFader> CreateFader(std::int32_t mode, std::int32_t delay, std::int32_t fadeTime);
    // The curve and the two markers for a rectangle; without a wave the curve lies flat on the middle
    // row, without a fader it keeps its full size.
    static CCurve ComputeCurve(const COskRect& rect, const CParameters& parameters);

    // Half away from zero; saturates at the 32-bit limits, NaN gives 0.
    static std::int32_t RoundHalfAwayFromZero(double x);
    static double ValueUnit() { return 100.0; }
    static std::int32_t RateToFrequency(std::int32_t index);
    static double DelayIndexToTime(std::int32_t index);
    static double FadeIndexToTime(std::int32_t index);
    static std::int32_t OffsetToValue(std::int32_t index);
    static double MapLinear(double x, const CRange& from, const CRange& to);
    static double ScaleSpan(double x, const CRange& from, const CRange& to);
    static double InterpolateLinear(double t0, double y0, double t1, double y1, double t);
    // Brings a phase into [a, a + 2).
    static double WrapPhase(double phase, double a);
    static const CRange& TimeRange();
    static const CRange& ValueRange();

    COskLfoControl();
    ~COskLfoControl() override;

    // Appends the six references (wave form, rate, offset, delay time, fade mode, fade time).
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    // Exactly six value references.
    bool Create(COskView* parent) override;
    void Draw(COskDrawContext& info) const override;
    void UpdateFromValue() override;
    const char* TagName() const override;

    const CCurve& Curve() const { return m_curve; }

private:
    std::unique_ptr<COskGraphDrawer> m_drawer;
    CCurve m_curve;
};
