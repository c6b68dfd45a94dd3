// MakeCube: the board of one level.
//
// It owns the grids that say where tiles stand, which face each shows and whether it can be
// picked; the tile objects (placed under "MjMast"); the face tables of the three tile styles;
// and the statics through which the play screen watches the board. It sits on "Scripts" in
// "MainGame" and receives "StartRandom0" (level number), "SeledObject" (name of a tapped
// object), "SetHint" and "SetReshuffle" (an ignored integer).
//
// Cells are [x, y, z]: column 0..63, row 0..27, layer 0..11 (0 at the bottom, farthest from
// the viewer). Columns and rows are half a tile, so a tile covers its cell and the eight
// around it. Scans over the board run z outermost, then y, then x, within the live extents
// DefMaxX, DefMaxY, DefMaxZ; scans over candidate tiles start x and y at 1.
//
// The code is split by concern: make_cube.cpp (model, placement, layout), make_cube_free.cpp
// (free-tile rule and looks), make_cube_pick.cpp (selection and pair removal),
// make_cube_pairs.cpp (pair count, hint, reshuffle request), make_cube_deal.cpp (deal,
// reshuffle, motion, spreading), make_cube_start.cpp (level start, start animation) and
// make_cube_frame.cpp (the per-frame routine).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/math/math.h"
#include "game/board/board_cells.h"
#include "game/board/board_events.h"
#include "game/board/board_query.h"
#include "game/board/grid.h"
#include "game/tile_styles.h"

namespace game {

// Cell codes of childCubeObjLoc.
inline constexpr int kCellTile = 120;     // a tile stands here
inline constexpr int kCellRemoved = 113;  // removed in a pair
inline constexpr int kCellMovedAway = 46; // moved to layer 0 by the spreading move

class MakeCube : public engine::Component {
  public:
    // --- tunables (seconds unless stated) ---
    // Flights of removed tiles: ten slots; 0.75 s plus up to 0.25 s; 30 layers towards the
    // viewer; the scale shrinks by this factor every frame.
    static constexpr int kFlightSlots = 10;
    static constexpr float kFlightTime = 0.75f, kFlightTimeSpread = 0.25f;
    static constexpr float kFlightLayers = 30.0f;
    static constexpr float kFlightShrink = 0.975f;
    // Pair score: 10 a pair; from the fourth pair of a combination a bonus of 50, or 100 when
    // more than 0.6 s of the 1.75 s combination window were left, times (pairs before - 2).
    static constexpr int kPairPoints = 10, kBonusPoints = 50, kQuickBonusPoints = 100;
    static constexpr int kPairsBeforeBonus = 2;
    static constexpr float kComboWindow = 1.75f, kQuickPairLeft = 0.6f;
    // Hint: markers for 10.5 s, picks refused for 0.35 s; a pick cuts a shown hint to 0.3 s,
    // a board left without pairs to 0.1 s.
    static constexpr float kHintTime = 10.5f, kHintBusy = 0.35f;
    static constexpr float kHintAfterPick = 0.3f, kHintAfterNoPair = 0.1f;
    // The player's reshuffle request: a run 0.5 s later, busy for 1.2 s.
    static constexpr float kRequestDelay = 0.5f, kRequestBusy = 1.2f;
    // No pair left: an automatic run after 1.5 s, busy for 2 s.
    static constexpr float kNoPairWait = 1.5f, kNoPairBusy = 2.0f;
    // Level start: the first run 0.01 s after the start; the tiles fly in for 3.5 s at 10.5
    // units per second from start points 5 units plus 0.3 per column minus 0.3 per layer plus
    // 0.5 to 0.9 towards the viewer.
    static constexpr float kFirstRunDelay = 0.01f;
    static constexpr float kStartAniTime = 3.5f, kStartAniSpeed = 10.5f;
    static constexpr float kStartDepth = 5.0f, kStartPerColumn = 0.3f, kStartPerLayer = 0.3f;
    static constexpr float kStartJitterMin = 0.5f, kStartJitterMax = 0.9f;
    // After a removal the board is evaluated 0.01 s later.
    static constexpr float kEvaluateDelay = 0.01f;
    // Deal: 200 swaps of the face list, 500 of the dealt faces.
    static constexpr int kFaceSwaps = 200, kDealSwaps = 500;
    // Reshuffle run: up to 500 attempts of 300 swaps each; busy for 2 s; the tiles move for
    // 1.5 s at speed factor 2.5 (the invisible first shuffle of a level: 0.01 s, 2).
    static constexpr int kReshuffleAttempts = 500, kReshuffleSwaps = 300;
    static constexpr int kFailedRunRetries = 8; // runs tried again after one that found no pair
    static constexpr float kReshuffleBusy = 2.0f;
    static constexpr float kReshuffleMoveTime = 1.5f, kReshuffleMoveSpeed = 2.5f;
    static constexpr float kFirstMoveTime = 0.01f, kFirstMoveSpeed = 2.0f;
    // Spreading move: the tiles move for 1.25 s at speed factor 3, busy for 0.5 s.
    static constexpr float kSpreadMoveTime = 1.25f, kSpreadMoveSpeed = 3.0f, kSpreadBusy = 0.5f;
    // The last pair: FinalFlag 0.5 s later, busy for 2 s.
    static constexpr float kFinalDelay = 0.5f, kFinalBusy = 2.0f;

    // --- statics: one set per process, watched by the play screen ---
    static bool StartAniFinalFlag; // the start animation is over
    static int DefMaxX, DefMaxY, DefMaxZ;
    static float RepTime;      // countdown to the next reshuffle run
    static float BusyTime;     // picks and reshuffle requests are refused while above 0
    static int enPairAmounmt;  // pairs that can be picked now
    static bool FinalFlag;     // the level has been cleared
    static int SeledCount;     // 0 = nothing picked, 1 = a first pick is highlighted
    static float ShowHintTime; // seconds left of the hint markers
    static int CardDefAmount;  // tiles in the layout
    static int CardAmount;     // tiles still on the board
    static std::array<std::string, 36> TabDefMaterialsAnimalName;
    // The 34 face numbers by face index: three suits of nine, four winds, three dragons.
    static constexpr std::array<int, 34> kFaceNumbers = {
        1,  2,  3,  4,  5,  6,  7,  8,  9,  17, 18, 19, 20, 21, 22, 23, 24,
        25, 33, 34, 35, 36, 37, 38, 39, 40, 41, 49, 50, 51, 52, 53, 54, 55};

    MakeCube();

    // Calls f(x, y, z, idx) for every cell within the board's extents that holds a tile
    // (idx > 0), x and y from `from` on, in layer, row, column order. The grid is read a row
    // at a time with the extents read once: most cells are empty, and these scans run after
    // every pair and on every frame of the fly-in.
    template <class F> void ForEachTile(F&& f, int from = 0) const {
        const int mx = DefMaxX, my = DefMaxY, mz = DefMaxZ;
        for (int z = 0; z < mz; ++z)
            for (int y = from; y < my; ++y) {
                const int* row = &childCubeObjIdx(0, y, z);
                for (int x = from; x < mx; ++x)
                    if (row[x] > 0) f(x, y, z, row[x]);
            }
    }

    // --- grids (allocated once per board at their fixed maximum sizes) ---
    Grid<int, 64, 28, 12> childCubeObjLoc;             // cell codes (0, 120, 113, 46)
    Grid<int, 64, 28, 12> childCubeObjIdx;             // tile number here; 0 or -1 = none
    Grid<int, 64, 28, 10> childCubeObjType;            // face number here; -1 after removal
    Grid<engine::Vec3, 64, 28, 12> childCubeObjOrgPos; // where the current move started
    Grid<engine::Vec3, 64, 28, 12> childCubeObjNewPos; // target of the current reshuffle move
    Grid<float, 64, 28, 12> childCubeObjDistance;      // length of the current move
    Grid<int, 64, 28, 10> childCubeObjEnChk;           // 1 = free at the last evaluation
    Grid<int, 64, 28, 10> childCubeObjTempB;           // 1 = part of a pair of the last pair count

    // --- tiles and faces ---
    std::vector<engine::ObjectRef> childCubeObj; // 500; element k is tile number k
    std::array<int, 500> TabDefBuf{};            // faces dealt, in creation order
    std::array<int, 35> TabDefInit;              // the 34 face numbers and a final 0
    std::array<std::string, 34> TabDefMaterialsMahjongName;
    std::array<std::string, 34> TabDefMaterialsSummerName;

    // --- removal slots (0..9 used) ---
    std::array<int, 12> childPreRemovedCubeIdx{};
    std::array<float, 12> childPreRemovedCubeTime{};
    std::array<float, 12> childPreRemovedCubeObjDistance{};
    std::array<engine::Vec3, 12> childPreRemovedCubeObjNewPos{};
    float MoveSpeedStep = 0.0f;

    // --- selection ---
    int TouchLocXR = 0, TouchLocYR = 0, TouchLocZR = 0;
    int TouchLocX0 = 0, TouchLocY0 = 0, TouchLocZ0 = 0;
    int TouchLocX1 = 0, TouchLocY1 = 0, TouchLocZ1 = 0;
    std::string SeledName0;
    engine::Vec3 SeledPos1{0.0f};
    engine::ObjectRef SeledExp;
    engine::ObjectRef childCubeMask0, childCubeMask1;
    int CardSeledRepeatCount = 0;
    float CardSeledRepeatTime = 0.0f;

    // --- pair search ---
    int enPairHitX1 = -1, enPairHitY1 = -1, enPairHitZ1 = -1;
    int enPairHitX2 = -1, enPairHitY2 = -1, enPairHitZ2 = -1;
    int SelectOneOnlyX = 0, SelectOneOnlyY = 0, SelectOneOnlyZ = 0;
    engine::ObjectRef childCubeHint0, childCubeHint1;

    // --- what the board did, told to whoever listens ---
    BoardEvents Events;
    // Paused: the per-frame routine holds every timer and move until it is false again.
    bool Held = false;

    // --- motion and timers ---
    float MoveTime = 0.0f;
    float MoveSpeed = 0.0f;
    bool RandomRunedFlag = false;
    bool StartAniFalg = false;
    float StartAniFinalTime = 0.0f;
    float MaskCanbeSelectTime = 0.0f;
    float FinalDelayTime = 0.0f;

    // --- geometry ---
    float MasterStepX = kColumnStep; // world units per column
    float MasterStepY = kRowStep;    // per row
    float MasterStepZ = kLayerStep;  // per layer
    engine::Quat quatAng = engine::kIdentity;

    // --- other ---
    engine::ObjectRef MjMastObj;
    int SelStyle = 1; // 2 summer, 1 animal, anything else mahjong

    // --- engine calls ---
    void onCreate() override;
    void onUpdate() override;

    // --- placement ---
    float CaleLocPointX(int rex, int rez = 0) const;
    float CaleLocPointY(int rey) const;
    // The spot of a cell during play: its placement plus the position of "MjMast".
    engine::Vec3 CellTarget(int x, int y, int z) const;

    // --- layout ---
    void CopyLevelBuffer0(int rel);
    // The same for a layout string (CopyLevelBuffer0 passes the level's catalogue entry).
    void CopyLevelLayout(std::string_view layout);

    // --- deal, reshuffle, motion, spreading ---
    void SetLevel0Init(int amount);
    void RandomStartup();
    // The reshuffle run: up to 500 attempts until a pair can be picked, then StartAniFalg.
    void ReshuffleRun();
    void MoveRandom();
    int CaleZAmount();

    // --- free-tile rule and looks ---
    bool CheckOneCanbeSelect(int selx, int sely, int selz) const;
    int MaskCanbeSelect();
    void ChangeAllMaterials();
    void ChangeMaterialsToNormal(engine::Object* obj, int rem);
    void ChangeMaterialsToDark(engine::Object* obj, int rem);
    // Position of a face number in TabDefInit[0..33], or -1.
    int FaceIndex(int face) const;

    // --- selection and pair removal ---
    void SeledObject(const std::string& str);
    // Decodes "MJ:<n>:<x>:<y>:<z>" into TouchLocXR/YR/ZR; false (and nothing written) when
    // the name is not a tile name.
    bool GetTouchedIndexXY(const std::string& str);
    void CreateMaskCube();
    void ShowMaskCube0(engine::Vec3 pos);
    void HideMaskCube0(int rei);
    void HideMaskCube1(int rei);
    void CreateExp(engine::Vec3 pos);
    void StartupRemovedCube(int rei);
    void PreRemovedCubeProc();
    void RepeatProc();

    // --- pairs, hint, reshuffle request ---
    int CheckAllEnPair();
    bool CheckGropEnPair(int selx, int sely, int selz);
    void SetHint(int rei);
    void SetReshuffle(int rei);

    // --- level start ---
    void StartRandom0(int rel);
    // The same start for a layout string.
    void StartLayout(std::string_view layout);
    void CreateCube(int val);
    void InitStartAni();
    void UpdateStartAni(float dtime);

    // --- the whole board taken and put back (make_cube_undo.cpp) ---
    // Every cell with a code, in scan order.
    std::vector<BoardCell> TakeCells() const;
    // Puts the board back as `cells` say: grids, tile objects at their spots with their
    // looks, the free flags and the pair count; picks, hints and flights are dropped.
    void RestoreCells(const std::vector<BoardCell>& cells);
    // Nothing moves, flies in or waits: the board takes a taken board back.
    bool Settled() const;

    // Gives a tile object its name "MJ:<number>:<x>:<y>:<z>".
    static void NameTile(engine::Object* obj, int number, int x, int y, int z);

  private:
    // The world transform of "MjMast", taken once per routine: the tiles under it are placed
    // with these matrices exactly as the engine would, without inverting a matrix per tile.
    struct MastSpace {
        const engine::Object* mast = nullptr;
        engine::Mat4 toWorld{1.0f}, toLocal{1.0f};
        engine::Vec3 origin{0.0f}; // its world position, added to every spot during play
    };
    MastSpace TakeMastSpace() const;
    static engine::Vec3 WorldPosition(const MastSpace& m, const engine::Object* obj);
    static void SetWorldPosition(const MastSpace& m, engine::Object* obj, engine::Vec3 p);
    // A cell's spot without the offset of "MjMast".
    engine::Vec3 Spot(int x, int y, int z) const;

    engine::Object* Mast() const { return MjMastObj.get(); }
    engine::Vec3 MastPosition() const;
    engine::Object* Tile(int number) const;
    // Loc code of a cell; cells outside the grid read as empty.
    int LocAt(int x, int y, int z) const {
        return childCubeObjLoc.contains(x, y, z) ? childCubeObjLoc(x, y, z) : 0;
    }
    // Prepares the move of the tile in a cell to the cell's spot and names it after the cell.
    void PrepareMove(const MastSpace& m, int x, int y, int z);
    // The cell of a tile name, or false when it is none (see GetTouchedIndexXY).
    bool DecodeTileName(const std::string& str, int& x, int& y, int& z) const;
    void DestroyHints();
    // An event of `kind` with the game's state filled in.
    BoardEvent Event(BoardEvent::Kind kind) const;
    // Tells a move of the tiles (Reshuffle or Spread) when it changed the cells `before` held.
    void EmitMove(BoardEvent::Kind kind, std::vector<BoardCell> before);
    int failedRuns_ = 0; // reshuffle runs in a row that found no pair
    void EvaluateAfterRemoval();
    void SetLook(engine::Object* obj, int rem, bool dark);

    // Materials by face index, per style folder, loaded once per board.
    struct Looks {
        bool loaded = false;
        std::array<std::shared_ptr<const engine::Material>, 34> normal, dark;
    };
    const Looks& LooksFor(int style);
    std::array<Looks, kTileStyles.size()> looks_;
    std::array<std::shared_ptr<const engine::Material>, 4> body_; // normal/dark white/green
    bool bodyLoaded_ = false;
};

} // namespace game
