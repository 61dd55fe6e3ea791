// Spins decided per second by each catalog game's outcome draw, at 88 and 96 per cent, with a budget that
// takes nearly every candidate and with an empty one, which refuses every winning candidate, each beside the
// reference game's draw written as one tight loop, which the template's draw is read against.
#include "games/GameCatalog.h"
#include "games/template/GameProperties.h"
#include "games/template/SlotRules.h"
#include "platform/Random.h"
#include "platform/Runtime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double HIGH_BUDGET = 250000; // the smallest win limit, where the budget usually stands
constexpr double LOW_BUDGET = 0;       // spent: only losing candidates are taken

// The same draw as a straightforward tight loop, for the reference game's tables (no favoured columns, every
// reel holds the scatter, no field bonus): the measure the template's draw is held against. It takes its
// whole numbers straight from the generator by its integer range, with no pool and no virtual call.
class TightDraw {
public:
    explicit TightDraw(const SlotRules& rules) : _engine(3), _strip(rules.strip()) {
        const SlotRules::Tables& t = rules.tables();
        _reels = t.reels;
        _wild = t.wildSlotIndex;
        _scatter = t.bonusSlotIndex;
        _wildMultiplier = t.wildMultiplier;
        _nullSlotsDivisor = t.nullSlotsDivisor;
        _reach = static_cast<int>(_strip.size()) - t.bonusSlotAdd;
        for (const std::vector<int>& row : t.payTable) {
            for (int length = 0; length < _reels; ++length) {
                _pays.push_back(length < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(length)]
                                                                      : 0);
            }
        }
        _lines = static_cast<int>(t.payLines.size());
        for (const std::vector<int>& line : t.payLines) {
            for (int reel = 0; reel < _reels; ++reel) {
                _lineCells.push_back(reel * SlotRules::ROWS + line[static_cast<std::size_t>(reel)]);
            }
        }
    }

    // One paid spin at bet 1 on every line; returns the candidates drawn.
    int decide(double percentage, double maxWin, int denomination) {
        const double p = _engine.unit();
        if (p < 1 - percentage / _nullSlotsDivisor) {
            losingField();
            return 0;
        }
        for (int candidate = 1; candidate <= SlotRules::MAX_CANDIDATES; ++candidate) {
            drawField();
            if (static_cast<double>(fieldWin(_lines) * denomination) <= maxWin) {
                return candidate;
            }
        }
        losingField();
        return SlotRules::MAX_CANDIDATES;
    }

    const int* field() const { return _field.data(); }

private:
    std::uint32_t below(std::uint32_t n) { return _engine.below(n); }

    void drawField() {
        const auto symbols = static_cast<std::uint32_t>(_reach);
        for (int reel = 0; reel < _reels; ++reel) {
            std::array<int, 3> drawn{};
            for (int i = 0; i < 3; ++i) {
                int symbol = 0;
                do {
                    symbol = _strip[below(symbols)];
                } while ((i > 0 && drawn[0] == symbol) || (i > 1 && drawn[1] == symbol));
                drawn[static_cast<std::size_t>(i)] = symbol;
            }
            int left = 3;
            for (int row = 0; row < 3; ++row) {
                const auto k = below(static_cast<std::uint32_t>(left));
                _field[static_cast<std::size_t>(reel * 3 + row)] = drawn[k];
                drawn[k] = drawn[static_cast<std::size_t>(left - 1)];
                --left;
            }
        }
    }

    void losingField() {
        do {
            drawField();
        } while (fieldWin(_lines) != 0);
    }

    int fieldWin(int lines) const {
        int total = 0;
        const int wild = _wild;
        const int scatter = _scatter;
        for (int l = 0; l < lines; ++l) {
            const int* cells = &_lineCells[static_cast<std::size_t>(l * _reels)];
            int symbol = _field[static_cast<std::size_t>(cells[0])];
            int multi = 1;
            int best = 0;
            for (int length = 1; length <= _reels; ++length) {
                if (length > 1) {
                    const int cell = _field[static_cast<std::size_t>(cells[length - 1])];
                    if (symbol == wild && cell != wild) {
                        symbol = cell;
                        multi = _wildMultiplier;
                    } else if (cell != wild && cell != symbol) {
                        break;
                    } else if (cell == wild) {
                        multi = _wildMultiplier;
                    }
                }
                if (symbol != scatter) {
                    best =
                        std::max(best, _pays[static_cast<std::size_t>(symbol * _reels + length - 1)] * multi);
                }
            }
            total += best;
        }
        int scatters = 0;
        for (int cell = 0; cell < _reels * 3; ++cell) {
            scatters += _field[static_cast<std::size_t>(cell)] == scatter ? 1 : 0;
        }
        if (scatters > 0) {
            total +=
                _pays[static_cast<std::size_t>(scatter * _reels + std::min(scatters, _reels) - 1)] * lines;
        }
        return total;
    }

    vx::Xoshiro256 _engine;
    const std::vector<int>& _strip;
    int _reels = 5;
    int _wild = -1;
    int _scatter = -1;
    int _wildMultiplier = 1;
    double _nullSlotsDivisor = 100;
    int _reach = 0;
    int _lines = 9;
    std::vector<int> _pays;
    std::vector<int> _lineCells;
    std::array<int, 24> _field{};
};

void tightSpins(benchmark::State& state, const SlotRules& rules, double percentage, double maxWin) {
    TightDraw draw(rules);
    std::int64_t candidates = 0;
    for (auto _ : state) {
        candidates += draw.decide(percentage, maxWin, 10);
        benchmark::DoNotOptimize(draw.field());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["candidates/spin"] =
        benchmark::Counter(static_cast<double>(candidates) / static_cast<double>(state.iterations()));
}

// Outcomes decided in one timed batch of either draw.
constexpr int BATCH = 1000;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The game's draw in batches, each followed by a batch of the tight loop's timed apart: the two take turns,
// so that both meet the same load of a shared machine. `of_tight` is the game's rate as a share of the tight
// loop's, the median over the pairs of batches, so that the few batches that another process cuts into do
// not move it; it holds from run to run far better than either rate.
void decideSpins(benchmark::State& state, const GameEntry& game, double percentage, double maxWin) {
    vx::SystemRandom random(3);
    vx::Runtime runtime;
    runtime.random = &random;
    vx::Runtime::install(&runtime);
    const std::unique_ptr<GameRecord> made = game.record([] {});
    GameProperties& record = dynamic_cast<GameProperties&>(*made);
    // Every line the game has: nine in the nine-line games, the five fixed ones in the three-reel classics.
    record.lines = game.rules.allLines();
    record.betPerLine = 1;
    const SlotRules& rules = game.rules;
    TightDraw tight(GameCatalog::all().front().rules);
    std::int64_t candidates = 0;
    double tightSeconds = 0;
    std::vector<double> shares;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < BATCH; ++i) {
            // Paid spins only: a series awarded by one is dropped before the next.
            record.freeGames = 0;
            candidates += rules.decideOutcome(record, percentage, maxWin, 10).candidates;
            benchmark::DoNotOptimize(record.slots.data());
        }
        const double batch = secondsSince(start);
        state.SetIterationTime(batch);
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < BATCH; ++i) {
            benchmark::DoNotOptimize(tight.decide(percentage, maxWin, 10));
            benchmark::DoNotOptimize(tight.field());
        }
        const double tightBatch = secondsSince(start);
        tightSeconds += tightBatch;
        shares.push_back(tightBatch / batch);
    }
    vx::Runtime::install(nullptr);
    const double spins = static_cast<double>(state.iterations()) * BATCH;
    state.SetItemsProcessed(static_cast<std::int64_t>(spins));
    state.counters["candidates/spin"] = benchmark::Counter(static_cast<double>(candidates) / spins);
    state.counters["tight/s"] = benchmark::Counter(spins / tightSeconds);
    std::nth_element(shares.begin(), shares.begin() + static_cast<std::ptrdiff_t>(shares.size() / 2),
                     shares.end());
    state.counters["of_tight"] = benchmark::Counter(shares.empty() ? 0 : shares[shares.size() / 2]);
}

void registerGame(const GameEntry& game, bool tight) {
    for (double percentage : {88.0, 96.0}) {
        for (auto [budget, label] :
             {std::pair{HIGH_BUDGET, "HighBudget"}, std::pair{LOW_BUDGET, "LowBudget"}}) {
            const std::string name = "OutcomeDraw/" + std::string(tight ? "TightLoop/" : "") + game.title +
                                     "/" + std::to_string(static_cast<int>(percentage)) + "/" + label;
            benchmark::internal::Benchmark* registered = benchmark::RegisterBenchmark(
                name.c_str(), [&game, percentage, budget = budget, tight](benchmark::State& state) {
                    if (tight) {
                        tightSpins(state, game.rules, percentage, budget);
                    } else {
                        decideSpins(state, game, percentage, budget);
                    }
                });
            registered->Unit(benchmark::kMicrosecond);
            if (!tight) {
                registered->UseManualTime();
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    // The records draw their starting fields, which needs a runtime before any benchmark installs its own.
    for (const GameEntry& game : GameCatalog::all()) {
        registerGame(game, false);
    }
    // The reference game's tables are the template's own.
    registerGame(GameCatalog::all().front(), true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
