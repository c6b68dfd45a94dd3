// Fuzzes the menu model's layout decoder and its model builder.
//
// Any text: the extents stay inside the model's grid, the grid holds exactly the tiles of the
// plain reading of the '#'/'@' notation that fall inside it (below), and the builder makes one
// tile per stored tile inside the extents up to the count read, each with one of the 34 faces,
// at a finite spot.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>

#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "fuzz_check.h"
#include "game/menu/menu_ani_proc.h"

namespace {

using game::MenuAniProc;
using Cell = std::array<int, 3>;

struct Plain {
    int width = 0, height = 0, layers = 0, count = 0;
    bool ended = false;
    std::map<Cell, int> tiles; // [column, row, layer] -> '#' or '@', unbounded
};

// Column and row from 1; '-' takes the width of the row it ends, '+' the height of the layer;
// reading stops at 'z', after 1000 characters or at the end of the text.
Plain ReadPlain(std::string_view s) {
    Plain p;
    int column = 1, row = 1;
    for (size_t i = 0; i < 1000 && i < s.size(); ++i) {
        const char c = s[i];
        if (c == '#' || c == '@') {
            p.tiles[{column, row, p.layers}] = c;
            ++p.count;
            ++column;
        } else if (c == '+') {
            ++p.layers;
            p.height = row;
            row = 1;
            column = 1;
        } else if (c == '-') {
            ++row;
            p.width = column - 1;
            column = 1;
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
        for (const std::string& name : MenuAniProc::TabDefName)
            rt.resources().addTemplate(
                "MjBox/" + name,
                [name](engine::Runtime& r) -> engine::Object& { return r.create(name); });
        proc = &rt.create("MenuCamera").add<MenuAniProc>();
        rt.frame(0.0f); // the start call builds the menu's own model once
        for (auto& tile : proc->childCubeObj)
            if (tile) rt.destroy(tile.get());
        rt.frame(0.0f);
        baseline = rt.objectCount();
    }
    engine::MemoryPrefs prefs;
    engine::Runtime rt{prefs};
    MenuAniProc* proc = nullptr;
    size_t baseline = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Rig rig;
    MenuAniProc& m = *rig.proc;
    constexpr int GX = MenuAniProc::kGridX, GY = MenuAniProc::kGridY, GZ = MenuAniProc::kGridZ;
    const std::string_view text = fuzz::AsText(data, size);

    std::fill(m.childCubeObjLoc.begin(), m.childCubeObjLoc.end(), '#'); // a previous model's
    m.DecodeLayout(text);
    FUZZ_CHECK(m.childCubeObjLoc.size() == static_cast<size_t>(GX * GY * GZ));
    const std::string extents = "DefMaxX " + std::to_string(m.DefMaxX) + ", DefMaxY " +
                                std::to_string(m.DefMaxY) + ", DefMaxZ " +
                                std::to_string(m.DefMaxZ) + ", CardDefAmount " +
                                std::to_string(m.CardDefAmount);
    FUZZ_CHECK_MSG(m.DefMaxX >= 0 && m.DefMaxX <= GX, extents);
    FUZZ_CHECK_MSG(m.DefMaxY >= 0 && m.DefMaxY <= GY, extents);
    FUZZ_CHECK_MSG(m.DefMaxZ >= 0 && m.DefMaxZ <= GZ, extents);

    const Plain p = ReadPlain(text);
    FUZZ_CHECK_MSG(m.CardDefAmount == p.count, extents);
    FUZZ_CHECK_MSG(m.DefMaxX == std::min(p.width + 1, GX), extents);
    FUZZ_CHECK_MSG(m.DefMaxY == std::min(p.height + 1, GY), extents);
    FUZZ_CHECK_MSG(m.DefMaxZ == (p.ended ? std::min(p.layers, GZ) : 0), extents);

    int inside = 0; // stored tiles the builder scans: columns and rows from 1 within the extents
    for (int z = 0; z < GZ; ++z)
        for (int y = 0; y < GY; ++y)
            for (int x = 0; x < GX; ++x) {
                const int v = m.loc(x, y, z);
                const auto it = p.tiles.find({x, y, z});
                const int want = it == p.tiles.end() ? 0 : it->second;
                FUZZ_CHECK_MSG(v == want, "cell [" + std::to_string(x) + ", " + std::to_string(y) +
                                              ", " + std::to_string(z) +
                                              "] = " + std::to_string(v));
                if (want && x >= 1 && x < m.DefMaxX && y >= 1 && y < m.DefMaxY && z < m.DefMaxZ)
                    ++inside;
            }

    rig.rt.random().seed(static_cast<uint32_t>(size));
    const size_t before = rig.rt.objectCount();
    m.CreateCube();
    const int built = static_cast<int>(rig.rt.objectCount() - before);
    // A model holds at most as many tiles as it has slots.
    const int expected =
        m.DefMaxZ > 0 ? std::min({inside, m.CardDefAmount, static_cast<int>(m.childCubeObj.size())})
                      : 0;
    FUZZ_CHECK_MSG(built == expected, std::to_string(built) + " tiles built, " +
                                          std::to_string(expected) + " expected; " + extents);
    const auto objects = rig.rt.objects();
    for (size_t i = before; i < objects.size(); ++i) {
        engine::Object* tile = objects[i];
        const std::string& face = tile->name; // the template's name is the face's
        FUZZ_CHECK_MSG(std::find(MenuAniProc::TabDefName.begin(), MenuAniProc::TabDefName.end(),
                                 face) != MenuAniProc::TabDefName.end(),
                       face);
        const engine::Vec3 at = tile->position();
        FUZZ_CHECK(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
        FUZZ_CHECK(std::fabs(at.x) < 10.0f && std::fabs(at.y) < 10.0f && std::fabs(at.z) < 10.0f);
        rig.rt.destroy(tile); // the menu keeps its model for the scene's life; the rig does not
    }
    rig.rt.frame(0.0f);
    FUZZ_CHECK(rig.rt.objectCount() == rig.baseline);
    return 0;
}
