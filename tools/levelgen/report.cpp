// levelgen_report: how the levels of the built catalogue play, written as a markdown table.
//
//   levelgen_report [--deals N] [--random-deals N] [--budget NODES] [--settle NODES]
//                   [--threads N] [--no-view] [--out PATH] [BOT.jsonl ...]
//
// For every level, on deals dealt by the game's board from seeds level * 1000 + k: its tiles
// and layers, the tiles free at the start (the board's own evaluation) and the share of the
// uncovered ones blocked by both sides; how many of --random-deals deals a player taking a
// random free pair each turn clears; how many of --deals deals can be cleared without a
// reshuffle, by an exhaustive search of at most NODES positions (a deal still open then is
// searched again with the --settle budget), and the search's positions per pair; the median
// face width of its tiles at the start view on 844x390 and 390x844 screens (the game's own
// play screen, headless). Each BOT.jsonl is the output of one bot run (tilestack --headless
// --autoplay all --seed S); the table gives the automatic reshuffles per game averaged over
// them.
#include "deal.h"
#include "designs.h"
#include "players.h"
#include "solver.h"
#include "view.h"

#include "game/levels/level_tables.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace levelgen {
namespace {

struct Options {
    int deals = 100;        // for the exact solver
    int random_deals = 200; // for the random player
    long budget = 2000000;  // positions per deal; undecided deals are searched again with
    long settle = 10000000; // this many
    int threads = 6;
    bool view = true; // measure the start view in both phone shapes
    std::string out = "docs/levels.md";
    std::vector<std::string> bots;
};

struct Row {
    int level = 0;
    std::string name;
    int tiles = 0, layers = 0, free = 0;
    int solved = 0, dead = 0, undecided = 0;
    int random_cleared = 0;    // deals the random player cleared
    double search = 0;         // the solver's positions per pair removed, median over the deals
    double side = 0;           // share of the uncovered tiles blocked by both sides at the start
    double wide = 0, tall = 0; // start-view face width, CSS px, at 844x390 and 390x844
    double reshuffles = -1;    // per game, averaged over the bot runs; -1 without any
};

// Reshuffles of every level in one bot run, from lines such as
// {"level":3,"cleared":true,...,"reshuffles":2,...}.
std::map<int, int> read_bot(const std::string& path) {
    std::map<int, int> out;
    std::ifstream in(path);
    if (!in) {
        std::cerr << "cannot read " << path << "\n";
        std::exit(2);
    }
    // Finds the quoted key and reads the digits after it: for level the text "level": is 5 + 3 = 8
    // characters long, the 3 being two quotes and the colon. atoi stops at the next comma. A
    // missing key gives -1.
    auto number = [](const std::string& line, const std::string& key) {
        const size_t at = line.find("\"" + key + "\":");
        return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + key.size() + 3);
    };
    for (std::string line; std::getline(in, line);) {
        const int level = number(line, "level"), r = number(line, "reshuffles");
        // Lines lacking either number are passed over. If a level turns up twice, the later line
        // wins.
        if (level >= 0 && r >= 0) out[level] = r;
    }
    return out;
}

std::string percent(double share, int decimals = 0) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(decimals) << share * 100 << " %";
    return s.str();
}

std::string fixed(double v, int decimals) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(decimals) << v;
    return s.str();
}

// Takes its own copy, because it has to sort. An even count averages the middle two: 1, 2, 3, 10
// gives 2.5.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Spearman's rank correlation (ties take their mean rank).
double rank_correlation(const std::vector<double>& a, const std::vector<double>& b) {
    auto ranks = [](const std::vector<double>& v) {
        std::vector<size_t> idx(v.size());
        for (size_t i = 0; i < v.size(); ++i) idx[i] = i;
        std::sort(idx.begin(), idx.end(), [&](size_t x, size_t y) { return v[x] < v[y]; });
        std::vector<double> r(v.size());
        for (size_t i = 0; i < idx.size();) {
            size_t j = i;
            while (j + 1 < idx.size() && v[idx[j + 1]] == v[idx[i]]) ++j;
            for (size_t k = i; k <= j; ++k) r[idx[k]] = (i + j) / 2.0;
            i = j + 1;
        }
        return r;
    };
    const std::vector<double> ra = ranks(a), rb = ranks(b);
    const double n = static_cast<double>(a.size());
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i) ma += ra[i] / n, mb += rb[i] / n;
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        sab += (ra[i] - ma) * (rb[i] - mb);
        saa += (ra[i] - ma) * (ra[i] - ma);
        sbb += (rb[i] - mb) * (rb[i] - mb);
    }
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}

// The level with the least (or most) of a figure, among levels from..to.
template <class F>
int extreme(const std::vector<Row>& rows, int from, int to, F value, bool least) {
    int best = from;
    for (int l = from; l <= to; ++l) {
        const double v = value(rows[static_cast<size_t>(l)]);
        const double b = value(rows[static_cast<size_t>(best)]);
        if (least ? v < b : v > b) best = l;
    }
    return best;
}

void write(const Options& o, const std::vector<Row>& rows) {
    const int n = static_cast<int>(rows.size());
    auto share = [&](const Row& r) {
        return static_cast<double>(r.random_cleared) / o.random_deals;
    };
    std::vector<double> level_no, hardness, side_last, wide, tall, search;
    int solved = 0;
    double bot_sum = 0;
    for (const Row& r : rows) {
        level_no.push_back(r.level);
        hardness.push_back(1 - share(r));
        if (r.level >= n - 100) side_last.push_back(r.side);
        wide.push_back(r.wide);
        tall.push_back(r.tall);
        search.push_back(r.search);
        solved += r.solved;
        bot_sum += std::max(0.0, r.reshuffles);
    }
    auto lvl = [](int l) { return "level " + std::to_string(l); };
    const int least_side = extreme(
        rows, 10, n - 1, [](const Row& r) { return r.side; }, true);
    const int least_first = extreme(rows, 0, 29, share, true);
    const int most_last = extreme(rows, n - 70, n - 1, share, false);
    const int least_solved = extreme(
        rows, 0, n - 1, [](const Row& r) { return static_cast<double>(r.solved); }, true);
    const int most_bot = extreme(
        rows, 0, n - 1, [](const Row& r) { return r.reshuffles; }, false);
    const int least_wide = extreme(
        rows, 0, n - 1, [](const Row& r) { return r.wide; }, true);
    const int least_tall = extreme(
        rows, 0, n - 1, [](const Row& r) { return r.tall; }, true);
    std::ostringstream s;
    s << "# How the levels play\n\n"
         "Written by `levelgen_report` (tools/levelgen/report.cpp) from the built catalogue; "
         "`tools/levelgen/report.sh` builds the release build, runs the bot over five seeds "
         "and writes this file. Every deal is dealt by the game's own board (seeds level × "
         "1000 + k), as a level starts.\n\n"
      << "- Side rule at the start (of the tiles with nothing on them, the share blocked by "
         "both sides): at least "
      << percent(rows[static_cast<size_t>(least_side)].side) << " after the first ten levels ("
      << lvl(least_side) << "); median " << percent(median(side_last))
      << " over the last 100 levels.\n"
      << "- A player taking a random free pair every turn (" << o.random_deals
      << " deals a level) clears at least "
      << percent(share(rows[static_cast<size_t>(least_first)])) << " of the deals on each of the "
      << "first 30 levels (" << lvl(least_first) << " the least), at most "
      << percent(share(rows[static_cast<size_t>(most_last)])) << " on each of the last 70 ("
      << lvl(most_last) << " the most). Rank correlation of the level number with the share "
      << "it fails: " << fixed(rank_correlation(level_no, hardness), 2) << ".\n"
      << "- The exact search needs a median " << fixed(median(search), 1)
      << " positions per pair removed (median over the levels of each level's median).\n"
      << "- Deals cleared without a reshuffle by the exact search: " << solved << " of "
      << o.deals * n << " (" << percent(static_cast<double>(solved) / (o.deals * n), 1)
      << "); the least on one level " << rows[static_cast<size_t>(least_solved)].solved << " of "
      << o.deals << " (" << lvl(least_solved) << "). " << o.deals << " deals a level; at most "
      << o.budget << " positions per deal, and a deal still open "
      << "then is searched again with up to " << o.settle
      << " (one still open after that counts as not cleared).\n";
    if (o.view)
        s << "- Start view (the game's own fit, its tiles' median face width in CSS px): median "
          << fixed(median(wide), 1) << " at 844x390 (least "
          << fixed(rows[static_cast<size_t>(least_wide)].wide, 1) << ", " << lvl(least_wide)
          << "), " << fixed(median(tall), 1) << " at 390x844 (least "
          << fixed(rows[static_cast<size_t>(least_tall)].tall, 1) << ", " << lvl(least_tall)
          << ").\n";
    if (!o.bots.empty())
        s << "- The bot's automatic reshuffles (" << o.bots.size()
          << " runs of `tilestack --headless --autoplay all`, seeds 1 to " << o.bots.size()
          << "): " << fixed(bot_sum / n, 2) << " a game over all levels; the most on one level "
          << fixed(rows[static_cast<size_t>(most_bot)].reshuffles, 1) << " a game ("
          << lvl(most_bot) << ").\n";
    s << "\nLevel numbers are 0-based (the screens show them plus 1). Random player: deals of "
      << o.random_deals << " cleared; search: the exact search's positions per pair (median "
      << "over its deals); side-blocked: of the uncovered tiles at the start; face width: CSS px "
      << "at the start view, landscape 844x390 and portrait 390x844.\n\n"
         "| Level | Design | Layers | Tiles | Free at start | Side-blocked | Random player | "
         "Search per pair | Deals cleared | Face width | Bot reshuffles |\n"
         "|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const Row& r : rows) {
        s << "| " << r.level << " | " << r.name << " | " << r.layers << " | " << r.tiles << " | "
          << r.free << " (" << percent(static_cast<double>(r.free) / r.tiles) << ") | "
          << percent(r.side) << " | " << percent(share(r)) << " | " << fixed(r.search, 1) << " | "
          << r.solved << " of " << o.deals;
        if (r.undecided > 0) s << " (" << r.undecided << " open)";
        s << " | ";
        if (o.view) s << fixed(r.wide, 0) << " / " << fixed(r.tall, 0);
        s << " | ";
        if (r.reshuffles >= 0) s << fixed(r.reshuffles, 1);
        s << " |\n";
    }
    std::ofstream f(o.out, std::ios::binary);
    f << s.str();
    std::cout << s.str().substr(0, s.str().find("\nLevel numbers"));
}

int run(const Options& o) {
    std::vector<std::map<int, int>> bots;
    for (const std::string& p : o.bots) bots.push_back(read_bot(p));
    std::vector<Row> rows(kLevelCount);
    struct Job {
        int level, k;
        bool exact; // searched by the solver too
        Deal deal;
    };
    std::vector<Job> jobs;
    Dealer dealer;
    for (int level = 0; level < kLevelCount; ++level) {
        Row& r = rows[static_cast<size_t>(level)];
        r.level = level;
        r.name = level == 0 || level == 85 ? "fixed layout" : generated_level(level).name;
        const std::string_view layout = game::LevelLayout(level);
        r.layers = static_cast<int>(std::count(layout.begin(), layout.end(), '/'));
        for (int k = 0; k < std::max(o.deals, o.random_deals); ++k) {
            Deal d = dealer.deal(layout, static_cast<uint32_t>(level * 1000 + k));
            r.tiles = static_cast<int>(d.cells.size());
            r.free = d.free;
            if (k == 0) r.side = side_blocked_share(Board(d.cells));
            jobs.push_back({level, k, k < o.deals, std::move(d)});
        }
        if (!bots.empty()) {
            int sum = 0;
            for (const auto& b : bots) {
                const auto it = b.find(level);
                sum += it == b.end() ? 0 : it->second;
            }
            r.reshuffles = static_cast<double>(sum) / static_cast<double>(bots.size());
        }
        if (o.view) {
            r.wide = start_face_width(level, 844, 390);
            r.tall = start_face_width(level, 390, 844);
        }
    }
    struct Result {
        Outcome outcome = Outcome::undecided;
        double per_pair = 0;
        bool random = false;
    };
    std::vector<Result> results(jobs.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < std::max(1, o.threads); ++t)
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < jobs.size();) {
                const Job& j = jobs[i];
                const Board b(j.deal.cells);
                Rng rng(static_cast<uint64_t>(j.level) * 1000003 + i);
                results[i].random = random_player_clears(b, j.deal.faces, rng);
                if (!j.exact) continue;
                Verdict v = solve(b, j.deal.faces, o.budget);
                if (v.outcome == Outcome::undecided) v = solve(b, j.deal.faces, o.settle);
                results[i].outcome = v.outcome;
                results[i].per_pair = static_cast<double>(v.nodes) / (b.size() / 2);
            }
        });
    for (std::thread& t : pool) t.join();
    std::map<int, std::vector<double>> per_pair;
    for (size_t i = 0; i < jobs.size(); ++i) {
        Row& r = rows[static_cast<size_t>(jobs[i].level)];
        if (jobs[i].k < o.random_deals && results[i].random) ++r.random_cleared;
        if (!jobs[i].exact) continue;
        per_pair[jobs[i].level].push_back(results[i].per_pair);
        (results[i].outcome == Outcome::solved ? r.solved
         : results[i].outcome == Outcome::dead ? r.dead
                                               : r.undecided)++;
    }
    for (auto& [level, v] : per_pair) rows[static_cast<size_t>(level)].search = median(v);
    write(o, rows);
    return 0;
}

} // namespace
} // namespace levelgen

int main(int argc, char** argv) {
    levelgen::Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--deals")
            o.deals = std::max(1, std::stoi(value()));
        else if (a == "--random-deals")
            o.random_deals = std::max(1, std::stoi(value()));
        else if (a == "--settle")
            o.settle = std::stol(value());
        else if (a == "--no-view")
            o.view = false;
        else if (a == "--budget")
            o.budget = std::stol(value());
        else if (a == "--threads")
            o.threads = std::stoi(value());
        else if (a == "--out")
            o.out = value();
        else if (!a.empty() && a[0] == '-') {
            std::cerr
                << "usage: levelgen_report [--deals N] [--random-deals N] [--budget NODES] "
                   "[--settle NODES] [--threads N] [--no-view] [--out PATH] [BOT.jsonl ...]\n";
            return 2;
        } else
            o.bots.push_back(a);
    }
    return levelgen::run(o);
}
