#include "game/play/saved_game.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "engine/core/number_text.h"
#include "game/board/make_cube.h"
#include "game/counts.h"
#include "game/levels/layout_decoder.h"
#include "game/levels/level_tables.h"
#include "game/play/play_script.h"
#include "game/view/camera_proc.h"

namespace game {

namespace {

constexpr const char* kHeader = "tilestack saved game";

std::uint32_t checksum(std::string_view s) {
    std::uint32_t h = 2166136261u; // FNV-1a
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

std::string num(float v) {
    return engine::formatG(static_cast<double>(v), 9); // enough digits to read back the same float
}

// A whole number that is all of `w`.
template <class N> bool whole(std::string_view w, N& v) {
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    return ec == std::errc() && end == w.data() + w.size() && !w.empty();
}

// Appends a whole number without a temporary string: a game is saved after every pair, and its
// text has a few thousand numbers.
template <class N> void put(std::string& o, N n) {
    char buf[24];
    o.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
}

void putCell(std::string& o, const BoardCell& c) {
    for (int v : {c.x, c.y, c.z, c.loc, c.idx}) {
        put(o, v);
        o += ',';
    }
    put(o, c.face);
}

void putCells(std::string& o, const std::vector<BoardCell>& cells) {
    put(o, cells.size());
    for (const BoardCell& c : cells) {
        o += ' ';
        putCell(o, c);
    }
}

// The words of one line (split at spaces), read in turn. Plain C++ rather than streams, which
// would bring a locale library into the web build.
class Words {
  public:
    explicit Words(std::string_view s = {}) : s_(s) {}

    bool word(std::string_view& w) {
        while (at_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[at_]))) ++at_;
        if (at_ == s_.size()) return false;
        const size_t from = at_;
        while (at_ < s_.size() && !std::isspace(static_cast<unsigned char>(s_[at_]))) ++at_;
        w = s_.substr(from, at_ - from);
        return true;
    }
    template <class T> bool number(T& v) {
        std::string_view w;
        if (!word(w)) return false;
        return whole(w, v);
    }
    bool number(float& v) {
        std::string_view w;
        return word(w) && engine::parseNumber(w, v) && std::isfinite(v);
    }
    template <class... T> bool numbers(T&... v) { return (number(v) && ...); }
    std::string_view rest() const { return s_.substr(at_); }

  private:
    std::string_view s_;
    size_t at_ = 0;
};

bool getCell(Words& in, BoardCell& c) {
    std::string_view w;
    if (!in.word(w)) return false;
    // Six whole numbers with a comma between each two.
    int* const parts[] = {&c.x, &c.y, &c.z, &c.loc, &c.idx, &c.face};
    for (size_t i = 0; i < 6; ++i) {
        const size_t comma = i < 5 ? w.find(',') : w.size();
        if (comma == std::string_view::npos || !whole(w.substr(0, comma), *parts[i])) return false;
        w.remove_prefix(std::min(w.size(), comma + 1));
    }
    const bool inGrid = c.x >= 0 && c.x < 64 && c.y >= 0 && c.y < 28 && c.z >= 0 && c.z < 12;
    const bool code = c.loc == 120 || c.loc == 113 || c.loc == 46;
    const bool tile =
        c.idx == 0 ? c.face == 0 : c.loc == 120 && c.idx > 0 && c.idx < 500 && c.face > 0;
    return inGrid && code && tile;
}

bool getCells(Words& in, std::vector<BoardCell>& cells) {
    long n = -1;
    if (!in.number(n) || n < 0 || n > 64 * 28 * 12) return false;
    cells.resize(static_cast<size_t>(n));
    for (BoardCell& c : cells)
        if (!getCell(in, c)) return false;
    return true;
}

// The lines of a text, read in turn.
class Lines {
  public:
    explicit Lines(std::string_view s) : s_(s) {}
    bool line(std::string_view& l) {
        if (at_ >= s_.size()) return false;
        const size_t end = std::min(s_.find('\n', at_), s_.size());
        l = s_.substr(at_, end - at_);
        at_ = end + 1;
        return true;
    }

  private:
    std::string_view s_;
    size_t at_ = 0;
};

// The next line, which must begin with `key`; its rest in `rest`.
bool field(Lines& in, const char* key, Words& rest) {
    std::string_view line, k;
    if (!in.line(line)) return false;
    Words words(line);
    if (!words.word(k) || k != key) return false;
    rest = Words(words.rest());
    return true;
}

} // namespace

std::string WriteSavedGame(const SavedGame& g) {
    return SavedGameWriter().write(g);
}

std::string SavedGameWriter::write(const SavedGame& g) {
    std::string o = std::string(kHeader) + "\nversion " + std::to_string(SavedGame::kVersion);
    o += "\nlevel " + std::to_string(g.level) + "\nstyle " + std::to_string(g.style) +
         "\nbackground " + std::to_string(g.background) + "\nscore " + std::to_string(g.score) +
         "\nchain " + std::to_string(g.chain.count) + ' ' + num(g.chain.window) + "\nclock " +
         num(g.clock) + "\nhints " + std::to_string(g.hints) + "\nreshuffles " +
         std::to_string(g.reshuffles) + "\nview";
    for (float v : {g.cameraPosition.x, g.cameraPosition.y, g.cameraPosition.z, g.cameraRotation.w,
                    g.cameraRotation.x, g.cameraRotation.y, g.cameraRotation.z, g.cameraZoom})
        o += ' ' + num(v);
    o += "\ncells ";
    putCells(o, g.cells);
    o += "\nsteps " + std::to_string(g.steps.size()) + '\n';
    // The lines of the last game's steps, used again for the steps that are the same.
    lines_.resize(std::min(lines_.size(), g.steps.size()));
    for (size_t i = 0; i < g.steps.size(); ++i) {
        const UndoStep& s = g.steps[i];
        if (i == lines_.size()) lines_.emplace_back();
        StepLine& l = lines_[i];
        if (l.text.empty() || !(l.step == s)) {
            l.step = s;
            l.text = "step " + std::to_string(s.score) + ' ' + std::to_string(s.chain.count) + ' ' +
                     num(s.chain.window);
            for (const BoardCell& c : s.pair) {
                l.text += ' ';
                putCell(l.text, c);
            }
            l.text += ' ';
            putCells(l.text, s.before);
            l.text += '\n';
        }
        o += l.text;
    }
    // "sum " and the checksum in eight hexadecimal digits.
    char sum[] = "sum 00000000\n";
    const std::uint32_t h = checksum(o);
    for (int i = 0; i < 8; ++i) sum[4 + i] = "0123456789abcdef"[(h >> (28 - 4 * i)) & 15];
    return o + sum;
}

std::optional<SavedGame> ReadSavedGame(const std::string& text, std::string& why) {
    // The header and the version first (a later version may change everything after them),
    // then the checksum: a cut or altered text goes no further.
    if (text.rfind(std::string(kHeader) + "\n", 0) != 0) {
        why = "not a saved game";
        return std::nullopt;
    }
    int version = 0;
    // "version", spaces, and a whole number (whatever follows it is a later version's).
    const char* at = text.c_str() + std::strlen(kHeader) + 1;
    const char* const end = text.c_str() + text.size();
    const bool word = std::strncmp(at, "version", 7) == 0;
    if (word) at += 7;
    while (at < end && std::isspace(static_cast<unsigned char>(*at))) ++at;
    if (!word || std::from_chars(at, end, version).ec != std::errc()) {
        why = "no version";
        return std::nullopt;
    }
    if (version != SavedGame::kVersion) {
        why = "version " + std::to_string(version) + ", this build reads " +
              std::to_string(SavedGame::kVersion);
        return std::nullopt;
    }
    const size_t last = text.rfind("sum ");
    std::uint32_t sum = 0;
    if (last == std::string::npos || (last > 0 && text[last - 1] != '\n') ||
        last + 13 != text.size() || text.back() != '\n' ||
        std::from_chars(text.data() + last + 4, text.data() + last + 12, sum, 16).ptr !=
            text.data() + last + 12) {
        why = "cut short";
        return std::nullopt;
    }
    const std::string body = text.substr(0, last);
    if (checksum(body) != sum) {
        why = "checksum does not match";
        return std::nullopt;
    }
    Lines in(body);
    std::string_view skipped;
    in.line(skipped); // the header and
    in.line(skipped); // the version, read above
    Words f;
    SavedGame g;
    size_t steps = 0;
    const bool ok =
        field(in, "level", f) && f.number(g.level) && field(in, "style", f) && f.number(g.style) &&
        field(in, "background", f) && f.number(g.background) && field(in, "score", f) &&
        f.number(g.score) && field(in, "chain", f) && f.numbers(g.chain.count, g.chain.window) &&
        field(in, "clock", f) && f.number(g.clock) && field(in, "hints", f) && f.number(g.hints) &&
        field(in, "reshuffles", f) && f.number(g.reshuffles) && field(in, "view", f) &&
        f.numbers(g.cameraPosition.x, g.cameraPosition.y, g.cameraPosition.z, g.cameraRotation.w,
                  g.cameraRotation.x, g.cameraRotation.y, g.cameraRotation.z, g.cameraZoom) &&
        field(in, "cells", f) && getCells(f, g.cells) && field(in, "steps", f) && f.number(steps) &&
        steps <= 500;
    if (!ok) {
        why = "a line does not read";
        return std::nullopt;
    }
    for (size_t i = 0; i < steps; ++i) {
        UndoStep s;
        if (!field(in, "step", f) || !f.numbers(s.score, s.chain.count, s.chain.window) ||
            !getCell(f, s.pair[0]) || !getCell(f, s.pair[1]) || !getCells(f, s.before)) {
            why = "step " + std::to_string(i + 1) + " does not read";
            return std::nullopt;
        }
        g.steps.push_back(std::move(s));
    }
    if (g.level < 0 || g.hints < 0 || g.hints > kHintsPerGame || g.cells.empty()) {
        why = "values out of range";
        return std::nullopt;
    }
    return g;
}

} // namespace game

namespace game {

namespace {

// The most points `pairs` pairs can earn: every pair in one quick combination.
long long MostPoints(int pairs) {
    long long points = 0;
    for (int c = 0; c < pairs; ++c)
        points += c > MakeCube::kPairsBeforeBonus
                      ? static_cast<long long>(MakeCube::kQuickBonusPoints) *
                            (c - MakeCube::kPairsBeforeBonus)
                      : MakeCube::kPairPoints;
    return points;
}

bool IsFace(int face) {
    return std::find(MakeCube::kFaceNumbers.begin(), MakeCube::kFaceNumbers.end(), face) !=
           MakeCube::kFaceNumbers.end();
}

// How far the camera can be from the origin in any axis (it starts 12 units away).
constexpr float kViewReach = 100.0f;

bool Within(float v, float lo, float hi) {
    return std::isfinite(v) && v >= lo && v <= hi;
}

// The level's layout, decoded as the board decodes it.
struct LevelShape {
    LocGrid loc;
    DecodedLayout size;
};

bool InLayout(const BoardCell& c, const LevelShape& s) {
    return s.loc.contains(c.x, c.y, c.z) && s.loc(c.x, c.y, c.z) != 0;
}

// Where the spreading move may put a tile down.
bool PutDown(const BoardCell& c, const LevelShape& s) {
    return c.z == 0 && c.x > 0 && c.x < s.size.DefMaxX && c.y > 0 && c.y < s.size.DefMaxY;
}

// A board of the level as play leaves it: every cell of the layout listed once (its tile there,
// removed or moved away), other cells only where the spreading move puts tiles down, each tile
// number once, every face on an even number of tiles. `tiles` gets the standing count.
bool FitsShape(const std::vector<BoardCell>& cells, const LevelShape& s, int& tiles,
               std::string& why) {
    std::vector<bool> seen(static_cast<size_t>(64 * 28 * 12), false);
    std::vector<bool> number(static_cast<size_t>(s.size.CardDefAmount) + 1, false);
    std::array<int, 64> faces{};
    int layoutCells = 0;
    tiles = 0;
    for (const BoardCell& c : cells) {
        const bool inLayout = InLayout(c, s);
        if (!inLayout && !PutDown(c, s)) {
            why = "a cell the level does not have";
            return false;
        }
        const size_t at = static_cast<size_t>((c.z * 28 + c.y) * 64 + c.x);
        if (seen[at]) {
            why = "a cell listed twice";
            return false;
        }
        seen[at] = true;
        if (inLayout) ++layoutCells;
        if (c.idx == 0) continue;
        if (c.idx < 0 || c.idx > s.size.CardDefAmount || number[static_cast<size_t>(c.idx)]) {
            why = "tile " + std::to_string(c.idx) + " is not one tile";
            return false;
        }
        number[static_cast<size_t>(c.idx)] = true;
        if (!IsFace(c.face)) {
            why = "a face the game does not have";
            return false;
        }
        ++faces[static_cast<size_t>(c.face)];
        ++tiles;
    }
    if (layoutCells != s.size.CardDefAmount) {
        why = "cells missing";
        return false;
    }
    for (int n : faces)
        if (n % 2 != 0) {
            why = "a face on an odd number of tiles";
            return false;
        }
    return true;
}

// A window that ran out is left below 0 by the last frame's time: at most this.
constexpr float kFrameReach = 1.0f;

// Score and combination after `pairs` pairs.
bool Reachable(int score, const ChainState& chain, int pairs) {
    return score >= 0 && score <= MostPoints(pairs) && chain.count >= 0 && chain.count <= pairs &&
           Within(chain.window, -kFrameReach, MakeCube::kComboWindow);
}

} // namespace

bool FitsItsLevel(const SavedGame& g, std::string& why) {
    if (g.level < 0 || g.level >= kLevelCount) {
        why = "no level " + std::to_string(g.level);
        return false;
    }
    auto shape = std::make_unique<LevelShape>();
    shape->size = DecodeLayout(LevelLayout(g.level), shape->loc);
    const std::string of = " (level " + std::to_string(g.level) + ")";
    int tiles = 0;
    if (!FitsShape(g.cells, *shape, tiles, why)) {
        why += of;
        return false;
    }
    const int pairs = (shape->size.CardDefAmount - tiles) / 2;
    if (tiles == 0 || !Reachable(g.score, g.chain, pairs)) {
        why = "score or combination beyond reach" + of;
        return false;
    }
    if (!Within(g.clock, 0.0f, static_cast<float>(PlayScript::kClockCap)) || g.hints < 0 ||
        g.hints > kHintsPerGame || g.reshuffles < 0 || g.reshuffles > kReshufflesPerGame) {
        why = "clock, hints or reshuffles beyond reach";
        return false;
    }
    const engine::Vec3& p = g.cameraPosition;
    const float turn = glm::length(g.cameraRotation);
    const float zoomOut =
        CameraProc::kZoomOutLimit - CameraProc::kZoomOutFactor * CameraProc::kZoomRequestCap;
    const float zoomIn =
        CameraProc::kZoomInLimit + CameraProc::kZoomInFactor * CameraProc::kZoomRequestCap;
    if (!Within(p.x, -kViewReach, kViewReach) || !Within(p.y, -kViewReach, kViewReach) ||
        !Within(p.z, -kViewReach, kViewReach) || !Within(turn, 0.99f, 1.01f) ||
        !Within(g.cameraZoom, zoomOut, zoomIn)) {
        why = "a view beyond reach";
        return false;
    }
    // The undo steps are the last pairs made, oldest first.
    if (static_cast<int>(g.steps.size()) > pairs) {
        why = "more undo steps than pairs";
        return false;
    }
    const int earlier = pairs - static_cast<int>(g.steps.size()); // pairs before the oldest step
    const int most = shape->size.CardDefAmount;
    auto onLevel = [&](const BoardCell& c) {
        return c.loc == kCellTile && c.idx > 0 && c.idx <= most && IsFace(c.face) &&
               (InLayout(c, *shape) || PutDown(c, *shape));
    };
    for (size_t i = 0; i < g.steps.size(); ++i) {
        const UndoStep& s = g.steps[i];
        const std::string step = "undo step " + std::to_string(i + 1) + ": ";
        const BoardCell &a = s.pair[0], &b = s.pair[1];
        if (!onLevel(a) || !onLevel(b) || a.idx == b.idx || a.face != b.face ||
            (a.x == b.x && a.y == b.y && a.z == b.z)) {
            why = step + "not a pair" + of;
            return false;
        }
        if (!Reachable(s.score, s.chain, earlier + static_cast<int>(i))) {
            why = step + "score or combination beyond reach";
            return false;
        }
        int before = 0;
        if (!s.before.empty() && !FitsShape(s.before, *shape, before, why)) {
            why = step + why + of;
            return false;
        }
    }
    return true;
}

} // namespace game
