// The catalogue's layouts as the program stores them: packed, and written out in the board
// notation when the tables are made.
//
// A packed layout is '~', the row length, 1 when one empty row follows the last layer (else
// 0), then every layer: its number of rows, then for each tile in reading order the number of
// empty cells before it, and '.' at the layer's end. Numbers are single digits 0 to 63 of
// kPackDigits; the digit 63 stands for 63 empty cells without a tile. A string without the
// leading '~' is no packed layout and is taken as it stands.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace game {

inline constexpr std::string_view kPackDigits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+*";

// Appends the text of a packed layout (or the string itself) to `out`.
void UnpackLayout(std::string& out, std::string_view code);

// The texts of a table's entries, all kept in `store`, which must not change afterwards.
template <size_t N>
std::array<std::string_view, N> UnpackTable(std::string& store,
                                            const std::array<std::string_view, N>& codes) {
    std::array<size_t, N + 1> at{};
    for (size_t i = 0; i < N; ++i) {
        at[i] = store.size();
        UnpackLayout(store, codes[i]);
    }
    at[N] = store.size();
    std::array<std::string_view, N> out;
    for (size_t i = 0; i < N; ++i)
        out[i] = std::string_view(store).substr(at[i], at[i + 1] - at[i]);
    return out;
}

} // namespace game
