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
inline double dot(V2 a, V2 b) {
    return a.x * b.x + a.y * b.y;
}
inline double len(V2 a) {
    return std::sqrt(dot(a, a));
}
inline V2 rot(V2 p, double deg) {
    const double a = deg * 3.14159265358979323846 / 180.0;
    return {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)};
}
inline V2 mirror_x(V2 p) {
    return {std::abs(p.x), p.y};
}

inline double unite(double a, double b) {
    return std::min(a, b);
}
inline double unite(std::initializer_list<double> l) {
    return std::min(l);
}
inline double inter(double a, double b) {
    return std::max(a, b);
}
inline double cut(double a, double b) {
    return std::max(a, -b);
}

inline double circle(V2 p, V2 c, double r) {
    return len(p - c) - r;
}
// Ellipse, approximated by a scaled circle (good enough for ranking cells).
inline double ellipse(V2 p, V2 c, double rx, double ry) {
    const V2 q = p - c;
    const double k = std::min(rx, ry);
    return (len({q.x / rx, q.y / ry}) - 1.0) * k;
}
inline double box(V2 p, V2 c, double hx, double hy) {
    const V2 d = {std::abs(p.x - c.x) - hx, std::abs(p.y - c.y) - hy};
    const V2 o = {std::max(d.x, 0.0), std::max(d.y, 0.0)};
    return len(o) + std::min(std::max(d.x, d.y), 0.0);
}
inline double ring(V2 p, V2 c, double r, double w) {
    return std::abs(len(p - c) - r) - w;
}
inline double segment(V2 p, V2 a, V2 b, double r) {
    const V2 pa = p - a, ba = b - a;
    const double h = std::clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return len(pa - ba * h) - r;
}
// A chain of segments through the given points.
double path(V2 p, std::initializer_list<V2> pts, double r);
double polygon(V2 p, const std::vector<V2>& v);
// A regular polygon of n corners with circumradius r, one corner pointing up.
double ngon(V2 p, V2 c, int n, double r, double turnDeg = 0);
// A star of n points, outer radius r, inner radius ri, one point up.
double star(V2 p, V2 c, int n, double r, double ri);
// A heart whose tip stands at (c.x, c.y - size) and whose lobes reach c.y + size.
double heart(V2 p, V2 c, double size);
// An arc of a ring: the part of ring(c, r, w) within halfDeg of the direction dirDeg
// (0 = up, clockwise), with round ends.
double arc(V2 p, V2 c, double r, double w, double dirDeg, double halfDeg);

} // namespace levelgen
