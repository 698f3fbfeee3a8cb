// Clips: creation, sample data and reading WAV files.
#include "audio/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace hr {

// Builds clips of interleaved float samples, either zero-filled, known only by length, or decoded
// from WAV data. The WAV path runs from file to bytes to a chunk scan, then creates a clip of the
// right size and converts each sample to float. Sample counts here are per channel, so the buffer
// holds that count times the channels. Bad arguments or unreadable input give a null clip.
std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int samplesPerChannel, int channels, int frequency) {
    if (samplesPerChannel < 0 || channels < 1 || frequency < 1) return nullptr;
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->channels = channels;
    c->frequency = frequency;
    c->samplesPerChannel_ = samplesPerChannel;
    c->length_ = float(samplesPerChannel) / float(frequency);
    c->samples.assign(size_t(samplesPerChannel) * size_t(channels), 0.0f);
    return c;
}

// Leaves the sample buffer empty; SetData allocates it on first use. Out-of-range arguments are
// clamped rather than refused, and the frame count is rounded to nearest: 0.01 s at 22050 Hz is
// 220.5, giving 221.
std::shared_ptr<AudioClip> AudioClip::OfLength(std::string name, float seconds, int channels, int frequency) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->channels = std::max(channels, 1);
    c->frequency = std::max(frequency, 1);
    c->length_ = std::max(seconds, 0.0f);
    c->samplesPerChannel_ = static_cast<int>(c->length_ * c->frequency + 0.5f);
    return c;
}

// The offset counts frames, not values. In a 10-frame stereo clip, offset 8 starts at value 16 and
// leaves room for 4; longer data is cut there, and false is returned although those 4 were
// written.
bool AudioClip::SetData(const std::vector<float>& data, int offsetFrames) {
    size_t total = size_t(samplesPerChannel_) * size_t(channels);
    if (samples.size() != total) samples.assign(total, 0.0f);
    size_t at = size_t(std::max(offsetFrames, 0)) * size_t(channels);
    if (at > total) return false;
    size_t n = std::min(data.size(), total - at);
    std::copy(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n), samples.begin() + static_cast<std::ptrdiff_t>(at));
    return n == data.size();
}

namespace {

// The top byte is widened before its shift, since shifting it as an int could reach the sign bit.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

float SampleAt(const unsigned char* p, int bits, bool isFloat) {
    if (isFloat) {
        float f;
        std::memcpy(&f, p, 4);
        return f;
    }
    switch (bits) {
        // 8-bit WAV samples are unsigned with silence at 128; the wider PCM sizes are signed.
        case 8: return (int(p[0]) - 128) / 128.0f;
        case 16: return int16_t(U16(p)) / 32768.0f;
        case 24: {
            // The three bytes go into the top of the word so that shifting back down extends the
            // sign: 00 00 80 becomes -8388608, which scales to -1.0.
            int32_t v = int32_t((uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 24)) >> 8;
            return v / 8388608.0f;
        }
        default: return int32_t(U32(p)) / 2147483648.0f;
    }
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWavBytes(const std::vector<unsigned char>& b, std::string name, std::string* error) {
    auto fail = [&](const std::string& e) -> std::shared_ptr<AudioClip> {
        if (error) *error = e;
        return nullptr;
    };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return fail("not a WAV file (no RIFF/WAVE header)");
    int format = 0, channelsIn = 0, rate = 0, bits = 0;
    // Only remembered during the scan, so decoding doesn't depend on the format chunk coming
    // before the data chunk.
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = U32(&b[at + 4]);
        const unsigned char* body = &b[at + 8];
        size_t avail = b.size() - (at + 8);
        if (std::memcmp(&b[at], "fmt ", 4) == 0) {
            if (size < 16 || avail < 16) return fail("WAV format chunk too short");
            format = U16(body);
            channelsIn = U16(body + 2);
            rate = static_cast<int>(U32(body + 4));
            bits = U16(body + 14);
            if (format == 0xFFFE && size >= 26 && avail >= 26) format = U16(body + 24);  // extensible: the sub-format
        } else if (std::memcmp(&b[at], "data", 4) == 0) {
            data = body;
            // A declared size running past the end of the input is cut to the bytes present.
            dataSize = std::min<size_t>(size, avail);
        }
        // Chunks are padded to even length: a 5-byte body advances 14 bytes, header and pad
        // included.
        at += 8 + size + (size & 1);
    }
    if (!format) return fail("WAV file without a format chunk");
    if (!data) return fail("WAV file without a data chunk");
    bool isFloat = format == 3;
    if (!(format == 1 || (isFloat && bits == 32)) || !(bits == 8 || bits == 16 || bits == 24 || bits == 32))
        return fail("unsupported WAV encoding (format " + std::to_string(format) + ", " + std::to_string(bits) +
                    " bits); PCM 8/16/24/32 bit or 32-bit float expected");
    if (channelsIn < 1 || rate < 1) return fail("WAV file with no channels or no sample rate");
    size_t frameBytes = size_t(bits / 8) * size_t(channelsIn);
    // Whole frames only; 10 bytes of 16-bit stereo make 2 frames and the last 2 bytes are dropped.
    int frames = static_cast<int>(dataSize / frameBytes);
    auto clip = Create(std::move(name), frames, channelsIn, rate);
    for (size_t i = 0; i < clip->samples.size(); ++i) clip->samples[i] = SampleAt(data + i * (bits / 8), bits, isFloat);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWavFile(const std::string& path, std::string name, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot be opened";
        return nullptr;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string err;
    auto clip = FromWavBytes(bytes, std::move(name), &err);
    if (!clip && error) *error = path + ": " + err;
    return clip;
}

}  // namespace hr
