// The animated-picture player: frames decoded by a GifStream as they are due, shown through a
// run-time texture.
#include "platform/GifPlayer.h"

#include <cmath>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "reflect/Registry.h"
#include "render/Texture.h"
#include "ui/RawImage.h"

namespace hr {

// Plays one animated picture by decoding each due frame into a single registered texture whose
// name joins the object's handle index and generation. Initialize sets up the stream, then the
// texture, then frame 0, and Update advances from there on unscaled time. ShowFrame needs both
// stream and texture, so it runs only while an animation is held. Clear undoes all of it and also
// runs at the start of each Initialize.
std::string GifPlayer::textureName() const {
    return "gif:" + std::to_string(handleIndex()) + "." + std::to_string(handleGeneration());
}

bool GifPlayer::Initialize(const std::string& bytes) {
    Clear();
    Result<GifStream> opened = GifStream::Open(bytes, fileName.empty() ? "GIF" : fileName);
    if (!opened) {
        Log("GifPlayer: picture dropped: " + opened.status().ToString());
        return false;
    }
    stream_.emplace(std::move(*opened));
    frameCount = stream_->frameCount();
    width = stream_->width();
    height = stream_->height();
    texture_ = std::make_shared<TextureData>();
    texture_->width = width;
    texture_->height = height;
    Textures::Put(textureName(), texture_);
    ShowFrame(0);
    if (auto* raw = GetComponent<RawImage>()) raw->texture = TextureRef(textureName());
    readyPending_ = true;
    return true;
}

// Resets the frame's clock, so a caller with time left over must store it afterwards. The same
// texture object is refilled each time, and its raised version marks the new pixels.
void GifPlayer::ShowFrame(int index) {
    currentFrame = index;
    frameTime_ = 0;
    stream_->Frame(index);  // with the frames skipped since the one shown, when a stall skipped some
    texture_->rgba.assign(stream_->canvas(), stream_->canvas() + stream_->frameBytes());
    ++texture_->version;
}

void GifPlayer::Play() { playing = HasAnimation(); }
void GifPlayer::Pause() { playing = false; }

void GifPlayer::Clear() {
    if (texture_) Textures::Remove(textureName());
    // Matching by name leaves a different texture on the raw image alone.
    if (auto* raw = GetComponent<RawImage>(); raw && raw->texture.name == textureName()) raw->texture = TextureRef();
    texture_.reset();
    stream_.reset();
    frameCount = width = height = currentFrame = 0;
    playing = readyPending_ = false;
    frameTime_ = 0;
}

void GifPlayer::Update() {
    if (readyPending_) {
        // Lowered before the handlers run, so a handler that calls Initialize again gets its own
        // ready event on the next update.
        readyPending_ = false;
        if (autoPlay) Play();
        ready_.Invoke();
    }
    // Tested after the ready event because a handler may have called Clear, which empties stream_.
    if (!playing || frameCount < 2) return;
    frameTime_ += Time::unscaledDeltaTime;
    // A long frame time (a stall) skips whole loops rather than stepping through every frame.
    const std::vector<int>& delaysMs = stream_->delaysMs();
    double total = 0;
    for (int d : delaysMs) total += d / 1000.0;
    int frame = currentFrame;
    double shown = frameTime_;
    // Whole loops end on the frame they began with, so only the remainder counts. With three 100
    // ms frames, 0.75 s on frame 0 becomes 0.15 s, which the walk below turns into frame 1 with
    // 0.05 s already spent.
    if (loop && total > 0 && shown > total) shown = std::fmod(shown, total);
    while (shown >= delaysMs[size_t(frame)] / 1000.0) {
        shown -= delaysMs[size_t(frame)] / 1000.0;
        if (frame + 1 < frameCount) {
            ++frame;
        } else if (loop) {
            frame = 0;
        } else {
            // Without looping, the last frame stays up once its delay has passed.
            playing = false;
            break;
        }
    }
    if (frame != currentFrame) {
        ShowFrame(frame);
        // Puts back the time left over after ShowFrame zeroed it, so late updates don't slow the
        // animation.
        frameTime_ = shown;
    }
}

void GifPlayer::OnDestroy() {
    if (texture_) Textures::Remove(textureName());
}

void GifPlayer::Bind(TypeBuilder<GifPlayer>& b) {
    b.Field("fileName", &GifPlayer::fileName)
        .Field("autoPlay", &GifPlayer::autoPlay)
        .Field("loop", &GifPlayer::loop)
        .Field("playing", &GifPlayer::playing)
        .Field("currentFrame", &GifPlayer::currentFrame)
        .Field("frameCount", &GifPlayer::frameCount)
        .Field("width", &GifPlayer::width)
        .Field("height", &GifPlayer::height)
        .Method("Play", &GifPlayer::Play)
        .Method("Pause", &GifPlayer::Pause)
        .Method("Clear", &GifPlayer::Clear);
}

}  // namespace hr
