/*
 * Measures signed distances from a point to outlines. ngon and star only lay out corners and leave
 * distance and sign to polygon; path takes the nearest segment, while heart and arc use their own
 * formulas. No state is kept between calls.
 */
#include "shapes.h"

namespace levelgen {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

double path(V2 p, std::initializer_list<V2> pts, double r) {
    // With fewer than two points there is no segment, and this start value is returned.
    double d = 1e9;
    const V2* prev = nullptr;
    for (const V2& q : pts) {
        if (prev) d = std::min(d, segment(p, *prev, q, r));
        prev = &q;
    }
    return d;
}

double polygon(V2 p, const std::vector<V2>& v) {
    const size_t n = v.size();
    double d = dot(p - v[0], p - v[0]);
    double s = 1.0;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        const V2 e = v[j] - v[i];
        const V2 w = p - v[i];
        const V2 b = w - e * std::clamp(dot(w, e) / dot(e, e), 0.0, 1.0);
        d = std::min(d, dot(b, b));
        // Each edge crossing the point's horizontal on one side flips the sign. Pairing >= with <
        // counts a shared corner once, and either winding works.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

double ngon(V2 p, V2 c, int n, double r, double turnDeg) {
    std::vector<V2> v;
    for (int i = 0; i < n; ++i) {
        const double a = (turnDeg + 360.0 * i / n) * kPi / 180.0;
        v.push_back({c.x + r * std::sin(a), c.y + r * std::cos(a)});
    }
    return polygon(p, v);
}

double star(V2 p, V2 c, int n, double r, double ri) {
    std::vector<V2> v;
    for (int i = 0; i < 2 * n; ++i) {
        const double a = (180.0 * i / n) * kPi / 180.0;
        const double rr = i % 2 == 0 ? r : ri;
        v.push_back({c.x + rr * std::sin(a), c.y + rr * std::cos(a)});
    }
    return polygon(p, v);
}

double heart(V2 p, V2 c, double size) {
    // The unit heart has its tip at the origin and its lobes up to y = 1.
    V2 q = (p - c) * (1.0 / size);
    // Folding x lets one half serve both. x is scaled by 1.05 but y by 0.51, so the sign holds
    // while the distance is approximate.
    q = {std::abs(q.x) * 1.05, (q.y + 1.0) * 0.5 * 1.02};
    double d;
    if (q.y + q.x > 1.0) {
        d = len(q - V2{0.25, 0.75}) - std::sqrt(2.0) / 4.0;
    } else {
        const V2 a = q - V2{0.0, 1.0};
        const double t = 0.5 * std::max(q.x + q.y, 0.0);
        const V2 b = q - V2{t, t};
        d = std::sqrt(std::min(dot(a, a), dot(b, b))) * (q.x - q.y > 0 ? 1.0 : -1.0);
    }
    return d * size * 2.0;
}

double arc(V2 p, V2 c, double r, double w, double dirDeg, double halfDeg) {
    const V2 q = p - c;
    const double ang = std::atan2(q.x, q.y) * 180.0 / kPi; // 0 = up, clockwise positive
    double diff = std::fmod(std::abs(ang - dirDeg), 360.0);
    // Takes the shorter way round: -170 against 170 differs by 340, which becomes 20.
    if (diff > 180.0) diff = 360.0 - diff;
    if (diff <= halfDeg) return std::abs(len(q) - r) - w;
    // Beyond the span the nearest part is an end cap, a circle of radius w.
    const double a1 = (dirDeg - halfDeg) * kPi / 180.0, a2 = (dirDeg + halfDeg) * kPi / 180.0;
    const V2 e1 = c + V2{r * std::sin(a1), r * std::cos(a1)};
    const V2 e2 = c + V2{r * std::sin(a2), r * std::cos(a2)};
    return std::min(len(p - e1), len(p - e2)) - w;
}

} // namespace levelgen
