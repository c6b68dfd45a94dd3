#include "game/play/saved_game.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/core/number_text.h"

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
    const bool tile = c.idx == 0 ? c.face == 0 : c.loc == 120 && c.idx < 500 && c.face > 0;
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
    if (g.level < 0 || g.hints < 0 || g.hints > 5 || g.cells.empty()) {
        why = "values out of range";
        return std::nullopt;
    }
    return g;
}

} // namespace game
