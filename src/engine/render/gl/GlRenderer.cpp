// The renderer's setup and its frame: camera, sky, opaque then transparent world, then the UI.
#include "render/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "render/Camera.h"
#include "render/gl/GlInternal.h"
#include "render/gl/Shaders.h"

namespace hr {

// Deriving from the shared struct lets the public class forward to it while GL types and caches
// stay in the internal header.
struct GlRenderer::Impl : gl::GlRendererImpl {};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
// Defaulted here, where Impl is complete, because a unique_ptr needs the full type to delete it.
GlRenderer::~GlRenderer() = default;
Status GlRenderer::Init() { return impl_->Init(); }
void GlRenderer::Render(int width, int height) { impl_->Render(width, height); }
const RenderStats& GlRenderer::stats() const { return impl_->stats; }

namespace gl {
namespace {

// The soft dark disc drawn under runners, and the round puff particles use without a texture.
std::vector<uint8_t> RadialTexture(int size, float power, bool white) {
    std::vector<uint8_t> px(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Texel centres mapped to -1..1: at size 64, x = 0 gives -0.984 and x = 63 gives
            // 0.984, so the disc is symmetric.
            float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            // Outside the unit circle alpha is 0. The test also keeps pow from a negative base,
            // which with a fractional power would give NaN.
            float a = d >= 1 ? 0.0f : std::pow(1 - d, power);
            uint8_t* p = &px[(size_t(y) * size + x) * 4];
            p[0] = p[1] = p[2] = white ? 255 : 0;
            p[3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    return px;
}

// Coverage (one byte a texel) as the font texture's texels: white, the coverage for alpha.
std::vector<uint8_t> WhiteWithAlpha(const std::vector<uint8_t>& coverage) {
    // Filling with 255 sets the colour channels, so the loop only has to write every fourth byte.
    std::vector<uint8_t> rgba(coverage.size() * 4, 255);
    for (size_t i = 0; i < coverage.size(); ++i) rgba[i * 4 + 3] = coverage[i];
    return rgba;
}

// The font texture's smaller levels, each the average of 2x2 texels of the one above, made here:
// the atlas is not a power of two tall, and drivers (Mesa's software one among them) are slow to
// build mips of such sizes themselves.
void UploadCoverageMips(std::vector<uint8_t> coverage, int w, int h) {
    // Uploads go to the texture bound to GL_TEXTURE_2D, whose level 0 must already exist. Sizes
    // halve rounding down, never below 1, until the 1x1 level is uploaded, which completes the
    // chain.
    for (GLint level = 1; w > 1 || h > 1; ++level) {
        int w2 = std::max(w / 2, 1), h2 = std::max(h / 2, 1);
        std::vector<uint8_t> half(size_t(w2) * h2);
        auto at = [&](int x, int y) {
            // The clamp matters once one side has shrunk to 1 while the other is still halving: 2
            // * y + 1 would then be row 1 of a single row, and row 0 is read again.
            return int(coverage[size_t(std::min(y, h - 1)) * w + size_t(std::min(x, w - 1))]);
        };
        for (int y = 0; y < h2; ++y)
            for (int x = 0; x < w2; ++x) {
                int sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
                // Adding 2 rounds to nearest: texels 255, 255, 0, 0 sum to 510, and 512 / 4 stores
                // 128.
                half[size_t(y) * w2 + x] = static_cast<uint8_t>((sum + 2) / 4);
            }
        std::vector<uint8_t> rgba = WhiteWithAlpha(half);
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w2, h2, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        // The next level is averaged from this one, so the sizes below must change together with
        // the data.
        coverage.swap(half);
        w = w2, h = h2;
    }
}

GLenum GlFactor(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero: return GL_ZERO;
        case BlendFactor::One: return GL_ONE;
        case BlendFactor::DstColor: return GL_DST_COLOR;
        case BlendFactor::SrcColor: return GL_SRC_COLOR;
        case BlendFactor::OneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
        case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::DstAlpha: return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::SrcAlphaSaturate: return GL_SRC_ALPHA_SATURATE;
        case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    }
    return GL_ONE;
}

}  // namespace

// Needs a current GL context. Programs come first because the uniform lookups read them, and the
// first one that fails to build ends the setup with its status.
Status GlRendererImpl::Init() {
    struct Build {
        GLuint* program;
        const char* name;
        const char* vertex;
        const char* fragment;
    };
    const Build builds[] = {{&meshPrograms[0], "flat mesh", shaders::kMeshVertex, shaders::kMeshFragmentFlat},
                            {&meshPrograms[1], "mesh", shaders::kMeshVertex, shaders::kMeshFragment},
                            {&meshPrograms[2], "cutout mesh", shaders::kMeshVertex, shaders::MeshFragmentCutout()},
                            {&spriteProgram, "sprite", shaders::kSpriteVertex, shaders::kSpriteFragment},
                            {&skyProgram, "sky", shaders::kSkyVertex, shaders::kSkyFragment}};
    for (const Build& b : builds) {
        Result<GLuint> program = BuildProgram(b.name, b.vertex, b.fragment);
        if (!program) return program.status();
        *b.program = *program;
    }

    auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    for (int k = 0; k < 3; ++k) {
        GLuint p = meshPrograms[k];
        // Filled by position, so the order must match the fields of MeshUniforms. A uniform a
        // program lacks gets location -1, which glUniform calls silently ignore; that is why one
        // table serves all three programs.
        mu[k] = {u(p, "uViewProj"),   u(p, "uCamPos"),     u(p, "uLightDir"),  u(p, "uLightColor"),
                 u(p, "uSkyAmbient"), u(p, "uGroundAmbient"), u(p, "uPointPos"), u(p, "uPointColor"),
                 u(p, "uPointCount"), u(p, "uFog"),        u(p, "uFogColor"),  u(p, "uTex"),
                 u(p, "uCutoff"),     u(p, "uPremultiply")};
    }
    su = {u(spriteProgram, "uViewProj"), u(spriteProgram, "uCamPos"),    u(spriteProgram, "uFog"),
          u(spriteProgram, "uFogColor"), u(spriteProgram, "uFogAmount"), u(spriteProgram, "uTex"),
          u(spriteProgram, "uPremultiply")};
    ku = {u(skyProgram, "uInvViewProj"), u(skyProgram, "uTop"), u(skyProgram, "uHorizon"), u(skyProgram, "uBottom"),
          u(skyProgram, "uRows")};
    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &instanceBuffer);

    auto spriteStream = [](GLuint* vao, GLuint* buffer) {
        glGenVertexArrays(1, vao);
        glGenBuffers(1, buffer);
        glBindVertexArray(*vao);
        // glVertexAttribPointer records the buffer bound at the time of the call in the current
        // vertex array, so both must be bound before the attributes are described.
        glBindBuffer(GL_ARRAY_BUFFER, *buffer);
        const GLsizei stride = sizeof(SpriteVertex);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, pos)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
        // Normalized: the four colour bytes reach the shader as 0..1 floats, 255 becoming 1.0.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(SpriteVertex, rgba)));
        glBindVertexArray(0);
    };
    spriteStream(&spriteVao, &spriteBuffer);
    spriteStream(&uiVao, &uiBuffer);

    const uint8_t white[4] = {255, 255, 255, 255};
    whiteTexture = MakeTexture(1, 1, white, false, true);
    std::vector<uint8_t> blob = RadialTexture(64, 1.4f, false);
    blobTexture = MakeTexture(64, 64, blob.data(), true, false);
    std::vector<uint8_t> puff = RadialTexture(64, 1.8f, true);
    particleTexture = MakeTexture(64, 64, puff.data(), true, false);

    HR_TRY(font.Load(Font::DefaultPath()));
    const int w = font.atlasWidth(), h = font.atlasHeight();
    fontTexture = MakeTexture(w, h, WhiteWithAlpha(font.atlas()).data(), false, false);
    // Writes levels 1 and up into the font texture, which must still be bound from the line
    // before; so must the filter setting below.
    UploadCoverageMips(font.atlas(), w, h);
    // One mip level per pixel is plenty for text and cheaper to sample than blending two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    // Reads every GL flag still pending, including any raised before Init began, and treats it as
    // a setup failure.
    std::string glErr = TakeErrors();
    if (!glErr.empty()) return Status::Fail("", "", "renderer setup raised " + glErr);
    return {};
}

// Empty draws are not counted. 36 indices with 10 instances add one draw call and 36 / 3 * 10 =
// 120 triangles; modes other than GL_TRIANGLES add only the call.
void GlRendererImpl::CountDraw(GLenum mode, GLsizei count, GLsizei instanceCount) {
    if (count <= 0 || instanceCount <= 0) return;
    ++stats.drawCalls;
    if (mode == GL_TRIANGLES) stats.triangles += count / 3 * instanceCount;
}

// Call after UseMeshProgram or UseSpriteProgram: the uniforms set at the end go to the program in
// use, and activeProgram selects the matching locations. At -1 no uniforms are set.
void GlRendererImpl::ApplyState(const DrawState& s) {
    if (s.blending()) {
        glEnable(GL_BLEND);
        glBlendFunc(GlFactor(s.src), GlFactor(s.dst));
    } else {
        glDisable(GL_BLEND);
    }
    glDepthMask(s.zWrite ? GL_TRUE : GL_FALSE);
    if (s.cull == 0) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(s.cull == 1 ? GL_FRONT : GL_BACK);
    }
    // Our meshes wind clockwise seen from outside (left-handed world); the view matrix mirrors Z,
    // which leaves them clockwise on screen. Mirrored transforms reverse that.
    glFrontFace(s.flip ? GL_CCW : GL_CW);
    glActiveTexture(GL_TEXTURE0);
    // Texture 0 means none. Binding the white texel instead lets a shader that samples multiply by
    // one.
    glBindTexture(GL_TEXTURE_2D, s.texture ? s.texture : whiteTexture);
    float premultiply = s.premultiply ? 1.0f : 0.0f;
    if (activeProgram == 3) {
        glUniform1f(su.premultiply, premultiply);
    } else if (activeProgram >= 0) {
        glUniform1f(mu[activeProgram].premultiply, premultiply);
        if (activeProgram == 2) glUniform1f(mu[2].cutoff, s.cutoff);  // only the cutout program has it
    }
}

// The alpha test wins over the texture choice, and a cutoff of exactly 0 still counts as one.
// Without it, only the white texture selects the untextured program.
int GlRendererImpl::MeshProgramFor(const DrawState& s) const {
    return s.cutoff >= 0 ? 2 : s.texture != whiteTexture ? 1 : 0;
}

// Uploads the camera, light and fog values of the current frame, so SetUpCamera and CollectLights
// must have run. The local mu hides the member array of the same name.
void GlRendererImpl::UseMeshProgram(int which) {
    const MeshUniforms& mu = this->mu[which];
    glUseProgram(meshPrograms[which]);
    activeProgram = which;
    glUniformMatrix4fv(mu.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(mu.camPos, 1, &camPos.x);
    glUniform3fv(mu.lightDir, 1, &lights.dir.x);
    glUniform3fv(mu.lightColor, 1, &lights.color.x);
    glUniform3fv(mu.sky, 1, &lights.sky.x);
    glUniform3fv(mu.ground, 1, &lights.ground.x);
    // All four slots are sent whatever the count; uPointCount carries how many are in use.
    glUniform4fv(mu.pointPos, 4, &lights.pointPos[0].x);
    glUniform3fv(mu.pointColor, 4, &lights.pointColor[0].x);
    glUniform1i(mu.pointCount, lights.points);
    // Fog goes up as its start and the inverse of its length: 10 to 60 gives (10, 0.02). The
    // minimum length avoids dividing by zero when start and end coincide.
    glUniform2f(mu.fog, fogStart, 1.0f / std::max(fogEnd - fogStart, 1e-3f));
    glUniform3fv(mu.fogColor, 1, &fogColor.x);
    glUniform1i(mu.tex, 0);
}

// Takes its own matrix, so sprite vertices need not be in the world camera's space. The value 3
// tells ApplyState to use the sprite uniforms.
void GlRendererImpl::UseSpriteProgram(const glm::mat4& vp, bool fog) {
    glUseProgram(spriteProgram);
    activeProgram = 3;
    glUniformMatrix4fv(su.viewProj, 1, GL_FALSE, glm::value_ptr(vp));
    glUniform3fv(su.camPos, 1, &camPos.x);
    glUniform2f(su.fog, fogStart, 1.0f / std::max(fogEnd - fogStart, 1e-3f));
    glUniform3fv(su.fogColor, 1, &fogColor.x);
    glUniform1f(su.fogAmount, fog ? 1.0f : 0.0f);
    glUniform1i(su.tex, 0);
}

// The frame counter advances first, so cache entries used from here on can be told from older
// ones. Stats restart at zero and cover the world and the UI together.
void GlRendererImpl::Render(int w, int h) {
    ++frame;
    stats = {};
    activeProgram = -1;
    width = w;
    height = h;
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    // glClear obeys the scissor and the write masks. A depth mask left off by a transparent draw
    // would keep the old depth buffer.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    // Equal depth must pass, so that see-through rigs laid into depth first can then be drawn in
    // colour at the same depth.
    glDepthFunc(GL_LEQUAL);

    Camera* cam = PickCamera();
    if (!cam) {
        // Nothing looks at the world: black behind the UI.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        // Camera and lights come before any drawing because the program setup uploads them, and
        // the world is collected before the passes that draw its lists.
        SetUpCamera(cam);
        CollectLights();
        Clear(cam);
        CollectWorld();
        DrawOpaque();
        DrawSky(cam);  // after the opaque world, so only uncovered pixels pay for it
        DrawTransparent();
    }
    // The UI covers the whole target, whatever viewport the world passes left behind.
    glViewport(0, 0, w, h);
    DrawUi();
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Last, because the draw lists hold plain pointers to cached meshes: an entry dropped earlier
    // could still be needed by a draw.
    ForgetUnused();
}

}  // namespace gl
}  // namespace hr
