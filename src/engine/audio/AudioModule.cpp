// Registration of the audio types, the clip asset kind, and the module's reset.
#include "audio/AudioModule.h"

#include "audio/AudioListener.h"
#include "audio/AudioOutput.h"
#include "audio/AudioSource.h"
#include "audio/Resources.h"
#include "core/Runtime.h"
#include "reflect/Json.h"

namespace hr {
namespace {

// {"path": "Voice/Line1", "optional": true}: a clip that may be absent (sounds rendered at build
// time, when the tool was missing); absent, it reads as no clip.
Status ReadOptionalClip(const json& j, AudioClipPtr& out) {
    bool optional = false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "path" && !it->is_string()) return Status::At("path", "expected a clip path");
        if (it.key() == "optional" && !it->is_boolean()) return Status::At("optional", "expected true or false");
        if (it.key() != "path" && it.key() != "optional") return Status::At(it.key(), "unknown clip key \"" + it.key() + "\"");
        if (it.key() == "optional") optional = it->get<bool>();
    }
    std::string path = j["path"].get<std::string>();
    out = Resources::LoadAudioClip(path);
    if (out || optional) return {};
    return Status::At("path", "no audio clip \"" + path + "\" (content/audio/" + path + ".wav)");
}

// A clip in a scene: its resource path ("Sfx/Coin"), {"path", "optional"} for one that may be
// absent, or {"name", "length", "channels", "frequency"} for a clip known by its length.
Status ReadClip(void* value, const void* jp, const std::string&) {
    const json& j = *static_cast<const json*>(jp);
    auto& out = *static_cast<AudioClipPtr*>(value);
    if (j.is_null()) {
        out = nullptr;
        return {};
    }
    if (j.is_string()) {
        out = Resources::LoadAudioClip(j.get<std::string>());
        if (out) return {};
        return Status::At("", "no audio clip \"" + j.get<std::string>() + "\" (content/audio/" + j.get<std::string>() + ".wav)");
    }
    if (!j.is_object()) return Status::At("", "expected a clip path or {\"name\", \"length\"}");
    if (j.contains("path")) return ReadOptionalClip(j, out);
    std::string name;
    float length = 0;
    int channels = 1, frequency = 44100;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        Result<float> f = FloatOf(*it);
        Result<int> i = IntOf(*it);
        if (k == "name" && it->is_string()) name = it->get<std::string>();
        else if (k == "length" && f && *f >= 0) length = *f;
        else if (k == "channels" && it->is_number_integer() && i && *i > 0) channels = *i;
        else if (k == "frequency" && it->is_number_integer() && i && *i > 0) frequency = *i;
        else if (k == "name" || k == "length" || k == "channels" || k == "frequency") return Status::At(k, "wrong kind of value");
        else return Status::At(k, "unknown clip key \"" + k + "\"");
    }
    // The clip counts its samples in an int.
    if (double(length) * frequency >= 2147483647.0) return Status::At("length", "too long a clip at this frequency");
    out = AudioClip::OfLength(name, length, channels, frequency);
    return {};
}

void WriteClip(const void* value, void* jp) {
    json& j = *static_cast<json*>(jp);
    const auto& c = *static_cast<const AudioClipPtr*>(value);
    if (!c) {
        j = nullptr;
        return;
    }
    std::string path = Resources::PathOf(c.get());
    if (!path.empty()) j = path;
    else j = {{"name", c->name}, {"length", c->length()}, {"channels", c->channels}, {"frequency", c->frequency}};
}

CustomOps clipOps{"AudioClip", &ReadClip, &WriteClip};

}  // namespace

void RegisterAudioTypes() {
    RegisterCustom<AudioClipPtr>(&clipOps);
    RegisterComponent<AudioSource, Behaviour>("AudioSource", &AudioSource::Bind);
    RegisterComponent<AudioListener, Behaviour>("AudioListener", &AudioListener::Bind);
}

void InstallAudio() {
    Runtime::AddResetHook([] {
        Resources::ClearAudio();
        AudioListener::ResetState();
    });
    // Last in every frame, after the game has set its sources: what an open output hears.
    Runtime::Get().AddHook(FramePhase::Render, [] { AudioOutput::EndFrame(); });
}

}  // namespace hr
