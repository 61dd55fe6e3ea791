// The six nine-line games as rows for table tests: their rules and a way to build their records.
#pragma once

#include "games/nine_line/AmbrethilProperties.h"
#include "games/nine_line/AmbrethilRules.h"
#include "games/nine_line/FelgardeProperties.h"
#include "games/nine_line/FelgardeRules.h"
#include "games/nine_line/MariviqueProperties.h"
#include "games/nine_line/MariviqueRules.h"
#include "games/nine_line/QuortelaProperties.h"
#include "games/nine_line/QuortelaRules.h"
#include "games/nine_line/ThalveryProperties.h"
#include "games/nine_line/ThalveryRules.h"
#include "games/nine_line/WenderlooProperties.h"
#include "games/nine_line/WenderlooRules.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct NineLineGame {
    std::string name;
    const SlotRules& rules;
    std::function<std::unique_ptr<GameProperties>(std::function<void()>)> makeRecord;
    int recordGameId;
};

template <class Properties> std::unique_ptr<GameProperties> makeRecord(std::function<void()> onSave) {
    return std::make_unique<Properties>(std::move(onSave));
}

inline const std::vector<NineLineGame>& nineLineGames() {
    static const std::vector<NineLineGame> games = {
        {"Marivique", MariviqueRules::instance(), makeRecord<MariviqueProperties>, 1},
        {"Wenderloo", WenderlooRules::instance(), makeRecord<WenderlooProperties>, 1},
        {"Thalvery", ThalveryRules::instance(), makeRecord<ThalveryProperties>, 1},
        {"Ambrethil", AmbrethilRules::instance(), makeRecord<AmbrethilProperties>, 1},
        {"Felgarde", FelgardeRules::instance(), makeRecord<FelgardeProperties>, 5},
        {"Quortela", QuortelaRules::instance(), makeRecord<QuortelaProperties>, 5},
    };
    return games;
}
