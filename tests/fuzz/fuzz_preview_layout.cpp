// Fuzzes the level preview's layout decoder and its model builder.
//
// Any text: the extents stay inside the preview's grid, the grid holds exactly the tiles of
// the plain reading of the notation that fall inside it (below), the builder makes one tile
// per stored tile inside the extents up to the count read, every tile stands at a finite
// spot, and removing the model leaves no tile behind.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <set>

#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "fuzz_check.h"
#include "game/levelselect/quick_show_proc.h"

namespace {

using game::QuickShowProc;
using Cell = std::array<int, 3>;

struct Plain {
    int width = 0, height = 0, layers = 0, count = 0;
    bool ended = false;
    std::set<Cell> tiles; // [column, row, layer], unbounded
};

// Column from 1, row from 2; '-' takes the width of the row it ends, '/' the height of the
// layer; reading stops at 'z', after 13000 characters or at the end of the text.
Plain ReadPlain(std::string_view s) {
    Plain p;
    int column = 1, row = 2;
    for (size_t i = 0; i < 13000 && i < s.size(); ++i) {
        const char c = s[i];
        if (c == '-') {
            ++row;
            p.width = column - 1;
            column = 1;
        } else if (c == '/') {
            ++p.layers;
            p.height = row;
            row = 2;
            column = 1;
        } else if (c == 'x') {
            p.tiles.insert({column, row, p.layers});
            ++p.count;
            ++column;
        } else if (c == 'z') {
            p.ended = true;
            break;
        } else {
            ++column;
        }
    }
    return p;
}

struct Rig {
    Rig() {
        rt.log().echo = false;
        rt.resources().addTemplate(
            "SimpleBox/MjBoxC_Simple",
            [](engine::Runtime& r) -> engine::Object& { return r.create("MjBoxC_Simple"); });
        rt.create("MjMast1");
        engine::Object& camera = rt.create("L1 Camera");
        proc = &camera.add<QuickShowProc>();
        rt.frame(0.0f); // the start call
        baseline = rt.objectCount();
    }
    engine::MemoryPrefs prefs;
    engine::Runtime rt{prefs};
    QuickShowProc* proc = nullptr;
    size_t baseline = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Rig rig;
    QuickShowProc& q = *rig.proc;
    constexpr int GX = QuickShowProc::kGridX, GY = QuickShowProc::kGridY,
                  GZ = QuickShowProc::kGridZ;
    const std::string_view text = fuzz::AsText(data, size);

    std::fill(q.childCubeObjLoc.begin(), q.childCubeObjLoc.end(), 7); // a previous model's
    q.DecodeLayout(text);
    FUZZ_CHECK(q.childCubeObjLoc.size() == static_cast<size_t>(GX * GY * GZ));
    const std::string extents = "DefMaxX " + std::to_string(q.DefMaxX) + ", DefMaxY " +
                                std::to_string(q.DefMaxY) + ", DefMaxZ " +
                                std::to_string(q.DefMaxZ) + ", CardDefAmount " +
                                std::to_string(q.CardDefAmount);
    FUZZ_CHECK_MSG(q.DefMaxX >= 0 && q.DefMaxX <= GX, extents);
    FUZZ_CHECK_MSG(q.DefMaxY >= 0 && q.DefMaxY <= GY, extents);
    FUZZ_CHECK_MSG(q.DefMaxZ >= 0 && q.DefMaxZ <= GZ, extents);

    const Plain p = ReadPlain(text);
    FUZZ_CHECK_MSG(q.CardDefAmount == p.count, extents);
    FUZZ_CHECK_MSG(q.DefMaxX == std::min(p.width + 1, GX), extents);
    FUZZ_CHECK_MSG(q.DefMaxY == std::min(p.height + 1, GY), extents);
    FUZZ_CHECK_MSG(q.DefMaxZ == (p.ended ? std::min(p.layers, GZ) : 0), extents);

    int inside = 0; // stored tiles the builder scans: columns and rows from 1 within the extents
    for (int z = 0; z < GZ; ++z)
        for (int y = 0; y < GY; ++y)
            for (int x = 0; x < GX; ++x) {
                const int v = q.loc(x, y, z);
                const bool tile = p.tiles.count({x, y, z}) == 1;
                FUZZ_CHECK_MSG(v == (tile ? 120 : 0),
                               "cell [" + std::to_string(x) + ", " + std::to_string(y) + ", " +
                                   std::to_string(z) + "] = " + std::to_string(v));
                if (tile && x >= 1 && x < q.DefMaxX && y >= 1 && y < q.DefMaxY && z < q.DefMaxZ)
                    ++inside;
            }

    const size_t before = rig.rt.objectCount();
    q.CreateCube();
    const int built = static_cast<int>(rig.rt.objectCount() - before);
    // A model holds at most as many tiles as it has slots.
    const int expected =
        q.DefMaxZ > 0 ? std::min({inside, q.CardDefAmount, static_cast<int>(q.childCubeObj.size())})
                      : 0;
    FUZZ_CHECK_MSG(built == expected, std::to_string(built) + " tiles built, " +
                                          std::to_string(expected) + " expected; " + extents);
    const auto objects = rig.rt.objects();
    for (size_t i = before; i < objects.size(); ++i) {
        const engine::Vec3 at = objects[i]->position();
        FUZZ_CHECK(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
        FUZZ_CHECK(std::fabs(at.x) < 10.0f && std::fabs(at.y) < 10.0f && std::fabs(at.z) < 10.0f);
    }

    q.RemoveCube(0);
    rig.rt.frame(0.0f);
    FUZZ_CHECK_MSG(rig.rt.objectCount() == rig.baseline,
                   std::to_string(rig.rt.objectCount() - rig.baseline) +
                       " preview tiles left after RemoveCube; " + extents);
    return 0;
}
