// The splash: its placement on the display and its error note.
#include "app/ClientPreloader.h"

#include "platform/AssetLibrary.h"
#include "shell/AssetRegistry.h"

#include <cmath>

namespace {

// A missing child and one of another type both come out of the cast as null and raise the same
// AssetError, so the constructor can use what it gets without a null check.
template <class T> std::shared_ptr<T> requireChild(const vx::ClipPtr& clip, const std::string& path) {
    auto child = std::dynamic_pointer_cast<T>(clip->find(path));
    if (!child) {
        throw vx::AssetError("the drawn clip \"ClientPreloader\" has no child \"" + path +
                             "\" of the right kind");
    }
    return child;
}

} // namespace

ClientPreloader::Placement ClientPreloader::place(double displayWidth, double displayHeight,
                                                  double drawnWidth, double drawnHeight) {
    Placement p;
    p.height = displayHeight;
    // With a 1280 x 720 display and art drawn 1000 x 500, the width is 720 * 1000 / 500 = 1440 and
    // x is -80. A drawn height of zero gives width 0 instead of a division by zero.
    p.width = drawnHeight > 0 ? std::floor(displayHeight * drawnWidth / drawnHeight) : 0;
    // Halves round up, so an odd overhang cuts one pixel more on the left.
    p.x = -std::floor((p.width - displayWidth) / 2 + 0.5);
    return p;
}

ClientPreloader::ClientPreloader(double displayWidth, double displayHeight)
    : _mc(AssetRegistry::createClip("ClientPreloader")) {
    name = "client_preloader_mc";
    _mc->name = "art_mc";
    addChild(_mc);
    _loading = requireChild<vx::DisplayObject>(_mc, "loading_txt");
    _error = requireChild<vx::DisplayObject>(_mc, "error_mc");
    _errorText = requireChild<vx::TextField>(_mc, "error_mc/error_txt");
    _error->visible = false;

    // Both drawn sizes are read before either setter changes them, since place needs their ratio.
    Placement p = place(displayWidth, displayHeight, width(), height());
    setWidth(p.width);
    setHeight(p.height);
    x = p.x;
    y = 0;
}

void ClientPreloader::showError(const std::string& text) {
    _loading->visible = false;
    _errorText->setText(text);
    _error->visible = true;
}

bool ClientPreloader::isErrorShown() const {
    // The clip's own visibility is the state; no separate flag has to be kept in step.
    return _error->visible;
}

const std::string& ClientPreloader::errorText() const {
    return _errorText->text();
}
