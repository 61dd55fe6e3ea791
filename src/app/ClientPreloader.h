// The splash shown while the app starts: the drawn `ClientPreloader`, filling the display's height and
// centred across its width, with room for an error that stops the start.
#pragma once

#include "platform/DisplayObject.h"
#include "platform/MovieClip.h"
#include "platform/TextField.h"

#include <string>

class ClientPreloader : public vx::DisplayObject {
public:
    // Where the splash goes on a display of W x H given its drawn size.
    struct Placement {
        double x = 0;
        double width = 0;
        double height = 0;
    };
    static Placement place(double displayWidth, double displayHeight, double drawnWidth, double drawnHeight);

    // Builds the drawn splash and places it for the display (W the longer side, H the shorter).
    ClientPreloader(double displayWidth, double displayHeight);

    // Replaces the loading note with the error; the start goes no further.
    void showError(const std::string& text);
    bool isErrorShown() const;
    const std::string& errorText() const;

    const vx::ClipPtr& clip() const { return _mc; }

private:
    vx::ClipPtr _mc;
    vx::DisplayPtr _loading;
    vx::DisplayPtr _error;
    vx::TextPtr _errorText;
};
