/*
 * Plays dealt boards to the end with two simple strategies and reports how often each one clears
 * them. A Table holds the state of one game: blocker counts per tile and a ranked list of free
 * tiles per face, both updated as tiles are removed. The players differ in how they choose a pair
 * from those lists and in the rank that orders them. The blocker lists and ranks depend on the
 * board alone, so play_figures builds them once and shares them among its deals, while each game
 * gets a fresh Table.
 */
#include "players.h"

#include <algorithm>
#include <map>

namespace levelgen {

namespace {

// For every tile, the tiles it keeps blocked and how (0 above, 1 left, 2 right).
using Blocks = std::vector<std::vector<std::pair<int, int>>>;
// Turns the board's relation round: above, left and right name the tiles that block u, while the
// result names, for each blocker, the tiles to update when it goes.
Blocks blocks_of(const Board& b) {
    Blocks blocks(static_cast<size_t>(b.size()));
    for (int u = 0; u < b.size(); ++u) {
        for (int t : b.above(u)) blocks[static_cast<size_t>(t)].push_back({u, 0});
        for (int t : b.left(u)) blocks[static_cast<size_t>(t)].push_back({u, 1});
        for (int t : b.right(u)) blocks[static_cast<size_t>(t)].push_back({u, 2});
    }
    return blocks;
}

// The tiles left and, for every face, its free tiles, kept up to date as pairs go: taking
// tiles away only ever frees others. A face's free tiles are kept in `rank` order.
class Table {
  public:
    Table(const Board& b, const std::vector<int>& faces, const std::vector<int>& rank,
          const Blocks& blocks)
        : b_(b), rank_(rank), blocks_(&blocks) {
        const size_t n = static_cast<size_t>(b.size());
        std::map<int, int> ids;
        // The size is read before the insertion and a repeated face inserts nothing, so ids are
        // dense in order of first appearance: faces 7, 3, 7 become 0, 1, 0.
        for (int f : faces) ids.emplace(f, static_cast<int>(ids.size()));
        face_.resize(n);
        for (size_t i = 0; i < n; ++i) face_[i] = ids[faces[i]];
        remaining_.assign(ids.size(), 0);
        for (int f : face_) ++remaining_[static_cast<size_t>(f)];
        free_.assign(ids.size(), {});
        alive_.assign(n, 1);
        left_count_ = static_cast<int>(n);
        need_above_.resize(n);
        need_left_.resize(n);
        need_right_.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const int u = static_cast<int>(i);
            need_above_[i] = static_cast<int>(b.above(u).size());
            need_left_[i] = static_cast<int>(b.left(u).size());
            need_right_[i] = static_cast<int>(b.right(u).size());
        }
        // This has to come after the counts above are filled, because is_free reads them.
        for (int i = 0; i < b.size(); ++i)
            if (is_free(i)) add_free(i);
    }

    bool is_free(int t) const {
        const size_t k = static_cast<size_t>(t);
        return alive_[k] && need_above_[k] == 0 && (need_left_[k] == 0 || need_right_[k] == 0);
    }
    // The tile must be standing and free: it is looked up in its face's free list and erased
    // without a check that it was found.
    void remove(int t) {
        const size_t k = static_cast<size_t>(t);
        alive_[k] = 0;
        --left_count_;
        const size_t f = static_cast<size_t>(face_[k]);
        --remaining_[f];
        auto& list = free_[f];
        list.erase(std::find(list.begin(), list.end(), t));
        for (auto [u, side] : (*blocks_)[k]) {
            const size_t j = static_cast<size_t>(u);
            // A tile with one open side is free already, and losing its other neighbour must not
            // list it twice. Only a change from blocked to free adds it; a tile already removed is
            // never free, so it stays out.
            const bool was = is_free(u);
            --(side == 0 ? need_above_[j] : side == 1 ? need_left_[j] : need_right_[j]);
            if (!was && is_free(u)) add_free(u);
        }
    }
    int left() const { return left_count_; }
    int faces() const { return static_cast<int>(remaining_.size()); }
    int remaining(int f) const { return remaining_[static_cast<size_t>(f)]; }
    const std::vector<int>& free_of(int f) const { return free_[static_cast<size_t>(f)]; }

  private:
    void add_free(int t) {
        auto& list = free_[static_cast<size_t>(face_[static_cast<size_t>(t)])];
        const int r = rank_[static_cast<size_t>(t)];
        // Inserting before the first higher rank keeps the list sorted, which lets bot_clears take
        // its first two entries as the best pair.
        auto at = std::find_if(list.begin(), list.end(),
                               [&](int o) { return rank_[static_cast<size_t>(o)] > r; });
        list.insert(at, t);
    }
    // The board, ranks and blocks are not copied, so they must outlive the Table.
    const Board& b_;
    const std::vector<int>& rank_;
    std::vector<int> face_, remaining_;
    std::vector<std::vector<int>> free_;
    std::vector<char> alive_;
    int left_count_ = 0;
    std::vector<int> need_above_, need_left_, need_right_;
    const Blocks* blocks_ = nullptr;
};

// The order in which the bot looks at free tiles: from the top layer down, else by number.
std::vector<int> bot_rank(const Board& b) {
    std::vector<int> order(static_cast<size_t>(b.size()));
    for (int i = 0; i < b.size(); ++i) order[static_cast<size_t>(i)] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int c) { return b.cell(a).z > b.cell(c).z; });
    // Inverts the order into a position per tile: layers 0, 1, 0, 1 give the order 1, 3, 0, 2 and
    // the ranks 2, 0, 3, 1.
    std::vector<int> rank(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        rank[static_cast<size_t>(order[i])] = static_cast<int>(i);
    return rank;
}

} // namespace

std::vector<int> deal_faces(int n, Rng& rng) {
    std::vector<int> faces;
    // Ten tiles get six of face 0 and four of face 1. After 34 faces, or 204 tiles, the faces
    // start again from 0. An odd n leaves one tile without a partner, so such a deal cannot be
    // cleared.
    for (int f = 0; static_cast<int>(faces.size()) < n; ++f)
        for (int k = 0; k < 6 && static_cast<int>(faces.size()) < n; ++k) faces.push_back(f % 34);
    // Each position swaps with one at or below it, itself included, hence i + 1; the deal depends
    // only on n and the state of rng.
    for (int i = n - 1; i > 0; --i)
        std::swap(faces[static_cast<size_t>(i)], faces[static_cast<size_t>(rng.below(i + 1))]);
    return faces;
}

double side_blocked_share(const Board& b) {
    int open = 0, blocked = 0;
    for (int i = 0; i < b.size(); ++i) {
        // Covered tiles are left out of both counts, so the share speaks only of tiles that the
        // side rule alone can block.
        if (!b.above(i).empty()) continue;
        ++open;
        if (!b.left(i).empty() && !b.right(i).empty()) ++blocked;
    }
    return open == 0 ? 0.0 : static_cast<double>(blocked) / open;
}

namespace {

bool random_clears(const Board& board, const std::vector<int>& faces, Rng& rng,
                   const std::vector<int>& rank, const Blocks& blocks) {
    Table t(board, faces, rank, blocks);
    while (t.left() > 0) {
        // Every free pair is as likely: a face by its number of pairs, then two of its tiles.
        long pairs = 0;
        for (int f = 0; f < t.faces(); ++f) {
            const long k = static_cast<long>(t.free_of(f).size());
            pairs += k * (k - 1) / 2;
        }
        // Tiles are left but no face has two free ones, so the game is stuck; there is no
        // reshuffle here.
        if (pairs == 0) return false;
        long pick = static_cast<long>(rng.next() % static_cast<uint64_t>(pairs));
        for (int f = 0; f < t.faces(); ++f) {
            const std::vector<int>& list = t.free_of(f);
            const long k = static_cast<long>(list.size());
            // Walks the faces, using up their pair counts. With 2 and 4 free tiles there are 1 + 6
            // pairs: pick 0 takes the first face, picks 1 to 6 the second. A face with fewer than
            // two free tiles has no pairs and is always passed over, so k is at least 2 below.
            if (pick >= k * (k - 1) / 2) {
                pick -= k * (k - 1) / 2;
                continue;
            }
            const int a = rng.below(static_cast<int>(k));
            // Draws from the k - 1 other tiles and steps over a: with k = 3 and a = 1, draws 0 and
            // 1 become 0 and 2.
            int c = rng.below(static_cast<int>(k) - 1);
            if (c >= a) ++c;
            // Both tiles are read before either goes, because remove changes the list that these
            // indexes refer to.
            const int ta = list[static_cast<size_t>(a)], tc = list[static_cast<size_t>(c)];
            t.remove(ta);
            t.remove(tc);
            break;
        }
    }
    return true;
}

bool bot_clears(const Board& board, const std::vector<int>& faces, const std::vector<int>& rank,
                const Blocks& blocks) {
    Table t(board, faces, rank, blocks);
    while (t.left() > 0) {
        // Faces in the order the bot meets them (its first free tile's rank); a face scores
        // the layer of its second free tile, and 100 more when its free tiles are all its
        // tiles left or four. The highest score wins, the first met among equals.
        int best = -1, bestScore = 0, bestRank = 0;
        for (int f = 0; f < t.faces(); ++f) {
            const std::vector<int>& list = t.free_of(f);
            if (list.size() < 2) continue;
            // The list runs from the top layer down, so the second entry is the lower tile of the
            // best pair. Free tiles on layers 3 and 1 score 1 and lose to a pair on layers 2 and
            // 2, unless the bonus below applies.
            int score = board.cell(list[1]).z;
            const int n = static_cast<int>(list.size());
            if (n == t.remaining(f) || n == 4) score += 100;
            const int r = rank[static_cast<size_t>(list[0])];
            // Ranks are unique, so ties never depend on how the faces are numbered.
            if (best < 0 || score > bestScore || (score == bestScore && r < bestRank)) {
                best = f;
                bestScore = score;
                bestRank = r;
            }
        }
        if (best < 0) return false;
        const int a = t.free_of(best)[0], b = t.free_of(best)[1];
        t.remove(a);
        t.remove(b);
    }
    return true;
}

std::vector<int> plain_rank(const Board& b) {
    std::vector<int> rank(static_cast<size_t>(b.size()));
    for (int i = 0; i < b.size(); ++i) rank[static_cast<size_t>(i)] = i;
    return rank;
}

} // namespace

bool random_player_clears(const Board& board, const std::vector<int>& faces, Rng& rng) {
    // The temporary ranks and blocks live until the call returns, which covers the Table that
    // refers to them. They are rebuilt on every call, so many deals of one board are cheaper
    // through play_figures.
    return random_clears(board, faces, rng, plain_rank(board), blocks_of(board));
}

bool bot_player_clears(const Board& board, const std::vector<int>& faces) {
    return bot_clears(board, faces, bot_rank(board), blocks_of(board));
}

PlayFigures play_figures(const Board& board, int deals, uint64_t seed) {
    PlayFigures out;
    int random = 0, bot = 0;
    const std::vector<int> ranks = bot_rank(board), plain = plain_rank(board);
    const Blocks blocks = blocks_of(board);
    for (int d = 0; d < deals; ++d) {
        // Every deal has its own generator, so its result does not depend on the deals before it;
        // seed 2 and deal 5 give 200011.
        Rng rng(seed * 100003 + static_cast<uint64_t>(d));
        const std::vector<int> faces = deal_faces(board.size(), rng);
        // The random player goes on drawing from the generator that dealt the faces. The bot draws
        // nothing, and both play the same deal.
        random += random_clears(board, faces, rng, plain, blocks) ? 1 : 0;
        bot += bot_clears(board, faces, ranks, blocks) ? 1 : 0;
    }
    out.random_share = deals ? static_cast<double>(random) / deals : 0;
    out.bot_share = deals ? static_cast<double>(bot) / deals : 0;
    return out;
}

} // namespace levelgen
