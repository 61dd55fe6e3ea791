// The drawn asset library: one entry per library name, read from JSON files, making a fresh clip tree per
// request.
#pragma once

#include "platform/MovieClip.h"

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vx {

class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A sound of the library: its length decides when playback completes; the tone is what the window plays.
struct SoundDef {
    std::string name;
    std::int64_t lengthMs = 100;
    double frequency = 440;    // Hz of the synthesized tone
    double endFrequency = 0;   // 0 keeps the frequency; else a sweep to it
    double volume = 0.3;       // 0..1
    std::string wave = "sine"; // "sine", "square", "triangle", "noise"
};

// The file format is described in assets/README.md. Entries are checked when they are first used (and then
// kept): a malformed entry or a missing referenced entry throws AssetError naming the file and the entry.
class AssetLibrary {
public:
    // Reads every *.json file under the directory (recursively); throws AssetError naming the file for
    // malformed JSON, and for an entry name defined twice.
    explicit AssetLibrary(const std::filesystem::path& dir);
    // The library of the source tree, the one the app and the tests use: the environment variable
    // VANTORIX_ASSETS when it is set and not empty, else the build's VANTORIX_ASSET_DIR.
    static std::filesystem::path defaultDir();

    bool has(const std::string& name) const;
    bool isClip(const std::string& name) const;
    bool isSound(const std::string& name) const;
    std::vector<std::string> names() const;

    // A fresh tree for a clip entry (a Button for a button entry); throws AssetError naming the entry when
    // there is none or it is not a clip.
    ClipPtr createClip(const std::string& name) const;
    // A fresh object for any drawn entry: a clip, a button or a text field.
    DisplayPtr create(const std::string& name) const;
    // A sound entry; throws AssetError naming the entry when there is none.
    std::shared_ptr<const SoundDef> sound(const std::string& name) const;

private:
    struct Impl;
    std::shared_ptr<Impl> _impl;
};

} // namespace vx
