// The renderer's GLSL ES 3.00 programs.
#include "render/gl/Shaders.h"

#include <string>

namespace hr::gl::shaders {

// Holds the shader text for instanced meshes, for ready-placed sprite triangles and for the sky
// gradient. The mesh vertex stage works out light and fog and serves all three mesh fragment
// stages: the textured and cutout ones combine its separate outputs with the texture, while the
// flat one copies the finished vFinal. The fog and premultiply formula therefore stands in both
// kMeshVertex and kMeshFragment, and both must change together or textured and untextured meshes
// will differ. Attribute locations are fixed in the text and must match the vertex arrays, such as
// the one MeshFor builds.
const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iEmission;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uLightDir;      // towards the light
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec4 uPointPos[4];   // xyz, w = 1 / range
uniform vec3 uPointColor[4];
uniform int uPointCount;
uniform vec2 uFog;           // start, 1 / (end - start)
uniform vec3 uFogColor;
uniform float uPremultiply;  // 1: colour times alpha (Transparent mode), 0: as it is
out vec4 vColor;
out vec3 vEmission;
out vec2 vUv;
out float vFog;
out vec4 vFinal;             // untextured: everything done here, the pixel only interpolates
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 world = m * vec4(aPos, 1.0);
    // Inverse-transpose of a rotation-and-scale matrix without the inverse: divide by the
    // squared axis scales before rotating.
    vec3 s2 = vec3(dot(iM0.xyz, iM0.xyz), dot(iM1.xyz, iM1.xyz), dot(iM2.xyz, iM2.xyz));
    vec3 n = normalize(mat3(m) * (aNormal / max(s2, vec3(1e-8))));
    vec3 light = vec3(1.0);
    if (iEmission.w < 0.5) {
        light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        light += uLightColor * max(dot(n, uLightDir), 0.0);
        for (int i = 0; i < 4; ++i) {
            if (i >= uPointCount) break;
            vec3 d = uPointPos[i].xyz - world.xyz;
            float dist = length(d);
            float fall = clamp(1.0 - dist * uPointPos[i].w, 0.0, 1.0);
            light += uPointColor[i] * fall * fall * max(dot(n, d / max(dist, 1e-4)), 0.0);
        }
    }
    vColor = vec4(light, 1.0) * aColor * iColor;
    vEmission = iEmission.rgb;
    vUv = aUv;
    vFog = clamp((distance(world.xyz, uCamPos) - uFog.x) * uFog.y, 0.0, 1.0);
    // Premultiplied, the fog weighs in by alpha too; emission stays whole (glass keeps its glow).
    float k = mix(1.0, vColor.a, uPremultiply);
    vFinal = vec4(mix(vColor.rgb * k + vEmission, uFogColor * k, vFog), vColor.a);
    gl_Position = uViewProj * world;
}
)";

// The textured mesh program; the cutout one is the same source with ALPHA_TEST defined.
const char* kMeshFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
#ifdef ALPHA_TEST
uniform float uCutoff;
#endif
uniform highp vec3 uFogColor;  // shared with the vertex stage
uniform highp float uPremultiply;
in vec4 vColor;
in vec3 vEmission;
in vec2 vUv;
in float vFog;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTex, vUv) * vColor;
#ifdef ALPHA_TEST
    if (c.a < uCutoff) discard;
#endif
    float k = mix(1.0, c.a, uPremultiply);
    c.rgb = mix(c.rgb * k + vEmission, uFogColor * k, vFog);
    fragColor = c;
}
)";

// The source is put together on the first call and kept in a static string, so the returned
// pointer stays valid for later calls.
const char* MeshFragmentCutout() {
    static const std::string source = [] {
        std::string s = kMeshFragment;
        // "#version 300 es" is 15 characters, so its line break is at index 15 and the define goes
        // in at 16.
        size_t line = s.find('\n') + 1;  // after "#version", which must come first
        return s.insert(line, "#define ALPHA_TEST\n");
    }();
    return source.c_str();
}

// It needs no fog or premultiply uniforms, because the vertex stage has already applied both to
// vFinal.
const char* kMeshFragmentFlat = R"(#version 300 es
precision mediump float;
in vec4 vFinal;
out vec4 fragColor;
void main() { fragColor = vFinal; }
)";

// Positions get no model matrix: uViewProj is the camera's for world triangles and a pixel
// projection for screen canvases. With fog from 20 to 60, uFog is (20, 0.025), and a vertex 40
// away gets 0.5.
const char* kSpriteVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec2 uFog;
out vec4 vColor;
out vec2 vUv;
out float vFog;
void main() {
    vColor = aColor;
    vUv = aUv;
    vFog = clamp((distance(aPos, uCamPos) - uFog.x) * uFog.y, 0.0, 1.0);
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The derivatives are taken before the branch because they are undefined inside one that differs
// between pixels; textureGrad then picks the mip level from them. Fog is mixed in before the alpha
// weighting, so a see-through sprite's fog is weighed too. Additive effects need a fog amount of
// 0, or they would add the fog colour to the view.
const char* kSpriteFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
uniform vec3 uFogColor;
uniform float uFogAmount;    // 0 for UI and additive effects
uniform float uPremultiply;  // 1: colour times alpha (Transparent mode)
in vec4 vColor;
in vec2 vUv;
in float vFog;
out vec4 fragColor;
void main() {
    // Solid fills carry uv (-1, -1): they skip the texture fetch, the costly part of a pixel.
    vec2 dx = dFdx(vUv), dy = dFdy(vUv);
    vec4 c = vColor;
    if (vUv.x >= 0.0) c *= textureGrad(uTex, vUv, dx, dy);
    c.rgb = mix(c.rgb, uFogColor, vFog * uFogAmount) * mix(1.0, c.a, uPremultiply);
    fragColor = c;
}
)";

// Needs a draw of 6 * uRows vertices. With four rows, vertex 8 is row 1, k 2, which lands at the
// right edge, halfway up. The near-to-far direction gives the height: 0 is the horizon colour, and
// the bottom colour is reached in full a third of the way down. Depth is exactly 1, so a strict
// less-than test against a depth buffer cleared to 1 would reject the sky.
const char* kSkyVertex = R"(#version 300 es
// Rows of a screen-covering grid from gl_VertexID (six vertices a row); the gradient is worked out
// per vertex, so each pixel only interpolates.
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uRows;
out vec3 vColor;
void main() {
    int row = gl_VertexID / 6;
    int k = gl_VertexID - row * 6;
    float cx = (k == 1 || k == 2 || k == 4) ? 1.0 : 0.0;
    float cy = (k == 2 || k == 4 || k == 5) ? 1.0 : 0.0;
    vec2 p = vec2(cx * 2.0 - 1.0, (float(row) + cy) / uRows * 2.0 - 1.0);
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vec4 near = uInvViewProj * vec4(p, -1.0, 1.0);
    float y = normalize(far.xyz / far.w - near.xyz / near.w).y;
    vColor = y > 0.0 ? mix(uHorizon, uTop, pow(y, 0.55)) : mix(uHorizon, uBottom, min(-y * 3.0, 1.0));
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Alpha is fixed at 1, so the sky leaves the framebuffer opaque.
const char* kSkyFragment = R"(#version 300 es
precision mediump float;
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

}  // namespace hr::gl::shaders
