// The 3D passes: a gradient sky, a PCF shadow map, Blinn-Phong lighting with sky reflections and
// Fresnel rims, and a small bloom around glowing surfaces.
#include "platform/SceneRenderer.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <cmath>
#include <cstdint>
#include <vector>

namespace luvora::platform {

namespace {

// Renders a frame in passes that hand results on through GL textures. Init compiles the programs
// and makes the shadow map; it must succeed before Draw, which uses resources_ unchecked. Draw
// fills the shadow map from the light, clears the target, paints the sky if asked, refreshes the
// reflection cube map, then draws opaque and transparent items, which can sample both. Glow comes
// last, added over the finished picture. The passes share GL state such as the depth mask, culling
// and the bound framebuffer, so they rely on what earlier ones left set.
const char* const kLitVertex = R"(#version 330 core
in vec3 aPosition; in vec3 aNormal; in vec2 aUv;
uniform mat4 uModel; uniform mat4 uViewProjection; uniform mat4 uLightViewProjection;
uniform mat3 uNormalMatrix; uniform vec2 uTiling;
out vec3 vWorld; out vec3 vNormal; out vec2 vUv; out vec4 vShadow;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uTiling;
    vShadow = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
})";

const char* const kLitFragment = R"(#version 330 core
in vec3 vWorld; in vec3 vNormal; in vec2 vUv; in vec4 vShadow;
uniform sampler2D uTexture; uniform sampler2DShadow uShadowMap;
uniform vec4 uColor; uniform vec3 uEmission; uniform float uSpecular; uniform float uShininess;
uniform int uUnlit; uniform int uReceiveShadows; uniform int uShadows; uniform float uShadowStrength;
uniform int uShadowKernel;
uniform vec3 uLightDirection; uniform vec3 uLightColor; uniform vec3 uAmbient; uniform vec3 uCameraPosition;
uniform samplerCube uEnvironment; uniform float uReflectivity; uniform vec3 uRimColor; uniform float uRimPower;
out vec4 fragColor;

vec3 ToLinear(vec3 c) { return pow(c, vec3(2.2)); }
vec3 ToDisplay(vec3 c) { return pow(c, vec3(1.0 / 2.2)); }

float Lit(vec3 n, vec3 l) {
    if (uShadows == 0 || uReceiveShadows == 0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    float bias = max(0.0025 * (1.0 - dot(n, l)), 0.0006);
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float sum = 0.0;
    for (int x = -uShadowKernel; x <= uShadowKernel; ++x)
        for (int y = -uShadowKernel; y <= uShadowKernel; ++y)
            sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * texel * 1.5, p.z - bias));
    float taps = float((2 * uShadowKernel + 1) * (2 * uShadowKernel + 1));
    return mix(1.0 - uShadowStrength, 1.0, sum / taps);
}

void main() {
    vec4 base = texture(uTexture, vUv) * uColor;
    if (uUnlit != 0) { fragColor = base; return; }
    vec3 albedo = ToLinear(base.rgb);
    vec3 n = normalize(vNormal);
    vec3 l = normalize(-uLightDirection);
    vec3 v = normalize(uCameraPosition - vWorld);
    float diffuse = max(dot(n, l), 0.0);
    float lit = diffuse > 0.0 ? Lit(n, l) : 1.0 - uShadowStrength;
    vec3 h = normalize(l + v);
    float specular = diffuse > 0.0 ? pow(max(dot(n, h), 0.0), uShininess) * uSpecular : 0.0;
    // Sky above, ground bounce below: a cheap hemisphere ambient that keeps shapes readable.
    vec3 ambient = ToLinear(uAmbient) * mix(0.55, 1.0, n.y * 0.5 + 0.5);
    vec3 light = ToLinear(uLightColor);
    vec3 color = albedo * (ambient + light * diffuse * lit) + light * specular * lit + ToLinear(uEmission);
    // Grazing angles: Schlick's Fresnel term drives the rim light, stronger reflections and
    // the more opaque edges of glass.
    float facing = 1.0 - max(dot(n, v), 0.0);
    float fresnel = facing * facing * facing * facing * facing;
    float alpha = base.a;
    if (uReflectivity > 0.0) {
        vec3 sky = ToLinear(texture(uEnvironment, reflect(-v, n)).rgb);
        float amount = clamp(uReflectivity + (1.0 - uReflectivity) * fresnel * 0.6, 0.0, 1.0);
        // Metals tint what they reflect; at full reflectivity the surface is a mirror of the sky.
        color = mix(color, sky * mix(vec3(1.0), albedo, uReflectivity * 0.6) + light * specular * lit, amount);
        alpha = mix(alpha, 1.0, amount * 0.5);
    }
    if (uRimColor != vec3(0.0)) {
        float rim = pow(facing, uRimPower);
        color += ToLinear(uRimColor) * rim;
        alpha = mix(alpha, 1.0, rim * 0.6);
    }
    alpha = clamp(alpha + specular * lit, 0.0, 1.0);
    fragColor = vec4(ToDisplay(color), alpha);
})";

// Uses the same uLightViewProjection as the lit shader, so the depth stored here can be compared
// with vShadow there. The two must change together.
const char* const kDepthVertex = R"(#version 330 core
in vec3 aPosition;
uniform mat4 uModel; uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * uModel * vec4(aPosition, 1.0); })";

// Depth is written without any shader output, and the shadow framebuffer has no colour attachment
// to fill.
const char* const kDepthFragment = R"(#version 330 core
void main() {})";

// Makes one triangle that covers the screen from gl_VertexID alone: ids 0, 1 and 2 give p = (0,0),
// (2,0), (0,2), so the corners are (-1,-1), (3,-1), (-1,3). Across the visible part vUv runs from
// 0 to 1. The blur and composite programs use this shader too.
const char* const kSkyVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
})";

// The brightness factor is 1.08 at the glow's centre and falls with squared distance: in the top
// right corner d = (0.5, 0.55), which gives 1.08 - 0.7 x 0.5525, about 0.69.
const char* const kSkyFragment = R"(#version 330 core
in vec2 vUv;
uniform vec3 uTop; uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
    float t = smoothstep(0.0, 1.0, vUv.y);
    vec3 c = mix(uHorizon, uTop, t);
    // A soft glow in the middle and darker corners draw the eye to the board.
    vec2 d = vUv - vec2(0.5, 0.45);
    c *= 1.08 - 0.35 * dot(d, d) * 2.0;
    fragColor = vec4(c, 1.0);
})";

// The glow pass draws glowing surfaces' emission into a small picture, blurs it and adds it
// over the frame: a small bloom around neon, cheap at a quarter of the resolution.
const char* const kGlowVertex = R"(#version 330 core
in vec3 aPosition;
uniform mat4 uModel; uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0); })";

const char* const kGlowFragment = R"(#version 330 core
uniform vec3 uGlow;
out vec4 fragColor;
void main() { fragColor = vec4(uGlow, 1.0); })";

// The weights add up to about 1 (0.227 + 2 x 0.316 + 2 x 0.070 = 0.999), so blurring spreads the
// glow without brightening it. The offsets fall between texels so that one read blends two of
// them, which works only while the image is filtered with GL_LINEAR.
const char* const kBlurFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uImage; uniform vec2 uStep;
out vec4 fragColor;
void main() {
    // Nine taps of a Gaussian, folded into five bilinear reads.
    vec3 c = texture(uImage, vUv).rgb * 0.227;
    c += (texture(uImage, vUv + uStep * 1.385).rgb + texture(uImage, vUv - uStep * 1.385).rgb) * 0.316;
    c += (texture(uImage, vUv + uStep * 3.231).rgb + texture(uImage, vUv - uStep * 3.231).rgb) * 0.070;
    fragColor = vec4(c, 1.0);
})";

const char* const kCompositeFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uImage; uniform float uStrength;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uImage, vUv).rgb * uStrength, 1.0); })";

constexpr int kEnvironmentFaceSize = 32;
// Divides each side: a 1280x720 frame blooms in a 320x180 picture.
constexpr int kGlowDivisor = 4;
constexpr float kGlowStrength = 1.6f;

/// The sky's colour seen along `d` (unit): the camera's gradient brightened above the horizon
/// with a light band at it, a dark line just below, and a warm pale ground like the boards.
/// The contrast between them is what makes chrome read as chrome.
glm::vec3 SkyColor(glm::vec3 d, glm::vec3 top, glm::vec3 horizon) {
    // The halves deliberately differ at the horizon: just above it the band adds 0.45, just below
    // it the colour is scaled by 1 - 0.65 = 0.35. Both effects fade exponentially away from it.
    if (d.y >= 0.0f) {
        const float t = glm::smoothstep(0.0f, 0.8f, d.y);
        const float band = std::exp(-d.y * 14.0f) * 0.45f;
        return glm::min(glm::mix(horizon * 1.15f, top * 1.5f + 0.08f, t) + glm::vec3(band), glm::vec3(1.0f));
    }
    const glm::vec3 ground(0.8f, 0.74f, 0.64f);
    const float line = 1.0f - 0.65f * std::exp(d.y * 10.0f);
    return glm::mix(horizon * 0.6f, ground, glm::smoothstep(0.0f, 0.35f, -d.y)) * line;
}

/// A program's build, its failure named after the program: "sky vertex shader: ...".
Status Named(const char* program, Status built) {
    return built ? built : Status::Failure(std::string(program) + " " + built.Reason());
}

}  // namespace

// Deletes only names that were made, so an object whose Init stopped early or that never drew a
// glow can be destroyed too. resources_ and the programs are destroyed after this body, so the
// context must still be current then.
SceneRenderer::~SceneRenderer() {
    if (environment_) glDeleteTextures(1, &environment_);
    for (int i = 0; i < 2; ++i) {
        if (glowFbo_[i]) glDeleteFramebuffers(1, &glowFbo_[i]);
        if (glowTexture_[i]) glDeleteTextures(1, &glowTexture_[i]);
    }
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

// The first program that fails ends the setup before resources_ is filled, so after such an error
// neither Draw nor resources() may be called. A framebuffer failure comes later; the names made by
// then are left to the destructor.
Status SceneRenderer::Init(int shadowMapSize, int shadowKernel) {
    shadowMapSize_ = shadowMapSize;
    shadowKernel_ = shadowKernel;
    if (Status s = Named("lit", lit_.Build(kLitVertex, kLitFragment)); !s) return s;
    if (Status s = Named("shadow", depth_.Build(kDepthVertex, kDepthFragment)); !s) return s;
    if (Status s = Named("sky", sky_.Build(kSkyVertex, kSkyFragment)); !s) return s;
    if (Status s = Named("glow", glow_.Build(kGlowVertex, kGlowFragment)); !s) return s;
    if (Status s = Named("blur", blur_.Build(kSkyVertex, kBlurFragment)); !s) return s;
    if (Status s = Named("composite", composite_.Build(kSkyVertex, kCompositeFragment)); !s) return s;
    glGenTextures(1, &environment_);
    resources_.emplace();
    glGenVertexArrays(1, &emptyVao_);

    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize_, shadowMapSize_, 0,
                 GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // sampler2DShadow needs comparison mode: a read then tells whether the reference depth is at
    // most the stored one, instead of returning the depth itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // The framebuffer has depth only, so colour drawing and reading are switched off for it.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) return Status::Failure("the shadow map framebuffer is incomplete");
    return Status::Ok();
}

// Remembers the framebuffer bound on entry, because the shadow and glow passes bind their own and
// the picture must end up in the caller's. Without a camera the target is just cleared to opaque
// black.
void SceneRenderer::Draw(const RenderFrame& frame, glm::ivec2 size) {
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    if (frame.shadows && !frame.opaque.empty()) DrawShadowMap(frame);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, size.x, size.y);

    const glm::vec4 clear = frame.hasCamera ? frame.backgroundColor : glm::vec4(0, 0, 0, 1);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClearDepth(1.0);
    // glClear obeys the depth mask; with writes off, the previous frame's depth would survive.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!frame.hasCamera) return;
    if (frame.clear == CameraClear::Sky) DrawSky(frame);
    UpdateEnvironment(frame);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The camera's view is mirrored (left-handed), which turns outward faces clockwise.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    DrawItems(frame, frame.opaque);
    if (!frame.transparent.empty()) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that blending over an opaque pixel leaves it opaque: 0.5
        // over 1 gives 0.5 + 1 x 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent items are still hidden by opaque ones but write no depth, so one pane cannot
        // cut out another drawn after it. They blend in the order the frame lists them.
        glDepthMask(GL_FALSE);
        DrawItems(frame, frame.transparent);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    // The full-screen triangle winds counter-clockwise, a back face under GL_CW, and lies at depth
    // 1, which fails GL_LESS against a cleared buffer. With culling or the depth test left on, the
    // blur and composite draws would lose it.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    DrawGlow(frame, size, static_cast<GLuint>(target));
    glBindVertexArray(0);
    resources_->Sweep();
}

// Fills the six faces on the CPU by asking SkyColor for the direction through each texel. Without
// a sky both gradient colours are the background colour, so reflections still get a horizon and
// ground.
void SceneRenderer::UpdateEnvironment(const RenderFrame& frame) {
    const glm::vec3 top =
        frame.clear == CameraClear::Sky ? frame.skyTopColor : glm::vec3(frame.backgroundColor);
    const glm::vec3 horizon =
        frame.clear == CameraClear::Sky ? frame.skyHorizonColor : glm::vec3(frame.backgroundColor);
    // The flag matters for the first frame: the stored colours start at black, so a black sky
    // would otherwise pass as already uploaded.
    if (environmentReady_ && top == environmentTop_ && horizon == environmentHorizon_) return;
    environmentReady_ = true;
    environmentTop_ = top;
    environmentHorizon_ = horizon;
    glBindTexture(GL_TEXTURE_CUBE_MAP, environment_);
    std::vector<std::uint8_t> pixels(kEnvironmentFaceSize * kEnvironmentFaceSize * 3);
    for (int face = 0; face < 6; ++face) {
        for (int y = 0; y < kEnvironmentFaceSize; ++y) {
            for (int x = 0; x < kEnvironmentFaceSize; ++x) {
                // Maps texel centres to -1..1: with 32 texels, x = 0 gives -0.96875 and x = 31
                // gives 0.96875.
                const float u = (static_cast<float>(x) + 0.5f) / kEnvironmentFaceSize * 2.0f - 1.0f;
                const float v = (static_cast<float>(y) + 0.5f) / kEnvironmentFaceSize * 2.0f - 1.0f;
                // The GL cube map face orientations (+x, -x, +y, -y, +z, -z).
                const glm::vec3 directions[6] = {{1, -v, -u}, {-1, -v, u}, {u, 1, v},
                                                 {u, -1, -v}, {u, -v, 1},  {-u, -v, -1}};
                const glm::vec3 c = SkyColor(glm::normalize(directions[face]), top, horizon);
                std::uint8_t* p = &pixels[static_cast<std::size_t>((y * kEnvironmentFaceSize + x) * 3)];
                for (int k = 0; k < 3; ++k)
                    p[k] = static_cast<std::uint8_t>(glm::clamp(c[k], 0.0f, 1.0f) * 255.0f + 0.5f);
            }
        }
        // Rows are packed without padding. At 96 bytes they would suit the default alignment of 4
        // as well, but other face sizes might not.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), 0, GL_RGB8,
                     kEnvironmentFaceSize, kEnvironmentFaceSize, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    }
    // Only level 0 is uploaded, and the default minifying filter expects mipmaps; without this the
    // cube map would be incomplete.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
}

// Makes the two textures and framebuffers once, then only reallocates their storage when the size
// changes. It leaves the last glow framebuffer bound, so the caller must bind its own target
// afterwards.
void SceneRenderer::ResizeGlow(glm::ivec2 size) {
    if (size == glowSize_) return;
    glowSize_ = size;
    for (int i = 0; i < 2; ++i) {
        if (!glowTexture_[i]) glGenTextures(1, &glowTexture_[i]);
        if (!glowFbo_[i]) glGenFramebuffers(1, &glowFbo_[i]);
        glBindTexture(GL_TEXTURE_2D, glowTexture_[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, glowFbo_[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glowTexture_[i], 0);
    }
}

// Draws glowing meshes in flat colour into picture 0, blurs it by way of picture 1 and adds the
// result to the target. Expects blending, culling and the depth test to be off, as Draw leaves
// them.
void SceneRenderer::DrawGlow(const RenderFrame& frame, glm::ivec2 size, GLuint target) {
    bool any = false;
    for (const auto* items : {&frame.opaque, &frame.transparent}) {
        for (const DrawItem& item : *items) any |= item.material && item.material->glow > 0.0f;
    }
    if (!any) return;
    // Integer division could reach 0 on a tiny window; the floor of 1 keeps the texture and the
    // texel size below valid.
    ResizeGlow(glm::max(size / kGlowDivisor, glm::ivec2(1)));
    glBindFramebuffer(GL_FRAMEBUFFER, glowFbo_[0]);
    glViewport(0, 0, glowSize_.x, glowSize_.y);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glow_.Use();
    glow_.Set("uViewProjection", frame.projection * frame.view);
    for (const auto* items : {&frame.opaque, &frame.transparent}) {
        for (const DrawItem& item : *items) {
            if (!item.material || item.material->glow <= 0.0f) continue;
            const auto& gpu = resources_->MeshFor(item.mesh);
            glow_.Set("uModel", item.model);
            // Capped at 1 per channel: emission (0.8, 0.2, 0) with glow 2 is written as (1, 0.4,
            // 0).
            glow_.Set("uGlow", glm::min(item.material->emission * item.material->glow, glm::vec3(1.0f)));
            glBindVertexArray(gpu.vao);
            glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
        }
    }
    // Blur across, then down, then add over the frame.
    glBindVertexArray(emptyVao_);
    blur_.Use();
    blur_.Set("uImage", 0);
    glActiveTexture(GL_TEXTURE0);
    const glm::vec2 texel = 1.0f / glm::vec2(glowSize_);
    for (int pass = 0; pass < 2; ++pass) {
        // Each pass reads one picture and writes the other, since a texture must not be sampled
        // while it is drawn into. Pass 0 goes from 0 to 1 and pass 1 back again, so the finished
        // blur is in picture 0.
        glBindFramebuffer(GL_FRAMEBUFFER, glowFbo_[1 - pass]);
        glBindTexture(GL_TEXTURE_2D, glowTexture_[pass]);
        blur_.Set("uStep", pass == 0 ? glm::vec2(texel.x, 0.0f) : glm::vec2(0.0f, texel.y));
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, size.x, size.y);
    glEnable(GL_BLEND);
    // Plain addition: black parts of the glow picture leave the frame unchanged.
    glBlendFunc(GL_ONE, GL_ONE);
    composite_.Use();
    composite_.Set("uImage", 0);
    composite_.Set("uStrength", kGlowStrength);
    glBindTexture(GL_TEXTURE_2D, glowTexture_[0]);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisable(GL_BLEND);
}

// Draws the depth of opaque shadow casters as seen from the light; transparent items cast nothing.
// The viewport and framebuffer stay on the shadow map, and Draw puts them back.
void SceneRenderer::DrawShadowMap(const RenderFrame& frame) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowMapSize_, shadowMapSize_);
    // Texels that no caster covers keep the farthest depth, so they compare as lit.
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);  // open meshes (walls without a bottom) must still cast
    depth_.Use();
    depth_.Set("uLightViewProjection", frame.lightViewProjection);
    for (const DrawItem& item : frame.opaque) {
        if (!item.castShadows) continue;
        const auto& gpu = resources_->MeshFor(item.mesh);
        depth_.Set("uModel", item.model);
        glBindVertexArray(gpu.vao);
        glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
    }
    glDisable(GL_DEPTH_TEST);
}

// Runs after the clear and before the meshes, and leaves depth untouched so that everything drawn
// later covers it.
void SceneRenderer::DrawSky(const RenderFrame& frame) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    sky_.Use();
    sky_.Set("uTop", frame.skyTopColor);
    sky_.Set("uHorizon", frame.skyHorizonColor);
    // The vertices come from gl_VertexID, but the core profile still requires a bound vertex array
    // to draw.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

// Sets what the whole frame shares once, then the material and transform of each item. Blending,
// culling and depth writes are the caller's choice, which lets one method serve both the opaque
// and the transparent list.
void SceneRenderer::DrawItems(const RenderFrame& frame, const std::vector<DrawItem>& items) {
    lit_.Use();
    lit_.Set("uViewProjection", frame.projection * frame.view);
    lit_.Set("uLightViewProjection", frame.lightViewProjection);
    lit_.Set("uLightDirection", frame.lightDirection);
    lit_.Set("uLightColor", frame.lightColor);
    lit_.Set("uAmbient", frame.ambientColor);
    lit_.Set("uCameraPosition", frame.cameraPosition);
    lit_.Set("uShadows", frame.shadows ? 1 : 0);
    lit_.Set("uShadowStrength", frame.shadowStrength);
    lit_.Set("uShadowKernel", shadowKernel_);
    // Each sampler gets its own unit even when its feature is off, because GL rejects a draw in
    // which samplers of different types point at the same unit.
    lit_.Set("uTexture", 0);
    lit_.Set("uShadowMap", 1);
    lit_.Set("uEnvironment", 2);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_CUBE_MAP, environment_);
    // Unit 0 must be active from here on: the loop binds each item's texture to whichever unit is
    // current.
    glActiveTexture(GL_TEXTURE0);
    // Items without a material are drawn with a default one.
    static const Material kPlain;
    for (const DrawItem& item : items) {
        const Material& material = item.material ? *item.material : kPlain;
        const auto& gpu = resources_->MeshFor(item.mesh);
        glBindTexture(GL_TEXTURE_2D, resources_->TextureFor(material.mainTexture));
        lit_.Set("uModel", item.model);
        // Keeps normals perpendicular under uneven scaling: a model stretched by 2 along x needs
        // the normal's x halved, not doubled. The fragment shader restores the unit length.
        lit_.Set("uNormalMatrix", glm::inverseTranspose(glm::mat3(item.model)));
        lit_.Set("uTiling", material.tiling);
        lit_.Set("uColor", material.color);
        lit_.Set("uEmission", material.emission);
        lit_.Set("uSpecular", material.specular);
        lit_.Set("uShininess", material.shininess);
        lit_.Set("uUnlit", material.unlit ? 1 : 0);
        lit_.Set("uReflectivity", material.reflectivity);
        lit_.Set("uRimColor", material.rimColor);
        lit_.Set("uRimPower", material.rimPower);
        lit_.Set("uReceiveShadows", item.receiveShadows ? 1 : 0);
        glBindVertexArray(gpu.vao);
        glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
    }
}

}  // namespace luvora::platform
