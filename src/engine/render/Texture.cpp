// The table of run-time textures.
#include "render/Texture.h"

#include <algorithm>
#include <map>

namespace hr {
namespace {
// Keeps one process-wide map from texture name to shared pixels, built on first use; the static
// methods all go through it, and none of them takes a lock.
std::map<std::string, std::shared_ptr<TextureData>>& table() {
    static std::map<std::string, std::shared_ptr<TextureData>> t;
    return t;
}
}  // namespace

void Textures::Put(const std::string& name, std::shared_ptr<TextureData> data) {
    auto& slot = table()[name];
    // New data over an old version 4 becomes at least 5. Putting the same object again leaves its
    // version alone.
    if (slot && data && slot != data) data->version = std::max(data->version, slot->version + 1);
    slot = std::move(data);
}

std::shared_ptr<TextureData> Textures::Find(const std::string& name) {
    auto it = table().find(name);
    return it == table().end() ? nullptr : it->second;
}

void Textures::Remove(const std::string& name) { table().erase(name); }
void Textures::Clear() { table().clear(); }

}  // namespace hr
