// GPU copies of meshes, textures and material looks, re-made when their source's version changes
// and dropped once their source is gone.
#include <algorithm>
#include <cmath>

#include "core/Content.h"
#include "core/Log.h"
#include "render/Texture.h"
#include "render/gl/GlInternal.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace hr::gl {

// Turns meshes, textures and materials into GL objects and flat draw settings, kept in caches on
// the renderer. MeshFor and LookOf key their entries by raw address and TextureFor by name, and
// each checks a stored version before reuse. StateOf takes a look from LookOf and resolves its
// texture through TextureFor. Mesh and texture lookups stamp the entry with the current frame, and
// ForgetUnused reads that stamp, so a resource stays on the GPU only while draws keep asking for
// it.
uint32_t PackColor(const Color& c) {
    // Out-of-range channels clamp instead of spilling into their neighbours. Red takes the lowest
    // byte: (1, 0.5, 0, 1) rounds to 255, 128, 0, 255 and packs as 0xFF0080FF.
    auto ch = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return ch(c.r) | (ch(c.g) << 8) | (ch(c.b) << 16) | (ch(c.a) << 24);
}

GpuMesh* GlRendererImpl::MeshFor(const std::shared_ptr<Mesh>& mesh) {
    // Null tells the caller there is nothing to draw; AddRig skips such a part.
    if (!mesh || mesh->triangles.empty() || mesh->vertices.empty()) return nullptr;
    GpuMesh& g = meshes[mesh.get()];
    g.lastFrame = frame;
    // The address alone can't identify a mesh: a new one may be allocated where a dead one was,
    // even with the same version. The expired source exposes that and forces a fresh upload.
    if (g.vao && g.version == mesh->version() && !g.source.expired()) return &g;
    // The GL names are made once per entry; a changed mesh refills the same buffers.
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.source = mesh;
    g.version = mesh->version();
    g.bounds = mesh->bounds();
    const size_t n = mesh->vertices.size();
    // Interleaved: position, normal, uv, colour.
    std::vector<float> data;
    data.reserve(n * 12);
    // A stream counts only when it has exactly one value per vertex. Otherwise the whole mesh gets
    // the default: normal up, uv zero or white.
    bool hasUv = mesh->uv.size() == n, hasNormals = mesh->normals.size() == n, hasColors = mesh->colors.size() == n;
    for (size_t i = 0; i < n; ++i) {
        const Vector3& p = mesh->vertices[i];
        Vector3 nn = hasNormals ? mesh->normals[i] : Vector3(0, 1, 0);
        Vector2 uv = hasUv ? mesh->uv[i] : Vector2(0, 0);
        Color c = hasColors ? mesh->colors[i] : Color::White();
        data.insert(data.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    // Twelve floats make 48 bytes a vertex, with the parts at byte offsets 0, 12, 24 and 32. The
    // push order above, these offsets and kMeshVertex's locations must change together.
    const GLsizei stride = 12 * sizeof(float);
    for (GLuint a = 0; a < 4; ++a) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    // The vertex array records this binding, so it has to happen while g.vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    std::vector<uint32_t> indices;
    indices.reserve(mesh->triangles.size());
    // An index past the last vertex would read outside the buffer, so it falls back to vertex 0:
    // with 4 vertices, index 7 becomes 0.
    for (uint32_t idx : mesh->triangles) indices.push_back(idx < n ? idx : 0);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(indices.size());
    // The instance attributes live in the shared instance stream; BindInstances points them.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // Locations 4 to 9 are four matrix columns, the colour and the emission; divisor 1 advances
    // them once per instance, not per vertex.
    for (GLuint a = 4; a < 10; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return &g;
}

namespace {
// Pictures arrive top row first; GL's texture rows go bottom up (uv 0,0 is the picture's
// bottom-left, as meshes and the UI expect).
std::vector<uint8_t> BottomUp(int w, int h, const uint8_t* rgba) {
    std::vector<uint8_t> out(size_t(w) * h * 4);
    const size_t row = size_t(w) * 4;
    // Output row y comes from source row h - 1 - y: with three rows, output row 0 is source row 2.
    for (int y = 0; y < h; ++y) std::copy(rgba + size_t(h - 1 - y) * row, rgba + size_t(h - y) * row, out.begin() + long(y * row));
    return out;
}
}  // namespace

// The new texture belongs to the caller and is left bound to GL_TEXTURE_2D.
GLuint GlRendererImpl::MakeTexture(int w, int h, const uint8_t* rgba, bool mipmaps, bool repeat) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    // A mipmap filter on a texture without its smaller levels would make it incomplete, so the
    // filter follows the flag.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return id;
}

// Registered pixel data wins over a PNG of the same name. The returned id belongs to the cache, so
// callers must not delete it.
GLuint GlRendererImpl::TextureFor(const TextureRef& ref, Vector2* size) {
    if (size) *size = {1, 1};
    if (ref.empty()) return whiteTexture;
    GpuTexture& t = textures[ref.name];
    t.lastFrame = frame;
    if (size) *size = {float(t.width), float(t.height)};
    std::shared_ptr<TextureData> data = Textures::Find(ref.name);
    // The length check keeps the flip and upload from reading past the pixel data; data that is
    // too short is passed over for the file.
    if (data && data->width > 0 && data->height > 0 &&
        data->rgba.size() >= size_t(data->width) * size_t(data->height) * 4) {
        if (t.id && !t.fromFile && t.version == data->version) return t.id;
        if (t.id) glDeleteTextures(1, &t.id);
        t.id = MakeTexture(data->width, data->height, BottomUp(data->width, data->height, data->rgba.data()).data(), true, true);
        t.version = data->version;
        t.fromFile = false;
        t.width = data->width, t.height = data->height;
        if (size) *size = {float(t.width), float(t.height)};
        return t.id;
    }
    // A file is read once per cache entry. This also covers a missing one, whose id is the white
    // texture, so the disk and the log aren't hit every frame.
    if (t.id && t.fromFile) return t.id;
    if (t.id) glDeleteTextures(1, &t.id);
    t.id = 0;
    t.fromFile = true;
    std::string path = Content::PathOf("textures/" + ref.name + ".png");
    int w = 0, h = 0, comp = 0;
    // Asking for 4 channels converts any PNG to RGBA, the layout BottomUp and MakeTexture count
    // on.
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &comp, 4);
    if (!pixels) {
        // Missing pictures draw white, like an unset texture, and say so once.
        Log("renderer: texture '" + ref.name + "' not found (" + path + ")");
        t.id = whiteTexture;
        return t.id;
    }
    t.id = MakeTexture(w, h, BottomUp(w, h, pixels).data(), true, true);
    t.width = w, t.height = h;
    if (size) *size = {float(w), float(h)};
    stbi_image_free(pixels);
    return t.id;
}

// Needs a non-null material; AddRig puts in a fallback first.
const MaterialLook& GlRendererImpl::LookOf(const MaterialPtr& m) {
    MaterialLook& look = looks[m.get()];
    // The owner must be this very material, since a new one can reuse a dead one's address and
    // version.
    if (look.version == m->version() && look.owner.lock() == m) return look;
    look.version = m->version();
    look.owner = m;
    look.color = m->color();
    // A refreshed entry may still hold an earlier version's glow, so it is cleared before the
    // property is read.
    look.emission = {0, 0, 0};
    if (m->HasProperty("_EmissionColor")) {
        Color e = m->GetColor("_EmissionColor");
        look.emission = {e.r, e.g, e.b};
    }
    const std::string& sh = m->shader();
    auto has = [&](const char* s) { return sh.find(s) != std::string::npos; };
    look.unlit = has("Unlit") || has("Particles") || has("Sprites") || has("UI/") || has("Skybox");
    look.blend = m->blendState();
    // The shader's name decides the blend only when neither factor is set. "Unlit/Transparent"
    // then blends by alpha, with depth writes off unless "_ZWrite" is non-zero.
    if (!m->HasProperty("_SrcBlend") && !m->HasProperty("_DstBlend") && (has("Transparent") || has("Fade")))
        look.blend = {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, m->HasProperty("_ZWrite") && m->GetInt("_ZWrite") != 0};
    look.cull = m->HasProperty("_Cull") ? std::clamp(m->GetInt("_Cull"), 0, 2) : 2;
    look.queue = m->effectiveRenderQueue();
    // Cutout: pixels below "_Cutoff" are dropped, as the alpha-test keyword asks.
    look.cutoff = m->IsKeywordEnabled("_ALPHATEST_ON") ? (m->HasProperty("_Cutoff") ? m->GetFloat("_Cutoff") : 0.5f) : -1.0f;
    // Transparent mode ("_ALPHAPREMULTIPLY_ON", blending One and OneMinusSrcAlpha) wants the colour
    // already weighed by its alpha; without it glass would add its whole colour over the view.
    look.premultiply = m->IsKeywordEnabled("_ALPHAPREMULTIPLY_ON");
    look.texture = m->mainTexture();
    return look;
}

DrawState StateOf(GlRendererImpl& r, const MaterialLook& look) {
    DrawState s;
    // Looked up on every call, which keeps the texture's last-used frame current and picks up
    // changed pixels.
    s.texture = r.TextureFor(look.texture);
    s.src = look.blend.src;
    s.dst = look.blend.dst;
    s.zWrite = look.blend.zWrite;
    s.cull = look.cull;
    s.cutoff = look.cutoff;
    s.premultiply = look.premultiply;
    return s;
}

// Explicit blend properties win, then the name: "Particles/Additive" gives SrcAlpha and One. The
// cases decided here leave depth writes off.
BlendState EffectBlend(const Material* m) {
    if (!m) return {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, false};
    if (m->HasProperty("_SrcBlend") || m->HasProperty("_DstBlend")) return m->blendState();
    bool additive = m->shader().find("Additive") != std::string::npos;
    return {BlendFactor::SrcAlpha, additive ? BlendFactor::One : BlendFactor::OneMinusSrcAlpha, false};
}

void GlRendererImpl::ForgetUnused() {
    // Every few seconds of frames, drop GPU copies whose sources died or went unused.
    if (frame % 300 != 0) return;
    // With the checks 300 frames apart, a mesh last drawn in frame 100 survives frame 600, being
    // 500 old, and goes in frame 900.
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (it->second.source.expired() || frame - it->second.lastFrame > 600) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (frame - it->second.lastFrame > 600) {
            // The white texture is shared by other draws, so only the entry is removed.
            if (it->second.id && it->second.id != whiteTexture) glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
    // Looks own no GL objects, so they go only when their material dies.
    for (auto it = looks.begin(); it != looks.end();) it = it->second.owner.expired() ? looks.erase(it) : std::next(it);
}

}  // namespace hr::gl
