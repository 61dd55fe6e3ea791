// The one lookup from a library name to a drawn clip or sound, for names fixed in the code and names put
// together at run time alike.
#pragma once

#include "platform/AssetLibrary.h"

#include <functional>
#include <memory>
#include <string>

class AssetRegistry {
public:
    // What a name stands for: a clip factory (a new instance per call) or a sound.
    struct Asset {
        std::string name;
        std::function<vx::ClipPtr()> create;       // empty for a sound
        std::shared_ptr<const vx::SoundDef> sound; // null for a clip

        bool isClip() const { return static_cast<bool>(create); }
        bool isSound() const { return sound != nullptr; }
    };

    // Names compare exactly, case included. A name the library lacks is a fault of the build: these throw
    // vx::AssetError naming it, and so does asking for a clip by a sound's name or the other way round.
    static Asset assetByName(const std::string& name);
    static vx::ClipPtr createClip(const std::string& name);
    static std::shared_ptr<const vx::SoundDef> sound(const std::string& name);
    static bool has(const std::string& name);

private:
    static const vx::AssetLibrary& library();
};
