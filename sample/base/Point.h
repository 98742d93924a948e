#pragma once
// A two-dimensional point, x then y: the element of POINT64 samples.
// Two points are equal when both coordinates compare equal (a NaN coordinate never is).

namespace GT {

template <class T> struct CPointT {
    T x{};
    T y{};

    friend constexpr bool operator==(const CPointT& a, const CPointT& b) { return a.x == b.x && a.y == b.y; }
    friend constexpr bool operator!=(const CPointT& a, const CPointT& b) { return !(a == b); }
};

} // namespace GT
