// Unloading the page on screen with every resource it took, and loading the next one.
#include "shell/PageLoader.h"

#include "shell/GameClient.h"
#include "shell/InputInterface.h"
#include "shell/IntervalsHolder.h"
#include "shell/SoundManager.h"

#include <utility>

PageLoader::PageLoader(GameClient& holder) : _holder(holder) {}

PageLoader::~PageLoader() = default;

void PageLoader::unloadPage() {
    if (!_current) {
        return;
    }
    Page old = std::move(_current);
    _current = {};
    _holder.pageFrame()->removeChild(old.view);
    _holder.intervalsHolder().clearAll();
    _holder.inputInterface().disableCtrlBtns();
    _holder.inputInterface().clearCtrlBlocking();
    SoundManager::removeAllSounds();
    _holder.resetDisplayHooks();
    // A game leaves from inside its own dispatcher and its code goes on after the opener returns, so the old
    // page lives until the loop has finished the event that asked for the change.
    _retired.push_back(std::move(old));
    if (_retired.size() == 1) {
        std::weak_ptr<bool> alive = _alive;
        _holder.loop().post([this, alive] {
            if (!alive.expired()) {
                releaseRetired();
            }
        });
    }
}

void PageLoader::loadPage(Page page) {
    _current = std::move(page);
    if (_current) {
        _holder.pageFrame()->addChild(_current.view);
    }
    _holder.updateHelp();
}

void PageLoader::releaseRetired() {
    // Moved out first: a page's destructor must not find itself still listed.
    std::vector<Page> retired = std::move(_retired);
    _retired.clear();
}
