// The legacy clip player.
#include "anim/Animation.h"

#include <algorithm>

#include "anim/AnimInternal.h"
#include "core/GameObject.h"
#include "core/Time.h"
#include "reflect/Registry.h"

namespace hr {
// The stored name is `newName`, whatever `c` was called. A replaced clip keeps its place in the
// list.
void Animation::AddClip(const AnimationClip& c, const std::string& newName) {
    AnimationClip copy = c;
    copy.name = newName;
    for (AnimationClip& existing : clips)
        if (existing.name == newName) {
            existing = copy;
            return;
        }
    clips.push_back(copy);
}

// Removes from `clips` only; the default `clip` stays. Stopping leaves `current` set to the
// removed name.
void Animation::RemoveClip(const std::string& clipName) {
    std::erase_if(clips, [&](const AnimationClip& c) { return c.name == clipName; });
    if (current == clipName) Stop();
}

// Entries in `clips` win over a default clip of the same name. The pointer refers into this
// player, so adding or removing clips can invalidate it.
const AnimationClip* Animation::GetClip(const std::string& clipName) const {
    for (const AnimationClip& c : clips)
        if (c.name == clipName) return &c;
    return clip.name == clipName && !clip.empty() ? &clip : nullptr;
}

bool Animation::Play() { return !clip.empty() && Play(clip.name); }

bool Animation::Play(const std::string& clipName) {
    if (!GetClip(clipName)) return false;
    current = clipName;
    time = 0;
    playing = true;
    return true;
}

// Keeps `current`, so the last clip's name stays readable while normalizedTime() falls to 0.
void Animation::Stop() {
    playing = false;
    time = 0;
}

float Animation::normalizedTime() const {
    const AnimationClip* c = GetClip(current);
    return c && c->length > 0 ? time / c->length : 0.0f;
}

// Looks the clip up by name on each call because the list may have changed; a clip that is gone
// ends playback.
void Animation::Advance(float dt) {
    if (!playing) return;
    const AnimationClip* c = GetClip(current);
    if (!c) {
        playing = false;
        return;
    }
    time += dt * speed;
    // With length 2, time 1.9 and a step of 0.2, time is cut from 2.1 to 2, so normalizedTime()
    // ends at exactly 1. Looping clips are not wrapped here.
    if (!c->loop && time >= c->length) {
        time = c->length;
        playing = false;
    }
}

// Without automatic play, a player disabled in mid-clip carries on from its old time, since
// OnDisable leaves `playing` and `time` alone.
void Animation::OnEnable() {
    detail::AnimLists::Get().players.Add(this, listSlot_);
    if (playAutomatically && !clip.empty()) Play();
}

void Animation::OnDisable() { detail::AnimLists::Get().players.Remove(listSlot_); }

void detail::AdvanceClipPlayers() {
    AnimLists::Get().players.ForEach([](Animation* a) { a->Advance(Time::deltaTime); });
}

void Animation::Bind(TypeBuilder<Animation>& b) {
    b.Field("clip", &Animation::clip)
        .Field("clips", &Animation::clips)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Field("speed", &Animation::speed)
        .Field("current", &Animation::current)
        .Field("time", &Animation::time)
        .Field("playing", &Animation::playing)
        .Method("Play", &Animation::PlayNamed)
        .Method("Stop", &Animation::Stop);
}

}  // namespace hr
