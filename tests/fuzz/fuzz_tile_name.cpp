// Fuzzes the board's tile-name decoder and the pick handler on a started level.
//
// The input is a list of names, one a line. On a fresh board of the first catalogue level,
// each name is decoded and then tapped ("SeledObject"), and one frame of 0.05 s passes; an
// empty line lets a second pass instead. After every step:
//  - the decoder accepts exactly the names whose fields after the second, third and fourth
//    ':' are one or two digits naming a cell of the grid, and a refused name writes nothing;
//  - a tap on a name that is not a tile name changes nothing;
//  - the board is whole: the count of tiles left matches the tiles in the grids, every tile
//    stands in one cell with a face and, once the tiles rest, a name that decodes back to
//    its cell; at most one tile is picked, and the score never goes down.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <set>

#include "fuzz_rig.h"

namespace {

using game::MakeCube;
using Cell = std::array<int, 3>;

std::optional<int> Field(std::string_view f) {
    if (f.empty() || f.size() > 2) return std::nullopt;
    int v = 0;
    for (char c : f) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// "MJ:" number ":" x ":" y ":" z; only the three coordinates are read.
std::optional<Cell> Expected(std::string_view s) {
    std::array<size_t, 4> colon{};
    size_t found = 0;
    for (size_t i = 0; i < s.size() && found < 4; ++i)
        if (s[i] == ':') colon[found++] = i;
    if (found < 4) return std::nullopt;
    const auto x = Field(s.substr(colon[1] + 1, colon[2] - colon[1] - 1));
    const auto y = Field(s.substr(colon[2] + 1, colon[3] - colon[2] - 1));
    const auto z = Field(s.substr(colon[3] + 1));
    if (!x || !y || !z || *x >= 64 || *y >= 28 || *z >= 12) return std::nullopt;
    return Cell{*x, *y, *z};
}

struct Seen {
    int seledCount, cardAmount, score;
    std::string seledName;
    Cell first, decoded;
    float hintTime;
    bool operator==(const Seen&) const = default;
};

Seen Look(const MakeCube& b) {
    return {MakeCube::SeledCount,
            MakeCube::CardAmount,
            game::PlayScript::CurrentScore,
            b.SeledName0,
            {b.TouchLocX0, b.TouchLocY0, b.TouchLocZ0},
            {b.TouchLocXR, b.TouchLocYR, b.TouchLocZR},
            MakeCube::ShowHintTime};
}

void CheckBoard(MakeCube& b, int scoreBefore, bool checkNames) {
    FUZZ_CHECK(MakeCube::SeledCount == 0 || MakeCube::SeledCount == 1);
    FUZZ_CHECK(MakeCube::SeledCount == 0 || !b.SeledName0.empty());
    FUZZ_CHECK(game::PlayScript::CurrentScore >= scoreBefore);
    const bool resting = checkNames && b.MoveTime <= 0.0f;
    std::set<int> numbers;
    std::vector<std::pair<Cell, std::string>> names;
    // Within the live extents: a tile anywhere else would be missing from the count.
    const int mz = std::min(MakeCube::DefMaxZ, 10);
    for (int z = 0; z < mz; ++z)
        for (int y = 0; y < MakeCube::DefMaxY; ++y)
            for (int x = 0; x < MakeCube::DefMaxX; ++x) {
                const int idx = b.childCubeObjIdx(x, y, z);
                if (idx <= 0) continue;
                const auto at = [&] {
                    return "tile " + std::to_string(idx) + " in [" + std::to_string(x) + ", " +
                           std::to_string(y) + ", " + std::to_string(z) + "]";
                };
                FUZZ_CHECK_MSG(numbers.insert(idx).second, at() + " stands in two cells");
                FUZZ_CHECK_MSG(b.childCubeObjLoc(x, y, z) == game::kCellTile, at());
                FUZZ_CHECK_MSG(b.FaceIndex(b.childCubeObjType(x, y, z)) >= 0, at());
                engine::Object* obj = b.childCubeObj[static_cast<size_t>(idx)].get();
                FUZZ_CHECK_MSG(obj != nullptr, at() + " has no object");
                if (resting) names.push_back({{x, y, z}, obj->name});
            }
    FUZZ_CHECK_MSG(static_cast<int>(numbers.size()) == MakeCube::CardAmount,
                   std::to_string(numbers.size()) + " tiles in the grids, CardAmount " +
                       std::to_string(MakeCube::CardAmount));
    // Decoding writes the decoded cell; the pick state is kept aside and put back.
    const Cell decoded{b.TouchLocXR, b.TouchLocYR, b.TouchLocZR};
    for (const auto& [cell, name] : names)
        FUZZ_CHECK_MSG(
            (b.GetTouchedIndexXY(name) && Cell{b.TouchLocXR, b.TouchLocYR, b.TouchLocZR} == cell),
            name + " does not name its cell");
    b.TouchLocXR = decoded[0];
    b.TouchLocYR = decoded[1];
    b.TouchLocZR = decoded[2];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::BoardRig rig;
    MakeCube& b = rig.Fresh();
    b.StartRandom0(0);
    FUZZ_CHECK(rig.Settle(200, 0.25f));
    CheckBoard(b, 0, true);

    const std::string_view text = fuzz::AsText(data, size);
    // At most 256 names and 30 s of waiting per input, so that every input runs quickly.
    constexpr int kMaxWaitFrames = 600;
    int waits = 0;
    size_t start = 0;
    for (int lines = 0; start <= text.size() && lines < 256; ++lines) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string name(text.substr(start, end - start));
        start = end + 1;
        const int score = game::PlayScript::CurrentScore;
        if (name.empty()) {
            for (int i = 0; i < 20 && waits < kMaxWaitFrames; ++i, ++waits) rig.rt.frame(0.05f);
            CheckBoard(b, score, true);
            continue;
        }

        // The decoder alone.
        const Seen before = Look(b);
        const std::optional<Cell> want = Expected(name);
        const bool decoded = b.GetTouchedIndexXY(name);
        FUZZ_CHECK_MSG(decoded == want.has_value(), name);
        if (want)
            FUZZ_CHECK_MSG((Cell{b.TouchLocXR, b.TouchLocYR, b.TouchLocZR} == *want), name);
        else
            FUZZ_CHECK_MSG(Look(b) == before, name);
        b.TouchLocXR = before.decoded[0];
        b.TouchLocYR = before.decoded[1];
        b.TouchLocZR = before.decoded[2];

        // The tap, as the play screen sends it.
        rig.rt.send(rig.scripts, "SeledObject", name);
        if (!want) FUZZ_CHECK_MSG(Look(b) == before, "a tap on " + name + " changed the board");
        CheckBoard(b, score, false);
        rig.rt.frame(0.05f);
        CheckBoard(b, score, true);
    }
    return 0;
}
