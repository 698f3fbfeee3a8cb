// The legacy clip player: named clips played one at a time, advancing after Update like the
// Animator. A clip that does not loop stops at its end (isPlaying turns false) and holds its end
// pose; the renderer poses from `current` and normalizedTime().
#pragma once

#include <string>
#include <vector>

#include "core/Component.h"
#include "core/ComponentList.h"

namespace hr {

template <class T>
class TypeBuilder;

/// A clip as game fields hold it: a name the renderer knows (a rig clip), its length and looping.
/// Scene value: "Dance1" or {"name": "Dance1", "length": 2, "loop": true}.
struct AnimationClip {
    std::string name;
    float length = 1;  ///< seconds
    bool loop = false;

    bool empty() const { return name.empty(); }
    bool operator==(const AnimationClip&) const = default;
};

class Animation : public Behaviour {
public:
    AnimationClip clip;                  ///< the default clip, played by Play() and automatically
    std::vector<AnimationClip> clips;    ///< every clip the player has, by name
    bool playAutomatically = true;       ///< play `clip` whenever the player becomes active
    float speed = 1;
    std::string current;                 ///< the clip playing or last played ("" none)
    float time = 0;                      ///< seconds into `current`
    bool playing = false;

    /// Adds a clip under `newName` (replacing one of that name).
    void AddClip(const AnimationClip& c, const std::string& newName);
    void RemoveClip(const std::string& clipName);
    const AnimationClip* GetClip(const std::string& clipName) const;
    int GetClipCount() const { return static_cast<int>(clips.size()); }

    /// Plays the default clip; false when there is none.
    bool Play();
    /// Plays the named clip from its start; false (and nothing changes) when the player lacks it.
    bool Play(const std::string& clipName);
    void PlayNamed(const std::string& clipName) { Play(clipName); }
    void Stop();
    bool IsPlaying(const std::string& clipName) const { return playing && current == clipName; }
    bool isPlaying() const { return playing; }
    /// Time in clip lengths (grows past 1 for looping clips).
    float normalizedTime() const;

    /// Advances by `dt` seconds (the frame hook calls this).
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;
    static void Bind(TypeBuilder<Animation>& b);

private:
    ListSlot listSlot_;
};

}  // namespace hr
