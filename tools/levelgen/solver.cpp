#include "solver.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <unordered_set>
#include <utility>

namespace levelgen {

Board::Board(const std::vector<Cell>& cells) : cells_(cells) {
    const size_t n = cells_.size();
    above_.resize(n);
    left_.resize(n);
    right_.resize(n);
    std::map<std::tuple<int, int, int>, int> at;
    int top = 0;
    for (size_t i = 0; i < n; ++i) {
        at[{cells_[i].x, cells_[i].y, cells_[i].z}] = static_cast<int>(i);
        top = std::max(top, cells_[i].z);
    }
    auto find = [&](int x, int y, int z) {
        const auto it = at.find({x, y, z});
        return it == at.end() ? -1 : it->second;
    };
    for (size_t i = 0; i < n; ++i) {
        const Cell c = cells_[i];
        std::set<int> above;
        for (int z = c.z + 1; z <= top; ++z)
            if (const int j = find(c.x, c.y, z); j >= 0) above.insert(j);
        for (int dz = 1; dz <= 2; ++dz)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (const int j = find(c.x + dx, c.y + dy, c.z + dz); j >= 0) above.insert(j);
        above_[i].assign(above.begin(), above.end());
        for (int dy = -1; dy <= 1; ++dy) {
            if (const int j = find(c.x - 2, c.y + dy, c.z); j >= 0) left_[i].push_back(j);
            if (const int j = find(c.x + 2, c.y + dy, c.z); j >= 0) right_[i].push_back(j);
        }
    }
    // Tiles above lie in higher layers: close the relation from the top layer down.
    const size_t words = (n + 63) / 64;
    over_.assign(n, std::vector<uint64_t>(words, 0));
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return cells_[a].z > cells_[b].z; });
    for (size_t i : order)
        for (int a : above_[i]) {
            const size_t k = static_cast<size_t>(a);
            over_[i][k / 64] |= uint64_t{1} << (k % 64);
            for (size_t w = 0; w < words; ++w) over_[i][w] |= over_[k][w];
        }
}

bool Board::free_at_start(int i) const {
    const size_t k = static_cast<size_t>(i);
    return above_[k].empty() && (left_[k].empty() || right_[k].empty());
}

int Board::free_at_start() const {
    int n = 0;
    for (int i = 0; i < size(); ++i) n += free_at_start(i) ? 1 : 0;
    return n;
}

namespace {

// A fixed scrambling of a number (the finaliser of splitmix64).
uint64_t mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

struct Key {
    uint64_t a = 0, b = 0;
    bool operator==(const Key&) const = default;
};
struct KeyHash {
    size_t operator()(const Key& k) const { return static_cast<size_t>(k.a); }
};

// Depth-first search over pair removals. Positions are the sets of tiles left, keyed by two
// independent 64-bit hashes; positions found dead are not searched again.
//
// Two moves are taken without branching, as neither can spoil a solution: when every tile
// left of a face is free, all of them go (they can only ever match each other, and removing
// tiles never blocks another). And a face down to two tiles of which one lies above the other
// can never be cleared, nor any face whose tiles cannot be paired so; such a position is dead.
class Search {
  public:
    Search(const Board& b, const std::vector<int>& faces, long budget) : b_(b), budget_(budget) {
        const size_t n = static_cast<size_t>(b.size());
        std::map<int, int> ids;
        for (int f : faces) ids.emplace(f, static_cast<int>(ids.size()));
        face_.resize(n);
        face_tiles_.resize(ids.size());
        remaining_.assign(ids.size(), 0);
        for (size_t i = 0; i < n; ++i) {
            face_[i] = ids[faces[i]];
            face_tiles_[static_cast<size_t>(face_[i])].push_back(static_cast<int>(i));
            ++remaining_[static_cast<size_t>(face_[i])];
        }
        alive_.assign(n, 1);
        alive_count_ = static_cast<int>(n);
        need_above_.resize(n);
        need_left_.resize(n);
        need_right_.resize(n);
        blocks_.resize(n);
        under_.assign(n, 0);
        for (size_t i = 0; i < n; ++i) {
            const int u = static_cast<int>(i);
            need_above_[i] = static_cast<int>(b.above(u).size());
            need_left_[i] = static_cast<int>(b.left(u).size());
            need_right_[i] = static_cast<int>(b.right(u).size());
            for (int t : b.above(u)) blocks_[static_cast<size_t>(t)].push_back({u, 0});
            for (int t : b.left(u)) blocks_[static_cast<size_t>(t)].push_back({u, 1});
            for (int t : b.right(u)) blocks_[static_cast<size_t>(t)].push_back({u, 2});
            for (size_t j = 0; j < n; ++j) under_[i] += b.over(u, static_cast<int>(j)) ? 1 : 0;
            z1_.push_back(mix(2 * i + 1));
            z2_.push_back(mix((2 * i + 2) * 0x51ed27f1ULL));
            key_.a ^= z1_.back();
            key_.b ^= z2_.back();
        }
    }

    Verdict run() {
        const bool solved = dfs();
        Verdict v;
        v.nodes = nodes_;
        v.outcome = solved ? Outcome::solved : out_ ? Outcome::undecided : Outcome::dead;
        return v;
    }

  private:
    bool is_free(int t) const {
        const size_t k = static_cast<size_t>(t);
        return alive_[k] && need_above_[k] == 0 && (need_left_[k] == 0 || need_right_[k] == 0);
    }

    void take(int t, int delta) {
        const size_t k = static_cast<size_t>(t);
        alive_[k] = delta < 0 ? 0 : 1;
        alive_count_ += delta;
        remaining_[static_cast<size_t>(face_[k])] += delta;
        key_.a ^= z1_[k];
        key_.b ^= z2_[k];
        for (auto [u, side] : blocks_[k]) {
            const size_t j = static_cast<size_t>(u);
            (side == 0 ? need_above_[j] : side == 1 ? need_left_[j] : need_right_[j]) += delta;
        }
    }
    void remove(int t) {
        take(t, -1);
        undo_.push_back(t);
    }
    void restore_to(size_t mark) {
        while (undo_.size() > mark) {
            take(undo_.back(), +1);
            undo_.pop_back();
        }
    }

    // How much removing tile t helps: the tiles it lies over, directly or not, count most,
    // then the tiles it still keeps blocked.
    int helps(int t) const {
        int n = 0;
        for (auto [u, side] : blocks_[static_cast<size_t>(t)]) n += alive_[static_cast<size_t>(u)];
        return 64 * under_[static_cast<size_t>(t)] + n;
    }

    // Tiles of one face can only go in pairs of which neither lies over the other. A face
    // whose tiles left (up to six) cannot all be paired so is stuck.
    bool pairable(const int* t, int k) const {
        if (k == 0) return true;
        for (int j = 1; j < k; ++j) {
            if (b_.over(t[0], t[j]) || b_.over(t[j], t[0])) continue;
            int rest[6], m = 0;
            for (int i = 1; i < k; ++i)
                if (i != j) rest[m++] = t[i];
            if (pairable(rest, m)) return true;
        }
        return false;
    }
    bool stuck_face() const {
        for (size_t f = 0; f < face_tiles_.size(); ++f) {
            if (remaining_[f] == 0 || remaining_[f] > 6) continue;
            int left[6], k = 0;
            for (int t : face_tiles_[f])
                if (alive_[static_cast<size_t>(t)]) left[k++] = t;
            if (!pairable(left, k)) return true;
        }
        return false;
    }

    bool dfs() {
        if (alive_count_ == 0) return true;
        if (++nodes_ > budget_) {
            out_ = true;
            return false;
        }
        const size_t mark = undo_.size();
        for (bool changed = true; changed;) {
            changed = false;
            for (size_t f = 0; f < face_tiles_.size(); ++f) {
                if (remaining_[f] == 0) continue;
                int free = 0;
                for (int t : face_tiles_[f]) free += is_free(t) ? 1 : 0;
                if (free != remaining_[f]) continue;
                for (int t : face_tiles_[f])
                    if (alive_[static_cast<size_t>(t)]) remove(t);
                changed = true;
            }
        }
        if (alive_count_ == 0) return true;
        if (dead_.count(key_) || stuck_face()) {
            restore_to(mark);
            return false;
        }
        struct Move {
            int a, b, score;
        };
        std::vector<Move> moves;
        std::vector<int> free;
        for (size_t f = 0; f < face_tiles_.size(); ++f) {
            free.clear();
            for (int t : face_tiles_[f])
                if (is_free(t)) free.push_back(t);
            for (size_t i = 0; i < free.size(); ++i)
                for (size_t j = i + 1; j < free.size(); ++j)
                    moves.push_back({free[i], free[j], helps(free[i]) + helps(free[j])});
        }
        std::stable_sort(moves.begin(), moves.end(),
                         [](const Move& x, const Move& y) { return x.score > y.score; });
        for (const Move& m : moves) {
            const size_t before = undo_.size();
            remove(m.a);
            remove(m.b);
            if (dfs()) return true;
            restore_to(before);
            if (out_) {
                restore_to(mark);
                return false;
            }
        }
        dead_.insert(key_);
        restore_to(mark);
        return false;
    }

    const Board& b_;
    const long budget_;
    long nodes_ = 0;
    bool out_ = false;
    std::vector<int> face_;
    std::vector<std::vector<int>> face_tiles_;
    std::vector<int> remaining_;
    std::vector<char> alive_;
    int alive_count_ = 0;
    std::vector<int> need_above_, need_left_, need_right_;
    std::vector<std::vector<std::pair<int, int>>> blocks_; // (tile, 0 above / 1 left / 2 right)
    std::vector<int> under_;                               // tiles each tile lies over
    std::vector<uint64_t> z1_, z2_;
    Key key_;
    std::vector<int> undo_;
    std::unordered_set<Key, KeyHash> dead_;
};

} // namespace

Verdict solve(const Board& board, const std::vector<int>& faces, long node_budget) {
    return Search(board, faces, node_budget).run();
}

} // namespace levelgen
