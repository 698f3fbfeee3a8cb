// The capture backend: OpenAL Soft's loopback device (ALC_SOFT_loopback) mixes on demand, so every
// frame renders exactly the samples of its own time, and the WAV file grows in step with the game.
// The browser's OpenAL has no loopback device; there Open reports that.
#include "audio/AudioCapture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/Log.h"

#if !defined(__EMSCRIPTEN__)
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#endif

namespace hr::detail {
namespace {

void PutU32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void PutU16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

}  // namespace

void AudioCapture::WriteHeader() {
    // RIFF header of mono 16-bit PCM; the sizes are those of the samples written so far.
    unsigned char h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    uint32_t dataBytes = static_cast<uint32_t>(std::min<long long>(written_ * 2, 0xFFFFFFFFll - 36));
    PutU32(h + 4, 36 + dataBytes);
    PutU32(h + 16, 16);
    PutU16(h + 20, 1);   // PCM
    PutU16(h + 22, 1);   // mono
    PutU32(h + 24, static_cast<uint32_t>(frequency_));
    PutU32(h + 28, static_cast<uint32_t>(frequency_) * 2);
    PutU16(h + 32, 2);   // bytes per frame
    PutU16(h + 34, 16);  // bits
    h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
    PutU32(h + 40, dataBytes);
    std::fseek(file_, 0, SEEK_SET);
    if (std::fwrite(h, 1, sizeof h, file_) != sizeof h) writeFailed_ = true;
    std::fseek(file_, 0, SEEK_END);
}

#if !defined(__EMSCRIPTEN__)

struct AudioCapture::Loopback {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    ~Loopback() {
        if (context) {
            if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
};

std::unique_ptr<AudioCapture> AudioCapture::Open(const std::string& path, int frequency, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<AudioCapture> {
        if (error) *error = why;
        return nullptr;
    };
    if (frequency < 8000 || frequency > 192000) return fail("capture frequency must be 8000..192000 Hz");
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return fail("this OpenAL has no loopback device (ALC_SOFT_loopback); OpenAL Soft has one");
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported =
        reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !render) return fail("OpenAL's loopback functions are missing");

    std::unique_ptr<AudioCapture> c(new AudioCapture());
    c->frequency_ = frequency;
    c->path_ = path;
    c->loopback_ = std::make_unique<Loopback>();
    Loopback& lb = *c->loopback_;
    lb.render = render;
    lb.device = open(nullptr);
    if (!lb.device) return fail("the loopback device does not open");
    if (!supported(lb.device, frequency, ALC_MONO_SOFT, ALC_FLOAT_SOFT))
        return fail("the loopback device cannot mix mono float samples at " + std::to_string(frequency) + " Hz");
    // No output limiter: it would delay and reshape the mix; the samples are clamped when written.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                            ALC_FREQUENCY, frequency, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
    lb.context = alcCreateContext(lb.device, attrs);
    if (!lb.context) return fail("the loopback device gives no context");
    alcMakeContextCurrent(lb.context);

    c->file_ = std::fopen(path.c_str(), "wb");
    if (!c->file_) return fail("cannot write " + path);
    c->WriteHeader();
    if (c->writeFailed_) return fail("cannot write " + path);
    return c;
}

void AudioCapture::Render(long long samples) {
    // OpenAL Soft ramps a voice's start and every gain change over the whole of one render call, so
    // the frame is rendered in short calls: a start then sounds as crisp as it is (3 ms of declick).
    constexpr long long kChunk = 128;
    while (samples > 0) {
        int n = static_cast<int>(std::min(samples, kChunk));
        mix_.resize(size_t(n));
        bytes_.resize(size_t(n) * 2);
        loopback_->render(loopback_->device, mix_.data(), n);
        for (int i = 0; i < n; ++i) {
            float v = std::clamp(mix_[size_t(i)], -1.0f, 1.0f);
            PutU16(&bytes_[size_t(i) * 2], static_cast<uint16_t>(static_cast<int16_t>(std::lrint(v * 32767.0f))));
        }
        if (!writeFailed_ && std::fwrite(bytes_.data(), 1, bytes_.size(), file_) != bytes_.size()) {
            writeFailed_ = true;
            Log("Audio capture: writing " + path_ + " failed; the file stops here");
        }
        if (!writeFailed_) written_ += n;
        rendered_ += n;
        samples -= n;
    }
}

#else  // the browser

struct AudioCapture::Loopback {};

std::unique_ptr<AudioCapture> AudioCapture::Open(const std::string&, int, std::string* error) {
    if (error) *error = "audio capture needs the native build (the browser's OpenAL has no loopback device)";
    return nullptr;
}

void AudioCapture::Render(long long) {}  // no capture is ever opened here

#endif

AudioCapture::~AudioCapture() {
    if (file_) {
        WriteHeader();
        std::fclose(file_);
    }
}

}  // namespace hr::detail
