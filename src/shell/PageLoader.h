// The page change of the shell: takes the current page off the screen with every resource it took, and puts
// the next one in its place.
#pragma once

#include "platform/DisplayObject.h"

#include <concepts>
#include <functional>
#include <memory>
#include <vector>

class GameClient;

class PageLoader {
public:
    // A page as the shell holds it: the object shown in the screen frame and, for the lobby and the operator
    // pages, their guide refresh (empty for a game screen).
    struct Page {
        vx::DisplayPtr view;
        std::function<void()> updateHelp;

        explicit operator bool() const { return view != nullptr; }

        // Wraps a page object, binding its updateHelp() when its class has one.
        template <class T>
        requires std::derived_from<T, vx::DisplayObject>
        static Page of(std::shared_ptr<T> page) {
            Page result;
            if constexpr (requires(T & t) { t.updateHelp(); }) {
                result.updateHelp = [raw = page.get()] { raw->updateHelp(); };
            }
            result.view = std::move(page);
            return result;
        }
    };

    explicit PageLoader(GameClient& holder);
    ~PageLoader();
    PageLoader(const PageLoader&) = delete;
    PageLoader& operator=(const PageLoader&) = delete;

    // When a page is shown: removes it from the screen frame, clears every named timer, switches every
    // control code off, drops every input block, removes every sound and resets the three display hooks; then
    // forgets it. The page object itself stays alive until the event that asked for the change has returned.
    // With no page shown it does nothing.
    void unloadPage();
    // Remembers the page, adds it to the screen frame and refreshes the guide marks.
    void loadPage(Page page);

    // The page last loaded; empty when none is shown.
    const Page& current_mc() const { return _current; }
    // Pages taken off the screen whose release waits for the event that removed them to return.
    std::size_t retiredPages() const { return _retired.size(); }

private:
    void releaseRetired();

    GameClient& _holder;
    Page _current;
    std::vector<Page> _retired;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
