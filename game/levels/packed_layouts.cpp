#include "game/levels/packed_layouts.h"

namespace game {

namespace {
// The value of each character as a digit (0 for a character that is none), by table: every
// layout is unpacked at start-up, a few hundred thousand characters in all.
constexpr std::array<unsigned char, 256> kDigitOf = [] {
    std::array<unsigned char, 256> t{};
    for (size_t d = 0; d < kPackDigits.size(); ++d)
        t[static_cast<unsigned char>(kPackDigits[d])] = static_cast<unsigned char>(d);
    return t;
}();

size_t digit(char ch) {
    return kDigitOf[static_cast<unsigned char>(ch)];
}
} // namespace

void UnpackLayout(std::string& out, std::string_view code) {
    if (code.size() < 3 || code[0] != '~') {
        out += code;
        return;
    }
    const size_t width = digit(code[1]);
    const bool closing = digit(code[2]) == 1;
    std::string cells;
    for (size_t i = 3; i < code.size(); ++i) {
        const size_t rows = digit(code[i++]);
        cells.assign(width * rows, '.');
        for (size_t at = 0; i < code.size() && code[i] != '.'; ++i) {
            const size_t skip = digit(code[i]);
            at += skip;
            // A skip of 63 sets no tile, so 70 empty cells before a tile are written as 63 and
            // then 7.
            if (skip < 63 && at < cells.size()) cells[at++] = 'x';
        }
        for (size_t r = 0; r < rows; ++r) {
            out.append(cells, r * width, width);
            out += r + 1 < rows ? '-' : '/';
        }
    }
    if (closing) out.append(width, '.') += '-';
    out += 'z';
}

} // namespace game
