#pragma once
// Converts a positive linear quantity (a gain ratio or a frequency) into logarithmic units and back.
// Every conversion is guarded by a floor: inputs at or below it never reach a logarithm and give a
// fixed floor result; the From... conversions give exactly 0 at or below their floor.
namespace SL {

class CCurveParameters {
public:
    CCurveParameters();
    // A floor below the smallest normalised double is raised to it.
    explicit CCurveParameters(double floor);

    double Floor() const { return m_floor; }
    double LogFloor() const { return m_logFloor; }
    double DecibelFloor() const { return m_decibelFloor; }
    double CentFloor() const { return m_centFloor; }
    double NoteFloor() const { return m_noteFloor; }

    bool IsEqual(const CCurveParameters& other) const;
    void Swap(CCurveParameters& other) noexcept;

    double ToLog(double x) const;
    double FromLog(double v) const;
    double ToDecibel(double x) const;
    double FromDecibel(double v) const;
    double ToCent(double x) const;
    double FromCent(double v) const;
    double ToSemitone(double x) const;
    double FromSemitone(double v) const;
    // Frequency in Hz to note number (69 = 440 Hz) and back.
    double ToNote(double f) const;
    double FromNote(double n) const;

private:
    double m_floor;
    double m_logFloor;
    double m_decibelFloor;
    double m_centFloor;
    double m_noteFloor;
};

} // namespace SL
