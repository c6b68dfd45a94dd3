/*
 * Expands a packed layout layer by layer: each layer is first filled with empty cells, then tiles
 * are set, then its rows are written out.
 */
#include "game/levels/packed_layouts.h"

namespace game {

namespace {
size_t digit(char ch) {
    const size_t d = kPackDigits.find(ch);
    return d == std::string_view::npos ? 0 : d;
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
