// Signed distance functions of plane shapes: negative inside, positive outside, in the units
// of the point. Shapes are combined with Union, Cut and Inter.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace levelgen {

struct V2 {
    double x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline V2 operator-(V2 a, V2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline V2 operator*(V2 a, double k) {
    return {a.x * k, a.y * k};
}
inline double Dot(V2 a, V2 b) {
    return a.x * b.x + a.y * b.y;
}
inline double Len(V2 a) {
    return std::sqrt(Dot(a, a));
}
inline V2 Rot(V2 p, double deg) {
    const double a = deg * 3.14159265358979323846 / 180.0;
    return {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)};
}
inline V2 MirrorX(V2 p) {
    return {std::abs(p.x), p.y};
}

inline double Union(double a, double b) {
    return std::min(a, b);
}
inline double Union(std::initializer_list<double> l) {
    return std::min(l);
}
inline double Inter(double a, double b) {
    return std::max(a, b);
}
inline double Cut(double a, double b) {
    return std::max(a, -b);
}

inline double Circle(V2 p, V2 c, double r) {
    return Len(p - c) - r;
}
// Ellipse, approximated by a scaled circle (good enough for ranking cells).
inline double Ellipse(V2 p, V2 c, double rx, double ry) {
    const V2 q = p - c;
    const double k = std::min(rx, ry);
    return (Len({q.x / rx, q.y / ry}) - 1.0) * k;
}
inline double Box(V2 p, V2 c, double hx, double hy) {
    const V2 d = {std::abs(p.x - c.x) - hx, std::abs(p.y - c.y) - hy};
    const V2 o = {std::max(d.x, 0.0), std::max(d.y, 0.0)};
    return Len(o) + std::min(std::max(d.x, d.y), 0.0);
}
inline double Ring(V2 p, V2 c, double r, double w) {
    return std::abs(Len(p - c) - r) - w;
}
inline double Segment(V2 p, V2 a, V2 b, double r) {
    const V2 pa = p - a, ba = b - a;
    const double h = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.0, 1.0);
    return Len(pa - ba * h) - r;
}
// A chain of segments through the given points.
double Path(V2 p, std::initializer_list<V2> pts, double r);
double Polygon(V2 p, const std::vector<V2>& v);
// A regular polygon of n corners with circumradius r, one corner pointing up.
double Ngon(V2 p, V2 c, int n, double r, double turnDeg = 0);
// A star of n points, outer radius r, inner radius ri, one point up.
double Star(V2 p, V2 c, int n, double r, double ri);
// A heart whose tip stands at (c.x, c.y - size) and whose lobes reach c.y + size.
double Heart(V2 p, V2 c, double size);
// An arc of a ring: the part of Ring(c, r, w) within halfDeg of the direction dirDeg
// (0 = up, clockwise), with round ends.
double Arc(V2 p, V2 c, double r, double w, double dirDeg, double halfDeg);

} // namespace levelgen
