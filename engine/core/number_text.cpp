#include "engine/core/number_text.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#include <cstdlib>
#endif

namespace engine {

namespace {

#ifdef __EMSCRIPTEN__
// The browser's own correctly rounded reading, for the rare number past the quick way below.
EM_JS(double, ts_parse_number, (const char* s, int n), { return Number(UTF8ToString(s, n)); });
#endif

// The exact decimal expansion of |v| (finite): value = 0.d0 d1 d2 ... x 10^point, no leading
// zero digit; no digits for zero.
struct Decimal {
    std::vector<unsigned char> digits;
    int point = 0;
};

Decimal expand(double v) {
    Decimal d;
    int e2 = 0;
    const double m = std::frexp(std::fabs(v), &e2);
    if (m == 0.0) return d;
    auto mant = static_cast<std::uint64_t>(std::ldexp(m, 53)); // exact: 53 bits
    int e = e2 - 53;                                           // |v| = mant x 2^e
    while ((mant & 1) == 0) {
        mant >>= 1;
        ++e;
    }
    std::vector<unsigned char> le; // little-endian digits of an integer
    for (std::uint64_t t = mant; t; t /= 10) le.push_back(static_cast<unsigned char>(t % 10));
    auto times = [&le](std::uint32_t f) {
        std::uint64_t carry = 0;
        for (unsigned char& x : le) {
            const std::uint64_t t = x * static_cast<std::uint64_t>(f) + carry;
            x = static_cast<unsigned char>(t % 10);
            carry = t / 10;
        }
        for (; carry; carry /= 10) le.push_back(static_cast<unsigned char>(carry % 10));
    };
    int shift = 0; // |v| = le x 10^shift
    if (e > 0) {
        for (; e >= 28; e -= 28) times(1u << 28);
        if (e) times(1u << e);
    } else if (e < 0) {
        // m / 2^n = m x 5^n / 10^n
        shift = e;
        int n = -e;
        for (; n >= 12; n -= 12) times(244140625u); // 5^12
        std::uint32_t p = 1;
        while (n-- > 0) p *= 5;
        if (p > 1) times(p);
    }
    d.digits.assign(le.rbegin(), le.rend());
    d.point = static_cast<int>(d.digits.size()) + shift;
    return d;
}

// Keeps the first n digits (n < 0: none), rounded half to even on the exact value. A carry out
// of the first digit adds a digit in front (and moves the point).
void roundTo(Decimal& d, int n) {
    if (n < 0) {
        d.digits.clear();
        return;
    }
    const int size = static_cast<int>(d.digits.size());
    bool up = false;
    if (n < size) {
        const unsigned char r = d.digits[static_cast<size_t>(n)];
        if (r != 5) {
            up = r > 5;
        } else {
            for (int i = n + 1; i < size && !up; ++i) up = d.digits[static_cast<size_t>(i)] != 0;
            if (!up) up = n > 0 && (d.digits[static_cast<size_t>(n - 1)] & 1); // a tie
        }
    }
    d.digits.resize(static_cast<size_t>(n), 0);
    if (!up) return;
    int i = n - 1;
    for (; i >= 0 && d.digits[static_cast<size_t>(i)] == 9; --i)
        d.digits[static_cast<size_t>(i)] = 0;
    if (i >= 0) {
        ++d.digits[static_cast<size_t>(i)];
    } else {
        d.digits.insert(d.digits.begin(), 1);
        ++d.point;
    }
}

char digitAt(const Decimal& d, int i) {
    return i >= 0 && i < static_cast<int>(d.digits.size())
               ? static_cast<char>('0' + d.digits[static_cast<size_t>(i)])
               : '0';
}

// The digits from place `point` on, with `decimals` of them after the point.
void putFixed(std::string& out, const Decimal& d, int decimals) {
    if (d.point <= 0) out += '0';
    for (int i = 0; i < d.point; ++i) out += digitAt(d, i);
    if (decimals <= 0) return;
    out += '.';
    for (int i = d.point; i < d.point + decimals; ++i) out += digitAt(d, i);
}

// %g drops the fraction's trailing zeros, and the point with them.
void dropTrailingZeros(std::string& out, size_t from) {
    if (out.find('.', from) == std::string::npos) return;
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
}

bool special(double v, std::string& out) {
    if (std::isnan(v)) {
        out = std::signbit(v) ? "-nan" : "nan";
        return true;
    }
    if (std::isinf(v)) {
        out = v < 0 ? "-inf" : "inf";
        return true;
    }
    return false;
}

} // namespace

std::string formatFixed(double v, int decimals) {
    std::string out;
    if (special(v, out)) return out;
    if (decimals < 0) decimals = 6;
    if (std::signbit(v)) out = "-";
    Decimal d = expand(v);
    if (!d.digits.empty()) roundTo(d, d.point + decimals);
    if (d.digits.empty()) d.point = 0;
    putFixed(out, d, decimals);
    return out;
}

std::string formatG(double v, int precision) {
    std::string out;
    if (special(v, out)) return out;
    if (precision < 0) precision = 6;
    if (precision == 0) precision = 1;
    if (std::signbit(v)) out = "-";
    const size_t from = out.size();
    Decimal d = expand(v);
    if (d.digits.empty()) return out + "0";
    roundTo(d, precision);
    d.digits.resize(static_cast<size_t>(precision)); // a carry made one digit more, a zero
    const int x = d.point - 1;                       // the exponent of the first digit
    if (x < -4 || x >= precision) {
        out += digitAt(d, 0);
        if (precision > 1) {
            out += '.';
            for (int i = 1; i < precision; ++i) out += digitAt(d, i);
        }
        dropTrailingZeros(out, from);
        out += x < 0 ? "e-" : "e+";
        const int ax = x < 0 ? -x : x;
        if (ax < 10) out += '0';
        out += std::to_string(ax);
    } else {
        putFixed(out, d, precision - 1 - x);
        dropTrailingZeros(out, from);
    }
    return out;
}

bool parseNumber(std::string_view s, double& out) {
    const size_t n = s.size();
    size_t i = 0;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // Up to 19 significant digits in `mant`; the value is mant x 10^exp10, exactly unless
    // `inexact` (a non-zero digit past the 19th).
    std::uint64_t mant = 0;
    int kept = 0, exp10 = 0;
    bool any = false, inexact = false;
    auto digit = [&](char c, bool fraction) {
        any = true;
        if (mant == 0 && c == '0') {
            if (fraction) --exp10;
        } else if (kept < 19) {
            mant = mant * 10 + static_cast<std::uint64_t>(c - '0');
            ++kept;
            if (fraction) --exp10;
        } else {
            if (!fraction) ++exp10;
            inexact = inexact || c != '0';
        }
    };
    for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i) digit(s[i], false);
    if (i < n && s[i] == '.')
        for (++i; i < n && s[i] >= '0' && s[i] <= '9'; ++i) digit(s[i], true);
    if (!any) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool below = false;
        if (i < n && (s[i] == '+' || s[i] == '-')) below = s[i++] == '-';
        if (i == n) return false;
        int e = 0;
        for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i)
            if (e < 100000) e = e * 10 + (s[i] - '0');
        exp10 += below ? -e : e;
    }
    if (i != n) return false;
    // Exact powers of ten: a whole number below 2^53 times or divided by one of them is
    // rounded once, so correctly.
    static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (mant == 0) {
        out = negative ? -0.0 : 0.0;
    } else if (!inexact && mant <= (std::uint64_t{1} << 53) && exp10 >= -22 && exp10 <= 22) {
        const double m = static_cast<double>(mant);
        out = exp10 < 0 ? m / kTens[-exp10] : m * kTens[exp10];
        if (negative) out = -out;
    } else {
#ifdef __EMSCRIPTEN__
        out = ts_parse_number(s.data(), static_cast<int>(s.size()));
#else
        out = std::strtod(std::string(s).c_str(), nullptr);
#endif
    }
    return true;
}

bool parseNumber(std::string_view s, float& out) {
    double v = 0.0;
    if (!parseNumber(s, v)) return false;
    // Past the largest float: the largest below half its last step beyond, else infinity.
    constexpr double kLimit = static_cast<double>(FLT_MAX) + 0x1p103;
    if (std::fabs(v) <= FLT_MAX)
        out = static_cast<float>(v);
    else
        out = std::copysign(std::fabs(v) < kLimit ? FLT_MAX : INFINITY,
                            static_cast<float>(v > 0 ? 1 : -1));
    return true;
}

} // namespace engine
