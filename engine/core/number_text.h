// Numbers to text and back without the C library's printf and scanf families, which bring
// their long-double formatting and parsing code into the web build.
//
//   formatG(v, p)      the text of printf's "%.<p>g"
//   formatFixed(v, d)  the text of printf's "%.<d>f"
//   parseNumber(s, v)  the whole of `s` as a decimal number: an optional sign, digits with an
//                      optional point and fraction, an optional exponent (e or E, a sign,
//                      digits); no spaces, hexadecimal, infinity or NaN. Correctly rounded,
//                      as strtod is.
//
// The formatting works on the exact decimal expansion of the binary value and rounds it half
// to even, as printf does, so both give the same characters.
#pragma once

#include <string>
#include <string_view>

namespace engine {

std::string formatG(double v, int precision = 6);
std::string formatFixed(double v, int decimals = 6);

bool parseNumber(std::string_view s, double& out);
// The same, rounded to a float (through the nearest double).
bool parseNumber(std::string_view s, float& out);

} // namespace engine
