// Lookups in the installed runtime's asset library, with errors that name the asset asked for.
#include "shell/AssetRegistry.h"

#include "platform/Runtime.h"

namespace {

// Never returns, so a caller may carry on after the call as if the name had been found. `what` is
// the kind asked for: a sound's name passed to createClip fails as a missing clip, not a missing
// asset.
[[noreturn]] void missing(const std::string& name, const char* what) {
    throw vx::AssetError("no drawn " + std::string(what) + " named \"" + name + "\"");
}

} // namespace

const vx::AssetLibrary& AssetRegistry::library() {
    vx::Runtime& runtime = vx::Runtime::current();
    if (runtime.assets == nullptr) {
        throw vx::AssetError("no asset library is installed");
    }
    return *runtime.assets;
}

AssetRegistry::Asset AssetRegistry::assetByName(const std::string& name) {
    // Fetched first, so a missing library is reported before the name is looked at.
    const vx::AssetLibrary& assets = library();
    Asset asset;
    asset.name = name;
    if (assets.isClip(name)) {
        // Captures its own copy of the name, so the factory can outlive the caller's string. Each
        // call goes through createClip again and checks the library installed at that moment.
        asset.create = [name] { return createClip(name); };
    } else if (assets.isSound(name)) {
        asset.sound = assets.sound(name);
    } else {
        missing(name, "asset");
    }
    return asset;
}

vx::ClipPtr AssetRegistry::createClip(const std::string& name) {
    const vx::AssetLibrary& assets = library();
    if (!assets.isClip(name)) {
        missing(name, "clip");
    }
    return assets.createClip(name);
}

std::shared_ptr<const vx::SoundDef> AssetRegistry::sound(const std::string& name) {
    const vx::AssetLibrary& assets = library();
    if (!assets.isSound(name)) {
        missing(name, "sound");
    }
    return assets.sound(name);
}

bool AssetRegistry::has(const std::string& name) {
    // Answers false for an unknown name, but still throws when no library is installed.
    return library().has(name);
}
