// A fixed-size 3D grid of board cells addressed [x, y, z] (column, row, layer).
//
// Stored with x innermost, so the board's scans (z outermost, then y, then x) walk memory in
// order. The storage is allocated once, when the grid is made, and never again.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <memory>

namespace game {

template <class T, int X, int Y, int Z> class Grid {
  public:
    static constexpr int SizeX = X, SizeY = Y, SizeZ = Z;
    static constexpr std::size_t kCells = static_cast<std::size_t>(X) * Y * Z;

    Grid() : store_(new T[kCells]), cells_(store_.get()) { fill(T{}); }
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;

    // Inlined even in debug builds: the board's scans call these millions of times.
    [[gnu::always_inline]] static bool contains(int x, int y, int z) {
        return x >= 0 && x < X && y >= 0 && y < Y && z >= 0 && z < Z;
    }
    [[gnu::always_inline]] T& operator()(int x, int y, int z) {
        assert(contains(x, y, z));
        return cells_[index(x, y, z)];
    }
    [[gnu::always_inline]] const T& operator()(int x, int y, int z) const {
        assert(contains(x, y, z));
        return cells_[index(x, y, z)];
    }
    void fill(const T& v) { std::fill(cells_, cells_ + kCells, v); }

  private:
    [[gnu::always_inline]] static std::size_t index(int x, int y, int z) {
        return (static_cast<std::size_t>(z) * Y + y) * X + x;
    }
    std::unique_ptr<T[]> store_;
    T* cells_;
};

} // namespace game
