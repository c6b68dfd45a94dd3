// levelgen: writes the level catalogue source, or prints a contact sheet of all levels.
//
//   levelgen <output.cpp>   write the tables
//   levelgen --sheet        print every level: a map of its tiles by layer, and its counts
//   levelgen --layers       the same, with every layer drawn beside the map
//
// The output depends on nothing but this program: no clock, no random device.
#include "catalogue.h"
#include "designs.h"
#include "layout.h"
#include "playability.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace levelgen {
namespace {

// What the writers need of a level: the tiles, and the name that goes into comments and headings.
struct Entry {
    Layout layout;
    std::string name;
};

// Levels 0 and 85 come from fixed texts and must be caught before generated_level() is asked. The
// result holds its own copies of layout and name.
Entry make_level(int level) {
    if (level == 0) return {parse(kLevel0), "fixed layout"};
    if (level == 85) return {parse(kLevel85), "fixed layout"};
    const Generated& g = generated_level(level);
    return {g.layout, g.name};
}

Entry make_menu_board() {
    const Generated g = menu_board();
    return {g.layout, g.name};
}

// Digits of the packed layouts: values 0 to 63.
constexpr std::string_view kDigits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+*";

// A layout packed into a few characters per tile (unpacked by the code written below): '~',
// the row length, 1 when one empty row follows the last layer, then every layer: its rows,
// then for each tile in reading order the empty cells before it, and '.' at its end. The
// digit 63 stands for 63 empty cells without a tile.
std::string pack(const Layout& l) {
    // A single row "x.x" packs to "~DABAB.": width 3 is D, no closing row is A, one row is B, then
    // gaps of 0 and 1 are A and B, and the dot ends the layer. Width and row counts are written as
    // one digit each, so neither may exceed 63.
    std::string s = "~";
    s += kDigits[static_cast<size_t>(l.width)];
    s += kDigits[l.closingRow ? 1 : 0];
    for (int z = 0; z < l.layers(); ++z) {
        s += kDigits[static_cast<size_t>(l.rows[static_cast<size_t>(z)])];
        // The gap runs on across row ends but starts afresh in each layer, just as the unpacking
        // code restarts its position.
        int gap = 0;
        for (int r = 0; r < l.rows[static_cast<size_t>(z)]; ++r)
            for (int c = 0; c < l.width; ++c) {
                if (!l.has(z, c, r)) {
                    ++gap;
                    continue;
                }
                // Long gaps are split, since digit 63 skips cells without placing a tile. A gap of
                // 130 becomes '*', '*', 'E' (63 + 63 + 4), and one of exactly 63 becomes '*', 'A':
                // the closing digit below 63 is what sets the tile.
                for (; gap >= 63; gap -= 63) s += kDigits[63];
                s += kDigits[static_cast<size_t>(gap)];
                gap = 0;
            }
        // Empty cells after the last tile are not written; the unpacking code starts from a grid
        // full of dots. '.' is not among the digits, so it can't be mistaken for a gap.
        s += '.';
    }
    return s;
}

// Copied verbatim into the generated source, so its digits and its reading order must change
// together with pack(). It opens an unnamed namespace and leaves it open: the first write_table()
// call puts its store inside and closes it. unpack_table notes offsets while the store grows and
// makes the views in a second pass, because growing may move the text and leave earlier views
// dangling.
const char* const kUnpack = R"(namespace {

// Each layout is stored packed and written out in the board notation when the program starts:
// '~', the row length, 1 when one empty row follows the last layer, then every layer: its
// rows, then for each tile in reading order the empty cells before it, and '.' at its end.
// Digits are values 0 to 63 of kDigits; 63 stands for 63 empty cells without a tile. Entries
// without the '~' are taken as they stand.
constexpr std::string_view kDigits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+*";

size_t digit(char ch) {
    return kDigits.find(ch);
}

void unpack(std::string& out, std::string_view code) {
    if (code.empty() || code[0] != '~') {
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

// The texts of a table, all in `store`, which is never changed afterwards.
template <size_t N>
std::array<std::string_view, N> unpack_table(std::string& store,
                                             const std::array<std::string_view, N>& codes) {
    std::array<size_t, N + 1> at{};
    for (size_t i = 0; i < N; ++i) {
        at[i] = store.size();
        unpack(store, codes[i]);
    }
    at[N] = store.size();
    std::array<std::string_view, N> out;
    for (size_t i = 0; i < N; ++i) out[i] = std::string_view(store).substr(at[i], at[i + 1] - at[i]);
    return out;
}

)";

std::string describe(int level, const Entry& e) {
    std::ostringstream s;
    s << "Level " << level << " (shown as " << level + 1 << "): " << e.name;
    return s.str();
}

// Reads as "7 x 5, 3 layers of 20, 12 and 4 tiles". The size shown is that of the bottom layer, so
// the layout must have at least one.
std::string counts(const Layout& l) {
    std::ostringstream s;
    s << l.width << " x " << l.rows[0] << ", " << l.layers() << " layers of";
    for (int z = 0; z < l.layers(); ++z)
        s << (z == 0 ? " " : z + 1 == l.layers() ? " and " : ", ") << l.count(z);
    s << " tiles";
    return s.str();
}

// Writes one table with its backing store. The caller must have opened an unnamed namespace, which
// the first line closes after the store. The store is defined ahead of the table that fills it, so
// within this source it is initialised first.
void write_table(std::ostream& out, const std::string& cls, int first, int layouts) {
    // The two extra places are the "z" entries written at the end. They lack the '~', so they are
    // copied as they stand: layouts without layers.
    const int n = layouts + 2;
    out << "std::string store" << cls << ";\n}\n\n"
        << "const std::array<std::string_view, " << n << "> " << cls
        << "::TabDef0 = unpack_table(\n"
        << "    store" << cls << ", std::array<std::string_view, " << n << ">{\n";
    for (int i = 0; i < layouts; ++i) {
        const Entry e = make_level(first + i);
        out << "        // " << describe(first + i, e) << "\n        // " << counts(e.layout)
            << "\n        \"" << pack(e.layout) << "\",\n";
    }
    out << "        \"z\",\n        \"z\",\n    });\n\n";
}

// Builds the whole source in memory and opens the file last, so an existing file is left alone
// while the levels are being made. Returns 0, or 1 when the stream has failed, for example because
// the path can't be opened.
int write_source(const char* path) {
    std::ostringstream out;
    out << "// The level catalogue. Generated by tools/levelgen (levelgen <this file>); edit the\n"
           "// generator, not this file. `levelgen --layers` draws every level.\n"
           "#include \"game/levels/level_tables.h\"\n\n"
           "#include <string>\n\n"
           "namespace game {\n\n"
        << kUnpack;
    write_table(out, "LevelRandTableA0", 0, 50);
    // Each later table opens its own namespace, as kUnpack did for the first. The ranges must join
    // up without gaps and agree with the limits in LevelLayout below: the last one starts at 200
    // and holds 22 levels, up to 221.
    for (auto [cls, first, layouts] :
         {std::tuple{"LevelRandTableA1", 50, 50}, std::tuple{"LevelRandTableA2", 100, 50},
          std::tuple{"LevelRandTableA3", 150, 50}, std::tuple{"LevelRandTableA4", 200, 22}}) {
        out << "namespace {\n";
        write_table(out, cls, first, layouts);
    }
    const Entry board = make_menu_board();
    out << "namespace {\nstd::string storeLevelTable0;\n}\n\n"
           "const std::array<std::string_view, 2> LevelTable0::TabDef0 = unpack_table(\n"
           "    storeLevelTable0, std::array<std::string_view, 2>{\n"
        << "        // A board layout, " << board.name << ": " << counts(board.layout) << "\n"
        << "        \"" << pack(board.layout) << "\",\n"
        << "        // The main menu's model: four layers of five rows of seven cells\n";
    // Cuts the model after each '+' and writes every piece as its own string literal; neighbouring
    // literals join again when compiled, so "a+b" is written as "a+" and "b" and reads as before.
    // The rest after the last '+' follows the loop.
    std::string_view model = kMenuModel;
    for (size_t at; (at = model.find('+')) != std::string_view::npos; model.remove_prefix(at + 1))
        out << "        \"" << model.substr(0, at + 1) << "\"\n";
    out << "        \"" << model << "\",\n    });\n\n";
    // The generated lookup turns a level number into a table and an index. Negative numbers fall
    // into the first branch and large ones into the last, and the range check in pick answers both
    // with "z".
    out << "std::string_view LevelLayout(int level) {\n"
           "    auto pick = [](const auto& table, int i) -> std::string_view {\n"
           "        return i >= 0 && i < static_cast<int>(table.size()) ? table[i] : \"z\";\n"
           "    };\n"
           "    if (level < 50) return pick(LevelRandTableA0::TabDef0, level);\n"
           "    if (level < 100) return pick(LevelRandTableA1::TabDef0, level - 50);\n"
           "    if (level < 150) return pick(LevelRandTableA2::TabDef0, level - 100);\n"
           "    if (level < 200) return pick(LevelRandTableA3::TabDef0, level - 150);\n"
           "    return pick(LevelRandTableA4::TabDef0, level - 200);\n"
           "}\n\n"
           "} // namespace game\n";
    // Binary mode keeps the line ends as they are, so the output is the same on every platform.
    std::ofstream f(path, std::ios::binary);
    f << out.str();
    return f ? 0 : 1;
}

// A map of the level seen from above: each tile's cell shows its layer number (1 = bottom);
// where tiles of several layers share a cell, the highest one shows.
void print_sheet(bool layers) {
    for (int level = 0; level < kLevelCount; ++level) {
        const Entry e = make_level(level);
        const Layout& l = e.layout;
        std::cout << describe(level, e) << ": " << counts(l) << "; "
                  << static_cast<int>(free_share(l) * 100 + 0.5) << " % free at the start\n";
        // Layers may differ in their number of rows, so the map takes the tallest; has() answers
        // false for rows a shorter layer lacks.
        int rows = 0;
        for (int r : l.rows) rows = std::max(rows, r);
        for (int r = 0; r < rows; ++r) {
            std::string line;
            for (int c = 0; c < l.width; ++c) {
                char ch = '.';
                // Going upwards, each higher tile overwrites the character below it, so tiles on
                // layers 0 and 2 of one cell show as 3.
                for (int z = 0; z < l.layers(); ++z)
                    if (l.has(z, c, r)) ch = static_cast<char>('1' + z);
                line += ch;
            }
            if (layers) {
                for (int z = 0; z < l.layers(); ++z) {
                    line += "  ";
                    for (int c = 0; c < l.width; ++c) line += l.has(z, c, r) ? 'x' : '.';
                }
            }
            std::cout << "  " << line << "\n";
        }
        std::cout << "\n";
    }
}

} // namespace
} // namespace levelgen

int main(int argc, char** argv) {
    const std::string arg = argc > 1 ? argv[1] : "";
    if (arg == "--sheet" || arg == "--layers") {
        levelgen::print_sheet(arg == "--layers");
        return 0;
    }
    // A leading '-' is refused so that a mistyped option does not become the name of an output
    // file.
    if (argc != 2 || arg.empty() || arg[0] == '-') {
        std::cerr << "usage: levelgen <output.cpp> | --sheet | --layers\n";
        return 2;
    }
    return levelgen::write_source(argv[1]);
}
