// The tile styles, one row each, numbered by their place in the table (0 mahjong, 1 animal,
// 2 summer). Every reader of a style number goes through TileStyleOf, which reads any number
// without a row as mahjong.
//
// Adding a style: a row here, plus its art (the art baker's 34 faces under "Faces/<atlas>/" and
// its menu button picture "Menu/<button>"). The menu's button, the board's materials, the
// marker and the bot's choice follow from the row.
#pragma once

#include <array>
#include <cstddef>

namespace game {

struct TileStyle {
    const char* atlas;                 // the face pictures, "Faces/<atlas>/<face index>"
    const char* folder;                // the face materials, "Cells/<folder>/Materials/<name>" and
                                       // "Cells/<folder>/DarkMaterials/<name>"
    std::array<const char*, 34> faces; // the material names by face index
    const char* button; // the menu's choice, "UIPanel/StyleGroup/<button>", picture "Menu/<button>"
};

inline constexpr std::array<TileStyle, 3> kTileStyles = {{
    {"mahjong",
     "MjCubeD",
     {"mjpng_w1", "mjpng_w2", "mjpng_w3", "mjpng_w4", "mjpng_w5", "mjpng_w6", "mjpng_w7",
      "mjpng_w8", "mjpng_w9", "mjpng_c1", "mjpng_c2", "mjpng_c3", "mjpng_c4", "mjpng_c5",
      "mjpng_c6", "mjpng_c7", "mjpng_c8", "mjpng_c9", "mjpng_t1", "mjpng_t2", "mjpng_t3",
      "mjpng_t4", "mjpng_t5", "mjpng_t6", "mjpng_t7", "mjpng_t8", "mjpng_t9", "mjpng_ee",
      "mjpng_ss", "mjpng_ww", "mjpng_nn", "mjpng_cc", "mjpng_ff", "mjpng_bb"},
     "PBS_Mahjong"},
    {"animal",
     "AnimalD",
     {"qapng_01", "qapng_02", "qapng_03", "qapng_04", "qapng_05", "qapng_06", "qapng_07",
      "qapng_08", "qapng_09", "qapng_10", "qapng_11", "qapng_12", "qapng_13", "qapng_14",
      "qapng_15", "qapng_16", "qapng_17", "qapng_18", "qapng_19", "qapng_20", "qapng_21",
      "qapng_22", "qapng_23", "qapng_24", "qapng_25", "qapng_26", "qapng_27", "qapng_28",
      "qapng_29", "qapng_30", "qapng_31", "qapng_32", "qapng_33", "qapng_34"},
     "PBS_Animal"},
    // The summer names skip 14 and 20.
    {"summer",
     "SummerD",
     {"Summer_01", "Summer_02", "Summer_03", "Summer_04", "Summer_05", "Summer_06", "Summer_07",
      "Summer_08", "Summer_09", "Summer_10", "Summer_11", "Summer_12", "Summer_13", "Summer_15",
      "Summer_16", "Summer_17", "Summer_18", "Summer_19", "Summer_21", "Summer_22", "Summer_23",
      "Summer_24", "Summer_25", "Summer_26", "Summer_27", "Summer_28", "Summer_29", "Summer_30",
      "Summer_31", "Summer_32", "Summer_33", "Summer_34", "Summer_35", "Summer_36"},
     "PBS_Summer"},
}};

// The row of a style number: any number without a row is mahjong's, 0.
constexpr size_t TileStyleRow(int style) {
    return style > 0 && static_cast<size_t>(style) < kTileStyles.size() ? static_cast<size_t>(style)
                                                                        : 0;
}
constexpr const TileStyle& TileStyleOf(int style) {
    return kTileStyles[TileStyleRow(style)];
}

} // namespace game
