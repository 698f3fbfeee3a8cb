// Inside the audio output: the capture backend, OpenAL Soft's loopback device writing its mix into a
// WAV file (mono, 16-bit PCM). Native builds only; elsewhere Open says why it cannot.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace hr::detail {

class AudioCapture {
public:
    /// Opens the loopback device with a context made current, and the file with its header written.
    static std::unique_ptr<AudioCapture> Open(const std::string& path, int frequency, std::string* error);
    ~AudioCapture();  ///< completes the file's header, closes the device
    AudioCapture(const AudioCapture&) = delete;
    AudioCapture& operator=(const AudioCapture&) = delete;

    /// Mixes the next `samples` samples and appends them to the file.
    void Render(long long samples);
    long long rendered() const { return rendered_; }  ///< samples mixed
    long long written() const { return written_; }    ///< samples in the file (fewer once a write failed)
    int frequency() const { return frequency_; }

private:
    AudioCapture() = default;
    void WriteHeader();

    struct Loopback;  // the OpenAL loopback device, its context and its render function
    std::unique_ptr<Loopback> loopback_;
    std::FILE* file_ = nullptr;
    std::string path_;
    int frequency_ = 44100;
    long long rendered_ = 0;
    long long written_ = 0;
    bool writeFailed_ = false;
    std::vector<float> mix_;
    std::vector<unsigned char> bytes_;
};

}  // namespace hr::detail
