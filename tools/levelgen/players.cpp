#include "players.h"

#include <algorithm>
#include <map>

namespace levelgen {

namespace {

// The tiles left and which of them are free, kept up to date as pairs go.
class Table {
  public:
    Table(const Board& b, const std::vector<int>& faces) : b_(b) {
        const size_t n = static_cast<size_t>(b.size());
        std::map<int, int> ids;
        for (int f : faces) ids.emplace(f, static_cast<int>(ids.size()));
        face_.resize(n);
        for (size_t i = 0; i < n; ++i) face_[i] = ids[faces[i]];
        remaining_.assign(ids.size(), 0);
        for (int f : face_) ++remaining_[static_cast<size_t>(f)];
        alive_.assign(n, 1);
        left_count_ = static_cast<int>(n);
        need_above_.resize(n);
        need_left_.resize(n);
        need_right_.resize(n);
        blocks_.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const int u = static_cast<int>(i);
            need_above_[i] = static_cast<int>(b.above(u).size());
            need_left_[i] = static_cast<int>(b.left(u).size());
            need_right_[i] = static_cast<int>(b.right(u).size());
            for (int t : b.above(u)) blocks_[static_cast<size_t>(t)].push_back({u, 0});
            for (int t : b.left(u)) blocks_[static_cast<size_t>(t)].push_back({u, 1});
            for (int t : b.right(u)) blocks_[static_cast<size_t>(t)].push_back({u, 2});
        }
    }

    bool is_free(int t) const {
        const size_t k = static_cast<size_t>(t);
        return alive_[k] && need_above_[k] == 0 && (need_left_[k] == 0 || need_right_[k] == 0);
    }
    void remove(int t) {
        const size_t k = static_cast<size_t>(t);
        alive_[k] = 0;
        --left_count_;
        --remaining_[static_cast<size_t>(face_[k])];
        for (auto [u, side] : blocks_[k]) {
            const size_t j = static_cast<size_t>(u);
            --(side == 0 ? need_above_[j] : side == 1 ? need_left_[j] : need_right_[j]);
        }
    }
    int size() const { return b_.size(); }
    int left() const { return left_count_; }
    int face(int t) const { return face_[static_cast<size_t>(t)]; }
    int faces() const { return static_cast<int>(remaining_.size()); }
    int remaining(int f) const { return remaining_[static_cast<size_t>(f)]; }
    const Board& board() const { return b_; }

  private:
    const Board& b_;
    std::vector<int> face_, remaining_;
    std::vector<char> alive_;
    int left_count_ = 0;
    std::vector<int> need_above_, need_left_, need_right_;
    std::vector<std::vector<std::pair<int, int>>> blocks_;
};

} // namespace

std::vector<int> deal_faces(int n, Rng& rng) {
    std::vector<int> faces;
    for (int f = 0; static_cast<int>(faces.size()) < n; ++f)
        for (int k = 0; k < 6 && static_cast<int>(faces.size()) < n; ++k) faces.push_back(f % 34);
    for (int i = n - 1; i > 0; --i)
        std::swap(faces[static_cast<size_t>(i)], faces[static_cast<size_t>(rng.below(i + 1))]);
    return faces;
}

double side_blocked_share(const Board& b) {
    int open = 0, blocked = 0;
    for (int i = 0; i < b.size(); ++i) {
        if (!b.above(i).empty()) continue;
        ++open;
        if (!b.left(i).empty() && !b.right(i).empty()) ++blocked;
    }
    return open == 0 ? 0.0 : static_cast<double>(blocked) / open;
}

bool random_player_clears(const Board& board, const std::vector<int>& faces, Rng& rng) {
    Table t(board, faces);
    std::vector<std::vector<int>> free(static_cast<size_t>(t.faces()));
    while (t.left() > 0) {
        for (auto& f : free) f.clear();
        for (int i = 0; i < t.size(); ++i)
            if (t.is_free(i)) free[static_cast<size_t>(t.face(i))].push_back(i);
        // Every free pair is as likely: a face by its number of pairs, then two of its tiles.
        long pairs = 0;
        for (const auto& f : free) pairs += static_cast<long>(f.size() * (f.size() - 1) / 2);
        if (pairs == 0) return false;
        long pick = static_cast<long>(rng.next() % static_cast<uint64_t>(pairs));
        for (const auto& f : free) {
            const long here = static_cast<long>(f.size() * (f.size() - 1) / 2);
            if (pick >= here) {
                pick -= here;
                continue;
            }
            const int k = static_cast<int>(f.size());
            const int a = rng.below(k);
            int c = rng.below(k - 1);
            if (c >= a) ++c;
            t.remove(f[static_cast<size_t>(a)]);
            t.remove(f[static_cast<size_t>(c)]);
            break;
        }
    }
    return true;
}

bool bot_player_clears(const Board& board, const std::vector<int>& faces) {
    Table t(board, faces);
    std::vector<int> order(static_cast<size_t>(t.size()));
    for (int i = 0; i < t.size(); ++i) order[static_cast<size_t>(i)] = i;
    // The bot looks at free tiles from the top layer down.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int c) { return board.cell(a).z > board.cell(c).z; });
    struct Group {
        int face = -1, score = 0;
        int tiles[2] = {-1, -1};
        int count = 0;
    };
    std::vector<Group> groups;
    std::vector<int> slot(static_cast<size_t>(t.faces()));
    while (t.left() > 0) {
        groups.clear();
        std::fill(slot.begin(), slot.end(), -1);
        for (int i : order) {
            if (!t.is_free(i)) continue;
            const size_t f = static_cast<size_t>(t.face(i));
            if (slot[f] < 0) {
                slot[f] = static_cast<int>(groups.size());
                groups.push_back({t.face(i), 0, {-1, -1}, 0});
            }
            Group& g = groups[static_cast<size_t>(slot[f])];
            if (g.count < 2) g.tiles[g.count] = i;
            if (++g.count == 2) g.score = board.cell(i).z;
        }
        for (Group& g : groups)
            if (g.count == t.remaining(g.face) || g.count == 4) g.score += 100;
        std::stable_sort(groups.begin(), groups.end(),
                         [](const Group& p, const Group& q) { return p.score > q.score; });
        const Group* best = nullptr;
        for (const Group& g : groups)
            if (g.count >= 2) {
                best = &g;
                break;
            }
        if (!best) return false;
        t.remove(best->tiles[0]);
        t.remove(best->tiles[1]);
    }
    return true;
}

PlayFigures play_figures(const Board& board, int deals, uint64_t seed) {
    PlayFigures out;
    int random = 0, bot = 0;
    for (int d = 0; d < deals; ++d) {
        Rng rng(seed * 100003 + static_cast<uint64_t>(d));
        const std::vector<int> faces = deal_faces(board.size(), rng);
        random += random_player_clears(board, faces, rng) ? 1 : 0;
        bot += bot_player_clears(board, faces) ? 1 : 0;
    }
    out.random_share = deals ? static_cast<double>(random) / deals : 0;
    out.bot_share = deals ? static_cast<double>(bot) / deals : 0;
    return out;
}

} // namespace levelgen
