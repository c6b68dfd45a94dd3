#include "game/play/saved_game.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <type_traits>

namespace game {

namespace {

constexpr const char* kHeader = "tilestack saved game";

std::uint32_t checksum(std::string_view s) {
    std::uint32_t h = 2166136261u; // FNV-1a
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// The text of a saved game, written with the stream operators but without a stream's cost per
// number (a game is saved after every pair, and its text has a few thousand numbers).
class Text {
  public:
    Text& operator<<(const char* s) {
        text_ += s;
        return *this;
    }
    Text& operator<<(const std::string& s) {
        text_ += s;
        return *this;
    }
    Text& operator<<(char c) {
        text_ += c;
        return *this;
    }
    template <class N>
    requires std::is_integral_v<N> Text& operator<<(N n) {
        char buf[24];
        text_.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
        return *this;
    }
    std::string& str() { return text_; }

  private:
    std::string text_;
};

void putCells(Text& o, const std::vector<BoardCell>& cells) {
    o << cells.size();
    for (const BoardCell& c : cells)
        o << ' ' << c.x << ',' << c.y << ',' << c.z << ',' << c.loc << ',' << c.idx << ','
          << c.face;
}

bool getCell(std::istream& in, BoardCell& c) {
    std::string t;
    if (!(in >> t)) return false;
    char tail = 0;
    if (std::sscanf(t.c_str(), "%d,%d,%d,%d,%d,%d%c", &c.x, &c.y, &c.z, &c.loc, &c.idx, &c.face,
                    &tail) != 6)
        return false;
    const bool inGrid = c.x >= 0 && c.x < 64 && c.y >= 0 && c.y < 28 && c.z >= 0 && c.z < 12;
    const bool code = c.loc == 120 || c.loc == 113 || c.loc == 46;
    const bool tile = c.idx == 0 ? c.face == 0 : c.loc == 120 && c.idx < 500 && c.face > 0;
    return inGrid && code && tile;
}

bool getCells(std::istream& in, std::vector<BoardCell>& cells) {
    long n = -1;
    if (!(in >> n) || n < 0 || n > 64 * 28 * 12) return false;
    cells.resize(static_cast<size_t>(n));
    for (BoardCell& c : cells)
        if (!getCell(in, c)) return false;
    return true;
}

// The next line, which must begin with `key`; its rest in `rest`.
bool field(std::istream& in, const char* key, std::istringstream& rest) {
    std::string line;
    if (!std::getline(in, line)) return false;
    std::istringstream l(line);
    std::string k;
    if (!(l >> k) || k != key) return false;
    std::string remaining;
    std::getline(l, remaining);
    rest = std::istringstream(remaining);
    return true;
}

} // namespace

std::string WriteSavedGame(const SavedGame& g) {
    Text o;
    o << kHeader << "\nversion " << SavedGame::kVersion << "\nlevel " << g.level << "\nstyle "
      << g.style << "\nbackground " << g.background << "\nscore " << g.score << "\nchain "
      << g.chain.count << ' ' << num(g.chain.window) << "\nclock " << num(g.clock) << "\nhints "
      << g.hints << "\nreshuffles " << g.reshuffles << "\nview " << num(g.cameraPosition.x) << ' '
      << num(g.cameraPosition.y) << ' ' << num(g.cameraPosition.z) << ' ' << num(g.cameraRotation.w)
      << ' ' << num(g.cameraRotation.x) << ' ' << num(g.cameraRotation.y) << ' '
      << num(g.cameraRotation.z) << ' ' << num(g.cameraZoom) << "\ncells ";
    putCells(o, g.cells);
    o << "\nsteps " << g.steps.size() << '\n';
    for (const UndoStep& s : g.steps) {
        o << "step " << s.score << ' ' << s.chain.count << ' ' << num(s.chain.window);
        for (const BoardCell& c : s.pair)
            o << ' ' << c.x << ',' << c.y << ',' << c.z << ',' << c.loc << ',' << c.idx << ','
              << c.face;
        o << ' ';
        putCells(o, s.before);
        o << '\n';
    }
    std::string& text = o.str();
    char sum[32];
    std::snprintf(sum, sizeof sum, "sum %08x\n", checksum(text));
    return text + sum;
}

std::optional<SavedGame> ReadSavedGame(const std::string& text, std::string& why) {
    // The header and the version first (a later version may change everything after them),
    // then the checksum: a cut or altered text goes no further.
    if (text.rfind(std::string(kHeader) + "\n", 0) != 0) {
        why = "not a saved game";
        return std::nullopt;
    }
    int version = 0;
    if (std::sscanf(text.c_str() + std::strlen(kHeader) + 1, "version %d", &version) != 1) {
        why = "no version";
        return std::nullopt;
    }
    if (version != SavedGame::kVersion) {
        why = "version " + std::to_string(version) + ", this build reads " +
              std::to_string(SavedGame::kVersion);
        return std::nullopt;
    }
    const size_t last = text.rfind("sum ");
    unsigned sum = 0;
    char tail = 0;
    if (last == std::string::npos || (last > 0 && text[last - 1] != '\n') ||
        std::sscanf(text.c_str() + last, "sum %8x%c", &sum, &tail) != 2 || tail != '\n' ||
        last + 13 != text.size()) {
        why = "cut short";
        return std::nullopt;
    }
    const std::string body = text.substr(0, last);
    if (checksum(body) != sum) {
        why = "checksum does not match";
        return std::nullopt;
    }
    std::istringstream in(body);
    std::string header;
    std::getline(in, header);
    std::istringstream f;
    std::getline(in, header); // the version, read above
    SavedGame g;
    size_t steps = 0;
    const bool ok = field(in, "level", f) && (f >> g.level) && field(in, "style", f) &&
                    (f >> g.style) && field(in, "background", f) && (f >> g.background) &&
                    field(in, "score", f) && (f >> g.score) && field(in, "chain", f) &&
                    (f >> g.chain.count >> g.chain.window) && field(in, "clock", f) &&
                    (f >> g.clock) && field(in, "hints", f) && (f >> g.hints) &&
                    field(in, "reshuffles", f) && (f >> g.reshuffles) && field(in, "view", f) &&
                    (f >> g.cameraPosition.x >> g.cameraPosition.y >> g.cameraPosition.z >>
                     g.cameraRotation.w >> g.cameraRotation.x >> g.cameraRotation.y >>
                     g.cameraRotation.z >> g.cameraZoom) &&
                    field(in, "cells", f) && getCells(f, g.cells) && field(in, "steps", f) &&
                    (f >> steps) && steps <= 500;
    if (!ok) {
        why = "a line does not read";
        return std::nullopt;
    }
    for (size_t i = 0; i < steps; ++i) {
        UndoStep s;
        if (!field(in, "step", f) || !(f >> s.score >> s.chain.count >> s.chain.window) ||
            !getCell(f, s.pair[0]) || !getCell(f, s.pair[1]) || !getCells(f, s.before)) {
            why = "step " + std::to_string(i + 1) + " does not read";
            return std::nullopt;
        }
        g.steps.push_back(std::move(s));
    }
    if (g.level < 0 || g.hints < 0 || g.hints > 5 || g.cells.empty()) {
        why = "values out of range";
        return std::nullopt;
    }
    return g;
}

} // namespace game
