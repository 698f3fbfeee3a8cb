// The clip resources: registered clips and WAV files under content/audio/ and the added folders.
#include "audio/Resources.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

#include "core/Content.h"
#include "core/Log.h"

namespace hr {
namespace {
struct Store {
    std::string dir;                            // content folder the loaded clips came from
    std::map<std::string, AudioClipPtr> loaded; // null entries remember missing files
    std::map<std::string, AudioClipPtr> registered;
    std::vector<std::string> folders;           // searched after the content folder
};
Store& store() {
    static Store s;
    return s;
}
}  // namespace

AudioClipPtr Resources::LoadAudioClip(const std::string& path) {
    Store& s = store();
    if (auto it = s.registered.find(path); it != s.registered.end()) return it->second;
    if (s.dir != Content::Dir()) {
        s.loaded.clear();
        s.dir = Content::Dir();
    }
    if (auto it = s.loaded.find(path); it != s.loaded.end()) return it->second;
    AudioClipPtr clip;
    std::string file = Content::PathOf("audio/" + path + ".wav");
    for (size_t i = 0; i < s.folders.size() && !Content::Exists(file); ++i)
        file = s.folders[i] + "/" + path + ".wav";
    if (Content::Exists(file)) {
        std::string err;
        std::string name = std::filesystem::path(path).filename().string();
        clip = AudioClip::FromWavFile(file, name, &err);
        if (!clip) Log("Audio clip " + path + ": " + err);
    }
    s.loaded[path] = clip;
    return clip;
}

void Resources::RegisterAudioClip(const std::string& path, AudioClipPtr clip) { store().registered[path] = std::move(clip); }

std::string Resources::PathOf(const AudioClip* clip) {
    if (!clip) return "";
    for (auto* table : {&store().registered, &store().loaded})
        for (const auto& [path, c] : *table)
            if (c.get() == clip) return path;
    return "";
}

void Resources::AddAudioFolder(const std::string& dir) {
    Store& s = store();
    if (std::find(s.folders.begin(), s.folders.end(), dir) != s.folders.end()) return;
    s.folders.push_back(dir);
    s.loaded.clear();  // clips found missing before may be there now
}

void Resources::ClearAudio() {
    store().loaded.clear();
    store().registered.clear();
}

}  // namespace hr
