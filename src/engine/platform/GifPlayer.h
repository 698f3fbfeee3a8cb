// Plays an animated picture on the RawImage of its object: `Initialize` opens the file's bytes (the
// whole file is checked then) and shows its first frame, the ready event follows on the player's
// next update (so a handler subscribed right after `Initialize` still hears it), and the frames then
// follow one another with the file's own delays in real time, so a paused game (time scale 0) still
// animates. Each frame is decoded when it is due, onto the one canvas the player keeps, so an
// animation costs its file and a few frames' worth of memory however long it is. A bad or oversized
// file is dropped with one log line and leaves the player empty.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/Component.h"
#include "core/Event.h"
#include "platform/GifStream.h"

namespace hr {

template <class T>
class TypeBuilder;
struct TextureData;

class GifPlayer : public Behaviour {
public:
    std::string fileName;   ///< where the picture came from (an address); names it in log lines
    bool autoPlay = true;   ///< start playing once ready
    bool loop = true;       ///< after the last frame comes the first again
    // What it shows (read-only for game code):
    bool playing = false;
    int currentFrame = 0;
    int frameCount = 0;
    int width = 0;
    int height = 0;

    /// Opens a GIF's bytes and puts its first frame on the raw image. False (and one log line) when
    /// the picture is bad or too large; the previous animation is gone either way.
    bool Initialize(const std::string& bytes);
    /// Holds an animation (opened and checked; its frames are decoded as they are shown).
    bool HasAnimation() const { return frameCount > 0; }
    /// Raised once per successful Initialize, on the player's next update.
    Event<>& readyEvent() { return ready_; }
    void Play();
    void Pause();
    /// Forgets the animation (the raw image keeps no texture of it).
    void Clear();
    /// The run-time texture the frames are shown through.
    std::string textureName() const;

    void Update() override;
    void OnDestroy() override;
    static void Bind(TypeBuilder<GifPlayer>& b);

private:
    void ShowFrame(int index);
    std::optional<GifStream> stream_;
    std::shared_ptr<TextureData> texture_;
    double frameTime_ = 0;     // real seconds the current frame has been shown
    bool readyPending_ = false;
    Event<> ready_;
};

}  // namespace hr
