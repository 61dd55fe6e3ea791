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

// The same draw as a straightforward tight loop: the measure the template's draw is held against. It takes
// its whole numbers straight from the generator by its integer range, with no pool and no virtual call. As
// TightDraw<false> it is the reference game's draw alone (no favoured columns, every reel holds the scatter,
// no field bonus); TightDraw<true> covers the template's settings as well, for any game's tables: favoured
// columns, reels that cannot hold the scatter, a scatter that is wild in free spins (so a losing field pays
// nothing valued so either), the field bonus.
template <bool AnyTables> class TightDraw {
public:
    explicit TightDraw(const SlotRules& rules) : _engine(3), _strip(rules.strip()) {
        const SlotRules::Tables& t = rules.tables();
        _reels = t.reels;
        _wild = t.wildSlotIndex;
        _scatter = t.bonusSlotIndex;
        _wildMultiplier = t.wildMultiplier;
        _nullSlotsDivisor = t.nullSlotsDivisor;
        _reach = static_cast<int>(_strip.size()) - t.bonusSlotAdd;
        _symbols = static_cast<int>(t.payTable.size());
        for (const std::vector<int>& row : t.payTable) {
            for (int length = 0; length < _reels; ++length) {
                _pays.push_back(length < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(length)]
                                                                      : 0);
            }
        }
        _scatterPays.assign(static_cast<std::size_t>(_reels * 3) + 1, 0);
        if (_scatter >= 0 && _scatter < _symbols) {
            const std::vector<int>& row = t.payTable[static_cast<std::size_t>(_scatter)];
            for (std::size_t count = 1; count < _scatterPays.size() && !row.empty(); ++count) {
                _scatterPays[count] = row[std::min(count, row.size()) - 1];
            }
        }
        _lines = static_cast<int>(t.payLines.size());
        for (const std::vector<int>& line : t.payLines) {
            for (int reel = 0; reel < _reels; ++reel) {
                _lineCells.push_back(reel * SlotRules::ROWS + line[static_cast<std::size_t>(reel)]);
            }
        }
        for (int reel = 0; reel < _reels; ++reel) {
            _holdsScatter[static_cast<std::size_t>(reel)] = rules.canHoldBonus(reel);
        }
        _scatterWild = t.bonusWildInFreeGames;
        _freeGames = t.freeGames;
        const SlotRules::FavouredColumns& favoured = t.favouredColumns;
        _favoured = !favoured.extraTickets.empty();
        _extraTickets = favoured.extraTickets;
        _favouredPercentage = static_cast<std::uint32_t>(favoured.percentage);
        for (const int symbol : favoured.oncePerColumn) {
            _oncePerColumn[static_cast<std::size_t>(symbol)] = true;
        }
        for (const int symbol : t.fieldBonusSlots) {
            _fieldBonus[static_cast<std::size_t>(symbol)] = true;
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
            if (static_cast<double>(fieldWin(false) * denomination) <= maxWin) {
                return candidate;
            }
        }
        losingField();
        return SlotRules::MAX_CANDIDATES;
    }

    const int* field() const { return _field.data(); }

private:
    std::uint32_t below(std::uint32_t n) { return _engine.below(n); }

    int drawCell(int reel, const std::array<int, 3>& drawn, int i, int favoured) {
        const auto size = static_cast<std::uint32_t>(_strip.size());
        for (;;) {
            int symbol = 0;
            if (AnyTables && _favoured) {
                const std::uint32_t extra =
                    favoured >= 0
                        ? static_cast<std::uint32_t>(_extraTickets[static_cast<std::size_t>(favoured)])
                        : 0;
                const std::uint32_t ticket = below(size + extra);
                symbol = ticket >= size ? favoured : _strip[ticket];
                if (!_oncePerColumn[static_cast<std::size_t>(symbol)]) {
                    return symbol;
                }
            } else {
                symbol = _strip[below(static_cast<std::uint32_t>(_reach))];
                if (AnyTables && symbol == _scatter && !_holdsScatter[static_cast<std::size_t>(reel)]) {
                    continue;
                }
            }
            if ((i > 0 && drawn[0] == symbol) || (i > 1 && drawn[1] == symbol)) {
                continue;
            }
            return symbol;
        }
    }

    void drawField() {
        for (int reel = 0; reel < _reels; ++reel) {
            int favoured = -1;
            if (AnyTables && _favoured) {
                const bool favours = below(100) < _favouredPercentage;
                favoured = favours ? _strip[below(static_cast<std::uint32_t>(_strip.size()))] : -1;
            }
            std::array<int, 3> drawn{};
            for (int i = 0; i < 3; ++i) {
                if constexpr (AnyTables) {
                    drawn[static_cast<std::size_t>(i)] = drawCell(reel, drawn, i, favoured);
                } else {
                    int symbol = 0;
                    do {
                        symbol = _strip[below(static_cast<std::uint32_t>(_reach))];
                    } while ((i > 0 && drawn[0] == symbol) || (i > 1 && drawn[1] == symbol));
                    drawn[static_cast<std::size_t>(i)] = symbol;
                }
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
        } while (!isLosing());
    }

    bool isLosing() const {
        if (!AnyTables || !_scatterWild) {
            return fieldWin(false) == 0;
        }
        return (_freeGames <= 0 || scatterCount() < 3) && fieldWin(true) == 0;
    }

    int scatterCount() const {
        int scatters = 0;
        for (int cell = 0; cell < _reels * 3; ++cell) {
            scatters += _field[static_cast<std::size_t>(cell)] == _scatter ? 1 : 0;
        }
        return scatters;
    }

    int pay(int symbol, int length) const {
        // Another game's pay table may leave out a symbol of its strip.
        if (AnyTables && (symbol < 0 || symbol >= _symbols)) {
            return 0;
        }
        return _pays[static_cast<std::size_t>(symbol * _reels + length - 1)];
    }

    // The field's pay on every line; with `scatterAsWild` the scatter stands as the wild on the lines.
    int fieldWin(bool scatterAsWild) const {
        int onLines = 0;
        const int wild = _wild;
        const int scatter = _scatter;
        for (int l = 0; l < _lines; ++l) {
            const int* cells = &_lineCells[static_cast<std::size_t>(l * _reels)];
            const auto cellAt = [&](int reel) {
                const int cell = _field[static_cast<std::size_t>(cells[reel])];
                return AnyTables && scatterAsWild && cell == scatter ? wild : cell;
            };
            int symbol = cellAt(0);
            int multi = 1;
            int best = 0;
            for (int length = 1; length <= _reels; ++length) {
                if (length > 1) {
                    const int cell = cellAt(length - 1);
                    if (symbol == wild && cell != wild) {
                        symbol = cell;
                        multi = _wildMultiplier;
                    } else if (cell != wild && cell != symbol) {
                        break;
                    } else if (cell == wild && symbol != wild) {
                        multi = _wildMultiplier;
                    }
                }
                if (symbol != scatter) {
                    best = std::max(best, pay(symbol, length) * multi);
                }
            }
            onLines += best;
        }
        bool fieldBonus = AnyTables && _fieldBonus[static_cast<std::size_t>(_field[0])];
        for (int cell = 1; fieldBonus && cell < _reels * 3; ++cell) {
            fieldBonus = _field[static_cast<std::size_t>(cell)] == _field[0];
        }
        if constexpr (!AnyTables) {
            const int scatters = scatterCount();
            return scatters > 0 ? onLines + _pays[static_cast<std::size_t>(scatter * _reels +
                                                                           std::min(scatters, _reels) - 1)] *
                                                _lines
                                : onLines;
        }
        const int scatters = scatter >= 0 ? scatterCount() : 0;
        return _scatterPays[static_cast<std::size_t>(scatters)] * _lines + onLines * (fieldBonus ? 2 : 1);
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
    int _symbols = 0;
    std::vector<int> _pays;
    std::vector<int> _scatterPays;
    std::vector<int> _lineCells;
    std::array<bool, 8> _holdsScatter{};
    bool _scatterWild = false;
    int _freeGames = 0;
    bool _favoured = false;
    std::vector<int> _extraTickets;
    std::uint32_t _favouredPercentage = 100;
    std::array<bool, 64> _oncePerColumn{};
    std::array<bool, 64> _fieldBonus{};
    std::array<int, 24> _field{};
};

void tightSpins(benchmark::State& state, const SlotRules& rules, double percentage, double maxWin) {
    TightDraw<false> draw(rules);
    std::int64_t candidates = 0;
    for (auto _ : state) {
        candidates += draw.decide(percentage, maxWin, 10);
        benchmark::DoNotOptimize(draw.field());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["candidates/spin"] =
        benchmark::Counter(static_cast<double>(candidates) / static_cast<double>(state.iterations()));
}

// Outcomes decided in one timed batch of a draw.
constexpr int BATCH = 1000;

// Times one batch of outcomes.
template <class Decide> double batchSeconds(Decide&& decide) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < BATCH; ++i) {
        decide();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double>& values) {
    if (values.empty()) {
        return 0;
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The game's draw in batches, each followed by a batch of the tight loop over the game's tables and one over
// the reference game's, timed apart: they take turns, so that all meet the same load of a shared machine.
// `of_tight` is the game's rate as a share of its own tables' tight loop (the same draw, for a game that
// keeps the template's steps; for the others the template's draw of their tables), `of_reference` as a
// share of the reference game's: each the median over the turns, so that the few batches that another
// process cuts into do not move it. The shares hold from run to run far better than the rates.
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
    TightDraw<true> own(rules);
    TightDraw<false> reference(GameCatalog::all().front().rules);
    std::int64_t candidates = 0;
    double gameSeconds = 0;
    double ownSeconds = 0;
    std::vector<double> ofOwn;
    std::vector<double> ofReference;
    for (auto _ : state) {
        const double batch = batchSeconds([&] {
            // Paid spins only: a series awarded by one is dropped before the next.
            record.freeGames = 0;
            candidates += rules.decideOutcome(record, percentage, maxWin, 10).candidates;
            benchmark::DoNotOptimize(record.slots.data());
        });
        state.SetIterationTime(batch);
        gameSeconds += batch;
        const double ownBatch = batchSeconds([&] {
            benchmark::DoNotOptimize(own.decide(percentage, maxWin, 10));
            benchmark::DoNotOptimize(own.field());
        });
        const double referenceBatch = batchSeconds([&] {
            benchmark::DoNotOptimize(reference.decide(percentage, maxWin, 10));
            benchmark::DoNotOptimize(reference.field());
        });
        ownSeconds += ownBatch;
        ofOwn.push_back(ownBatch / batch);
        ofReference.push_back(referenceBatch / batch);
    }
    vx::Runtime::install(nullptr);
    const double spins = static_cast<double>(state.iterations()) * BATCH;
    // Read from the game's own batches: the framework's rates divide by the CPU time of all three.
    state.counters["outcomes/s"] = benchmark::Counter(spins / gameSeconds);
    state.counters["candidates/spin"] = benchmark::Counter(static_cast<double>(candidates) / spins);
    state.counters["tight/s"] = benchmark::Counter(spins / ownSeconds);
    state.counters["of_tight"] = benchmark::Counter(median(ofOwn));
    state.counters["of_reference"] = benchmark::Counter(median(ofReference));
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
