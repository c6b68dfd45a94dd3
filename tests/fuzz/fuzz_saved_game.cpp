// Fuzzes the saved game's reader and its check against the level it names.
//
// The input is a saved game. It is read as it is (almost every change then fails the checksum),
// and again with its last line replaced by the checksum the writer gives, so that the fuzzer
// reaches the reader of every field and the check of every value. Checks:
//  - a text that does not read, or a game that does not fit its level, says why;
//  - a game that reads is written back to the same text's game (the writer and the reader
//    agree);
//  - a game that fits its level is put on a fresh board of that level, as Continue does, with
//    its score and combination, and then played for a few pairs: no sanitizer report (no score
//    overflow, no cast of a huge clock), the board stays whole and the score never goes down.
#include <cstdint>
#include <set>
#include <string>

#include "fuzz_rig.h"
#include "game/play/saved_game.h"

namespace {

using game::MakeCube;

// The checksum the writer puts on its last line: FNV-1a of everything above it.
std::string WithChecksum(std::string_view text) {
    const size_t last = text.rfind("\nsum ");
    std::string body(last == std::string_view::npos ? text : text.substr(0, last + 1));
    if (body.empty() || body.back() != '\n') body += '\n';
    std::uint32_t h = 2166136261u;
    for (unsigned char c : body) h = (h ^ c) * 16777619u;
    char sum[] = "sum 00000000\n";
    for (int i = 0; i < 8; ++i) sum[4 + i] = "0123456789abcdef"[(h >> (28 - 4 * i)) & 15];
    return body + sum;
}

int Standing(const MakeCube& b) {
    int n = 0;
    for (int z = 0; z < std::min(MakeCube::DefMaxZ, 10); ++z)
        for (int y = 0; y < MakeCube::DefMaxY; ++y)
            for (int x = 0; x < MakeCube::DefMaxX; ++x)
                if (b.childCubeObjIdx(x, y, z) > 0) ++n;
    return n;
}

// Two free tiles with the same face, by their names; false when there are none.
bool FreePair(MakeCube& b, std::string& first, std::string& second) {
    for (int z = 0; z < std::min(MakeCube::DefMaxZ, 10); ++z)
        for (int y = 0; y < MakeCube::DefMaxY; ++y)
            for (int x = 0; x < MakeCube::DefMaxX; ++x) {
                const int idx = b.childCubeObjIdx(x, y, z);
                if (idx <= 0 || b.childCubeObjEnChk(x, y, z) != 1) continue;
                for (int z2 = z; z2 < std::min(MakeCube::DefMaxZ, 10); ++z2)
                    for (int y2 = 0; y2 < MakeCube::DefMaxY; ++y2)
                        for (int x2 = 0; x2 < MakeCube::DefMaxX; ++x2) {
                            const int idx2 = b.childCubeObjIdx(x2, y2, z2);
                            if (idx2 <= 0 || idx2 == idx || b.childCubeObjEnChk(x2, y2, z2) != 1 ||
                                b.childCubeObjType(x2, y2, z2) != b.childCubeObjType(x, y, z))
                                continue;
                            engine::Object* a = b.childCubeObj[static_cast<size_t>(idx)].get();
                            engine::Object* c = b.childCubeObj[static_cast<size_t>(idx2)].get();
                            if (!a || !c) continue;
                            first = a->name;
                            second = c->name;
                            return true;
                        }
            }
    return false;
}

void Play(const game::SavedGame& g) {
    static fuzz::BoardRig rig;
    MakeCube& b = rig.Fresh();
    b.StartRandom0(g.level);
    rig.rt.frame(0.05f);
    b.RestoreCells(g.cells);
    b.InitStartAni();
    game::PlayScript::CurrentScore = g.score;
    b.CardSeledRepeatCount = g.chain.count;
    b.CardSeledRepeatTime = g.chain.window;
    FUZZ_CHECK(rig.Settle(400, 0.25f));
    FUZZ_CHECK_MSG(Standing(b) == MakeCube::CardAmount, std::to_string(Standing(b)) +
                                                            " tiles stand, CardAmount " +
                                                            std::to_string(MakeCube::CardAmount));
    // A few quick pairs: the combination grows from what was saved.
    for (int pair = 0; pair < 6 && MakeCube::CardAmount > 0; ++pair) {
        std::string first, second;
        if (!FreePair(b, first, second)) break;
        const int score = game::PlayScript::CurrentScore;
        rig.rt.send(rig.scripts, "SeledObject", first);
        rig.rt.send(rig.scripts, "SeledObject", second);
        FUZZ_CHECK(game::PlayScript::CurrentScore >= score);
        rig.Settle(40, 0.05f);
        FUZZ_CHECK(Standing(b) == MakeCube::CardAmount);
    }
}

void Check(const std::string& text) {
    std::string why;
    const std::optional<game::SavedGame> g = game::ReadSavedGame(text, why);
    if (!g) {
        FUZZ_CHECK(!why.empty());
        return;
    }
    std::string again;
    const std::optional<game::SavedGame> back =
        game::ReadSavedGame(game::WriteSavedGame(*g), again);
    FUZZ_CHECK_MSG(back.has_value(), again);
    FUZZ_CHECK(back->cells == g->cells && back->steps == g->steps && back->score == g->score &&
               back->level == g->level && back->hints == g->hints);
    if (!game::FitsItsLevel(*g, why)) {
        FUZZ_CHECK(!why.empty());
        return;
    }
    Play(*g);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    Check(std::string(text));
    Check(WithChecksum(text));
    return 0;
}
