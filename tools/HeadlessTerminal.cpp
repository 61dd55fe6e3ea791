// The headless terminal: the runtime pieces it installs and the shell it builds on them.
#include "HeadlessTerminal.h"

#include "app/AppScreens.h"
#include "games/GameCatalog.h"
#include "platform/AssetLibrary.h"
#include "shell/Common.h"
#include "shell/SoundManager.h"
#include "terminal/PasswordHash.h"
#include "terminal/Terminal.h"

#include <filesystem>
#include <random>
#include <utility>

namespace {

// Read once per program: the drawn assets never change during a run.
vx::AssetLibrary& sharedAssets() {
    // Built on the first call and kept until the program ends, so it outlives each terminal whose
    // runtime points to it.
    static vx::AssetLibrary library(vx::AssetLibrary::defaultDir());
    return library;
}

std::string throwawayPasswordHash() {
    std::random_device device;
    std::string password;
    for (int i = 0; i < 16; ++i) {
        password += static_cast<char>('a' + device() % 26);
    }
    // Nobody checks it, so the cheapest count serves.
    const int iterations = PasswordHash::iterations();
    // The count is a shared setting, so the old value is put back below for hashes made later.
    PasswordHash::setIterations(1);
    std::string hash = PasswordHash::make(password);
    PasswordHash::setIterations(iterations);
    return hash;
}

} // namespace

std::string HeadlessTerminal::storedRecord(std::int32_t credits, std::int64_t balance, int percentage,
                                           std::int64_t maxWin, std::int64_t winLimit) {
    // One hash fills both password fields, which saves a second hashing.
    const std::string hash = throwawayPasswordHash();
    // credits#maxWin#balance#totalIn#totalOut#winLimit#percentage#updateId#manager#admin#helpStatus
    return std::to_string(credits) + "#" + std::to_string(maxWin) + "#" + std::to_string(balance) + "#0#0#" +
           std::to_string(winLimit) + "#" + std::to_string(percentage) + "#0#" + hash + "#" + hash + "#" +
           std::to_string(Terminal::HS_DISABLED);
}

HeadlessTerminal::HeadlessTerminal(Options options)
    : _random(options.seed), _stage(_loop, options.width, options.height),
      _previous(vx::Runtime::installed() ? &vx::Runtime::current() : nullptr) {
    // The runtime holds plain pointers to this object's members, and it has to be installed before
    // the shell is created, because the pages use it.
    _runtime.loop = &_loop;
    _runtime.random = &_random;
    _runtime.debug = &_debug;
    _runtime.clock = &_clock;
    _runtime.assets = &sharedAssets();
    _runtime.stage = &_stage;
    _runtime.storageDir = std::filesystem::temp_directory_path();
    vx::Runtime::install(&_runtime);

    // Both are static, so leftovers of an earlier terminal would otherwise reach this one and a
    // seed might not repeat its play.
    SoundManager::reset();
    Common::resetRandomPool();
    GameClient::Screens screens = options.screens ? std::move(*options.screens) : AppScreens::all();
    // Screens passed in without game records get the catalogue's, so a caller may replace the page
    // classes alone.
    if (screens.records.empty()) {
        screens.records = GameCatalog::records();
    }
    // The save callback only counts; the record's text is dropped, so nothing is stored.
    _shell = GameClient::create(
        options.width, options.height, std::move(options.terminalData),
        [this](const std::string&) { ++_savedRecords; }, [] {}, {}, [](const std::string&) {},
        std::move(screens));
    _stage.addChild(_shell);
    _loop.runPending();
}

HeadlessTerminal::~HeadlessTerminal() {
    // The pages leave the stage while the runtime they use is still installed.
    _stage.removeAllChildren();
    // Releases the shell before the sound registry is cleared and the runtime replaced.
    _shell.reset();
    SoundManager::reset();
    // Puts back the runtime found at construction, or null if there was none.
    vx::Runtime::install(_previous);
}
