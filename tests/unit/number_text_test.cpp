// Numbers to text and back without printf and scanf: the same characters as printf, the same
// values as strtod.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/number_text.h"

using engine::formatFixed;
using engine::formatG;
using engine::parseNumber;

namespace {

// The star in the format takes the precision as an int argument ahead of the value. DBL_MAX with
// 17 decimals needs 309 digits, a point and 17 more, well within the buffer.
std::string printed(const char* format, int precision, double v) {
    char buf[1200];
    std::snprintf(buf, sizeof buf, format, precision, v);
    return buf;
}

// Floats from random bit patterns: every exponent, subnormals and all.
float randomFloat(std::uint32_t& s) {
    // Unsigned arithmetic wraps at 32 bits, and the caller's state advances through the reference,
    // so one seed gives the same floats in every run.
    s = s * 1664525u + 1013904223u;
    float f = 0.0f;
    std::memcpy(&f, &s, sizeof f);
    return f;
}

const double kEdges[] = {0.0,  -0.0,    1.0,       -1.0,     0.5,       0.05,    1000000.125,
                         2.5,  0.125,   9.9999999, 99.95,    0.00001,   0.0001,  123456789.0,
                         1e21, 1e-300,  DBL_MAX,   DBL_MIN,  4.9e-324,  FLT_MAX, FLT_TRUE_MIN,
                         0.1,  1.0 / 3, -2.675,    INFINITY, -INFINITY, NAN};

TEST(NumberText, FormatsAsPrintfDoes) {
    for (double v : kEdges)
        for (int p : {0, 1, 2, 3, 6, 9, 17}) {
            EXPECT_EQ(formatG(v, p), printed("%.*g", p, v)) << v << " %." << p << "g";
            EXPECT_EQ(formatFixed(v, p), printed("%.*f", p, v)) << v << " %." << p << "f";
        }
    std::uint32_t s = 1;
    for (int i = 0; i < 20000; ++i) {
        const auto v = static_cast<double>(randomFloat(s));
        ASSERT_EQ(formatG(v, 9), printed("%.*g", 9, v)) << v;
        ASSERT_EQ(formatG(v, 6), printed("%.*g", 6, v)) << v;
        if (std::fabs(v) < 1e30) {
            ASSERT_EQ(formatFixed(v, 2), printed("%.*f", 2, v)) << v;
        }
    }
}

TEST(NumberText, FloatsReadBackFromNineDigits) {
    std::uint32_t s = 7;
    for (int i = 0; i < 20000; ++i) {
        const float v = randomFloat(s);
        // parseNumber refuses inf and nan, so such values have no way back from text.
        if (!std::isfinite(v)) continue;
        float back = 0.0f;
        ASSERT_TRUE(parseNumber(formatG(v, 9), back)) << formatG(v, 9);
        ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << formatG(v, 9); // -0 stays -0
    }
}

TEST(NumberText, ReadsWhatStrtodReads) {
    for (const char* text : {"0",
                             "-0",
                             "+7",
                             "1.",
                             ".5",
                             "-.5e-3",
                             "12.5E+2",
                             "0.1",
                             "3.40282347e+38",
                             "1e22",
                             "1e23",
                             "9007199254740993",
                             "123456789012345678901234567890",
                             "0.000000000000000000000000001",
                             "2.2250738585072011e-308",
                             "4.9406564584124654e-324",
                             "1e400",
                             "-1e400",
                             "1e-400",
                             "0000000000000000000000000000001.5",
                             "1.00000000000000000000000000001"}) {
        // Text beyond the range still counts as read: 1e400 must give strtod's infinity and 1e-400
        // its zero. 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes to the
        // even one, 9007199254740992.
        double v = 0.0;
        ASSERT_TRUE(parseNumber(text, v)) << text;
        const double want = std::strtod(text, nullptr);
        EXPECT_EQ(std::memcmp(&v, &want, sizeof v), 0) << text << " read " << v;
        float f = 0.0f;
        // strtof rounds the decimal once, straight to float, so a float read by way of a double
        // could differ in the last bit.
        ASSERT_TRUE(parseNumber(text, f)) << text;
        EXPECT_EQ(f, std::strtof(text, nullptr)) << text;
    }
    // strtod would take the leading number of 1.2.3 or skip the space in front of 1; parseNumber
    // has to match the whole text and takes no hex, infinity or NaN.
    for (const char* text : {"", "+", "-", ".", "e5", "1e", "1e+", "0x10", "inf", "nan", " 1", "1 ",
                             "1.2.3", "1,5", "--1"}) {
        double v = 0.0;
        EXPECT_FALSE(parseNumber(text, v)) << '"' << text << '"';
    }
}

} // namespace
