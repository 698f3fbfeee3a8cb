// Pixels made at run time (downloaded pictures, decoded animation frames) registered under a
// texture name, so widgets and materials can show them through an ordinary TextureRef.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hr {

/// RGBA8 pixels, rows from the top. `version` grows whenever the pixels change (the renderer re-uploads).
struct TextureData {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  ///< width * height * 4 bytes
    uint64_t version = 1;
};

class Textures {
public:
    /// Registers (or replaces) the pixels shown for `name`; replacing bumps the version.
    static void Put(const std::string& name, std::shared_ptr<TextureData> data);
    /// The pixels registered for `name`, or null (then the renderer looks for a content file).
    static std::shared_ptr<TextureData> Find(const std::string& name);
    static void Remove(const std::string& name);
    /// Forgets every run-time texture (on engine reset).
    static void Clear();
};

}  // namespace hr
