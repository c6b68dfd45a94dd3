// levelgen_report: how the levels of the built catalogue play, written as a markdown table.
//
//   levelgen_report [--deals N] [--budget NODES] [--threads N] [--out PATH] [BOT.jsonl ...]
//
// For every level: its tiles and layers, the tiles free at the start (the board's own
// evaluation), and how many of N random deals (dealt by the game's board from seeds
// level * 1000 + k) can be cleared without a reshuffle, by an exhaustive search of at most
// NODES positions per deal (a deal still open then counts as not cleared). Each BOT.jsonl is
// the output of one bot run (tilestack --headless --autoplay all --seed S); the table gives
// the automatic reshuffles per game averaged over them.
#include "deal.h"
#include "designs.h"
#include "solver.h"

#include "game/levels/level_tables.h"

#include <algorithm>
#include <atomic>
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

// The defaults hold for whatever the command line leaves out. budget limits the search of each
// single deal, not the whole run.
struct Options {
    int deals = 100;
    long budget = 2000000;
    int threads = 8;
    std::string out = "docs/levels.md";
    std::vector<std::string> bots;
};

// One line of the table. run() fills it in two steps: names, counts and bot figures while dealing,
// the three outcome counts once the searches are done.
struct Row {
    int level = 0;
    std::string name;
    int tiles = 0, layers = 0, free = 0;
    int solved = 0, dead = 0, undecided = 0;
    double reshuffles = -1; // per game, averaged over the bot runs; -1 without any
    int worst_run = 0;      // the most reshuffles of one run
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

// Takes its own copy, because it has to sort. An even count averages the middle two: 1, 2, 3, 10
// gives 2.5.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Why a level's row keeps it from a target, where it does.
std::string note(const Row& r, double free_target, int solved_target) {
    std::vector<std::string> notes;
    if (r.level == 0 || r.level == 85) notes.push_back("fixed text, kept as it stands");
    if (r.level == 221)
        notes.push_back("its row fixes its layers at 35, 31, 48, 30 and 8 tiles: the 48 rest on "
                        "the 31 below and cover all of them, which leaves about a third of the "
                        "tiles free at best");
    // The percentages in these texts are fixed words, while the targets come in from write();
    // changing a target means changing its text too. The row must have at least one tile.
    if (static_cast<double>(r.free) / r.tiles < free_target)
        notes.push_back("below 30 % free at the start");
    if (r.solved < solved_target) notes.push_back("below 90 % of deals cleared");
    // A row without bot runs holds -1 and so gets no such note.
    if (r.reshuffles > 3) notes.push_back("more than 3 reshuffles a game");
    std::string s;
    for (const std::string& n : notes) s += (s.empty() ? "" : "; ") + n;
    return s;
}

// Collects the extremes and totals in one pass, then writes the summary and the table. rows must
// not be empty, and each row must stand at the index equal to its level, because least_free_level
// is used as an index below.
void write(const Options& o, const std::vector<Row>& rows) {
    std::vector<double> free_share;
    // Starting from the full number of deals means that level 0 is named when every level clears
    // all of its deals.
    int solved = 0, total = 0, worst_solved = o.deals;
    double bot_sum = 0, bot_worst = 0;
    int worst_level = 0, least_free_level = 0, least_solved_level = 0;
    for (const Row& r : rows) {
        const double f = static_cast<double>(r.free) / r.tiles;
        free_share.push_back(f);
        // Compared strictly, so of several equally tight levels the lowest is reported.
        if (f < static_cast<double>(rows[static_cast<size_t>(least_free_level)].free) /
                    rows[static_cast<size_t>(least_free_level)].tiles)
            least_free_level = r.level;
        solved += r.solved;
        total += o.deals;
        if (r.solved < worst_solved) {
            worst_solved = r.solved;
            least_solved_level = r.level;
        }
        // Rows without bot data hold -1, which would pull the sum down; they count as 0 here.
        bot_sum += std::max(0.0, r.reshuffles);
        if (r.reshuffles > bot_worst) {
            bot_worst = r.reshuffles;
            worst_level = r.level;
        }
    }
    const double least_free = *std::min_element(free_share.begin(), free_share.end());
    std::ostringstream s;
    s << "# How the levels play\n\n"
         "Written by `levelgen_report` (tools/levelgen/report.cpp) from the built catalogue; "
         "`tools/levelgen/report.sh` builds the release build, runs the bot over five seeds "
         "and writes this file.\n\n"
      << "- Free at the start (the board's own evaluation of the full stack): least "
      << percent(least_free) << " (level " << least_free_level << "), median "
      << percent(median(free_share)) << ".\n"
      << "- Random deals cleared without a reshuffle: " << solved << " of " << total << " ("
      << percent(static_cast<double>(solved) / total, 1) << "); the least on one level "
      << worst_solved << " of " << o.deals << " (level " << least_solved_level
      << "). Each level is dealt " << o.deals
      << " times by the game's own board (seeds level × 1000 + 0.." << o.deals - 1
      << "); an exhaustive search of at most " << o.budget
      << " positions per deal decides whether pairs alone clear it, and a deal still open "
         "then counts as not cleared.\n";
    if (!o.bots.empty())
        s << "- The bot's automatic reshuffles (" << o.bots.size()
          << " runs of `tilestack --headless --autoplay all`, seeds 1 to " << o.bots.size()
          << "): " << std::fixed << std::setprecision(2) << bot_sum / rows.size()
          << " a game over all levels; the most on one level " << bot_worst << " a game (level "
          << worst_level << ").\n";
    s << "\nLevel numbers are 0-based (the screens show them plus 1).\n\n"
         "| Level | Design | Layers | Tiles | Free at start | Deals cleared | Bot reshuffles | "
         "Note |\n|---|---|---|---|---|---|---|---|\n";
    for (const Row& r : rows) {
        s << "| " << r.level << " | " << r.name << " | " << r.layers << " | " << r.tiles << " | "
          << r.free << " (" << percent(static_cast<double>(r.free) / r.tiles) << ") | " << r.solved
          << " of " << o.deals;
        if (r.undecided > 0) s << " (" << r.undecided << " open)";
        s << " | ";
        // Without bot runs the cell stays blank rather than showing the -1.
        if (r.reshuffles >= 0) s << std::fixed << std::setprecision(1) << r.reshuffles;
        // The second target is a whole number rounded down: 90 of 100 deals, 13 of 15.
        s << " | " << note(r, 0.3, o.deals * 9 / 10) << " |\n";
    }
    std::ofstream f(o.out, std::ios::binary);
    f << s.str();
    // The console gets the summary alone; the text is cut where the paragraph before the table
    // begins, so that wording must match the one written above.
    std::cout << s.str().substr(0, s.str().find("\nLevel numbers"));
}

// Deals every level first on this thread, then shares the searches among the workers, and adds up
// the outcomes after all have finished. No row is touched while the workers run.
int run(const Options& o) {
    std::vector<std::map<int, int>> bots;
    for (const std::string& p : o.bots) bots.push_back(read_bot(p));
    std::vector<Row> rows(kLevelCount);
    // A deal with the level it belongs to, so that its outcome finds the right row whatever the
    // order of the searches.
    struct Job {
        int level;
        Deal deal;
    };
    std::vector<Job> jobs;
    Dealer dealer;
    for (int level = 0; level < kLevelCount; ++level) {
        Row& r = rows[static_cast<size_t>(level)];
        r.level = level;
        r.name = level == 0 || level == 85 ? "fixed layout" : generated_level(level).name;
        const std::string_view layout = game::LevelLayout(level);
        // In the board notation every layer ends with '/', so counting them counts the layers.
        r.layers = static_cast<int>(std::count(layout.begin(), layout.end(), '/'));
        for (int k = 0; k < o.deals; ++k) {
            // Level 3, deal 7 has seed 3007. Up to 1000 deals a level, no two levels share a seed.
            Deal d = dealer.deal(layout, static_cast<uint32_t>(level * 1000 + k));
            // Written again by every deal, the last one standing. Options keeps deals at 1 or more
            // through main(), so the tile count is set before write() divides by it.
            r.tiles = static_cast<int>(d.cells.size());
            r.free = d.free;
            jobs.push_back({level, std::move(d)});
        }
        if (!bots.empty()) {
            int sum = 0;
            for (const auto& b : bots) {
                const auto it = b.find(level);
                // A level that a run does not mention counts as 0 reshuffles, and the average is
                // still taken over all runs.
                const int n = it == b.end() ? 0 : it->second;
                sum += n;
                r.worst_run = std::max(r.worst_run, n);
            }
            r.reshuffles = static_cast<double>(sum) / static_cast<double>(bots.size());
        }
    }
    // Sized before the threads start: each worker writes only the places whose numbers it drew, so
    // the vector needs no lock.
    std::vector<Outcome> outcomes(jobs.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    // At least one worker runs, even for a thread count of 0 or less; otherwise the jobs would
    // stay unsolved.
    for (int t = 0; t < std::max(1, o.threads); ++t)
        pool.emplace_back([&] {
            // The atomic counter hands each number to one worker. A worker that draws a hard deal
            // holds up none of the others, and each stops once its number is past the end.
            for (size_t i; (i = next++) < jobs.size();)
                outcomes[i] =
                    solve(Board(jobs[i].deal.cells), jobs[i].deal.faces, o.budget).outcome;
        });
    // All workers must be done before the outcomes are read, and before the locals they refer to
    // go away.
    for (std::thread& t : pool) t.join();
    for (size_t i = 0; i < jobs.size(); ++i) {
        // Every job adds one to exactly one of the three counts, so they sum to the number of
        // deals. An outcome that is neither solved nor dead is open and does not count as cleared.
        Row& r = rows[static_cast<size_t>(jobs[i].level)];
        (outcomes[i] == Outcome::solved ? r.solved
         : outcomes[i] == Outcome::dead ? r.dead
                                        : r.undecided)++;
    }
    write(o, rows);
    return 0;
}

} // namespace
} // namespace levelgen

int main(int argc, char** argv) {
    levelgen::Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Fetches the word after an option and moves i on to it, so the loop does not read it
        // again as an option or a file. An option at the very end has no such word and ends the
        // program with code 2.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        // At least one deal, since the averages and tile counts of the report rest on it.
        if (a == "--deals")
            o.deals = std::max(1, std::stoi(value()));
        else if (a == "--budget")
            o.budget = std::stol(value());
        else if (a == "--threads")
            o.threads = std::stoi(value());
        else if (a == "--out")
            o.out = value();
        else if (!a.empty() && a[0] == '-') {
            std::cerr << "usage: levelgen_report [--deals N] [--budget NODES] [--threads N] "
                         "[--out PATH] [BOT.jsonl ...]\n";
            return 2;
        } else
            o.bots.push_back(a);
    }
    return levelgen::run(o);
}
