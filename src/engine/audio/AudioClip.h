// Sound clips: a name, a length and a format, with the samples when we have them (WAV files from
// content/audio/, sounds made in code). Clips are shared: hold them as AudioClipPtr.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace hr {

class AudioClip {
public:
    std::string name;
    int channels = 1;
    int frequency = 44100;            ///< samples per second per channel
    std::vector<float> samples;       ///< interleaved, -1..1; empty for clips known only by length

    /// Seconds of sound.
    float length() const { return length_; }
    int samplesPerChannel() const { return samplesPerChannel_; }

    /// A silent clip of `samplesPerChannel` frames (SetData fills it), like Unity's AudioClip.Create.
    static std::shared_ptr<AudioClip> Create(std::string name, int samplesPerChannel, int channels, int frequency);
    /// A clip known by its length only (content that names a length instead of a file).
    static std::shared_ptr<AudioClip> OfLength(std::string name, float seconds, int channels = 1, int frequency = 44100);
    /// Copies interleaved samples in from `offsetFrames` on; the clip keeps its length.
    bool SetData(const std::vector<float>& data, int offsetFrames);
    /// Reads a WAV file (PCM 8, 16, 24 or 32 bit, or 32-bit float). Null and `error` when it cannot.
    static std::shared_ptr<AudioClip> FromWavFile(const std::string& path, std::string name, std::string* error);
    /// Reads WAV bytes already in memory.
    static std::shared_ptr<AudioClip> FromWavBytes(const std::vector<unsigned char>& bytes, std::string name,
                                                   std::string* error);

private:
    float length_ = 0;
    int samplesPerChannel_ = 0;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace hr
