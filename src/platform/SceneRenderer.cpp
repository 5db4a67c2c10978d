// The 3D passes: a gradient sky, a PCF shadow map and Blinn-Phong lighting.
#include "platform/SceneRenderer.h"

#include <glm/gtc/matrix_inverse.hpp>

namespace luvora::platform {

namespace {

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
    fragColor = vec4(ToDisplay(color), base.a);
})";

const char* const kDepthVertex = R"(#version 330 core
in vec3 aPosition;
uniform mat4 uModel; uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * uModel * vec4(aPosition, 1.0); })";

const char* const kDepthFragment = R"(#version 330 core
void main() {})";

const char* const kSkyVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
})";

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

}  // namespace

SceneRenderer::~SceneRenderer() {
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

std::optional<std::string> SceneRenderer::Init(int shadowMapSize, int shadowKernel) {
    shadowMapSize_ = shadowMapSize;
    shadowKernel_ = shadowKernel;
    if (auto error = lit_.Build(kLitVertex, kLitFragment)) return "lit " + *error;
    if (auto error = depth_.Build(kDepthVertex, kDepthFragment)) return "shadow " + *error;
    if (auto error = sky_.Build(kSkyVertex, kSkyFragment)) return "sky " + *error;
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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) return std::string("the shadow map framebuffer is incomplete");
    return std::nullopt;
}

void SceneRenderer::Draw(const RenderFrame& frame, glm::ivec2 size) {
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    if (frame.shadows && !frame.opaque.empty()) DrawShadowMap(frame);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, size.x, size.y);

    const glm::vec4 clear = frame.hasCamera ? frame.backgroundColor : glm::vec4(0, 0, 0, 1);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!frame.hasCamera) return;
    if (frame.clear == CameraClear::Sky) DrawSky(frame);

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
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawItems(frame, frame.transparent);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    resources_->Sweep();
}

void SceneRenderer::DrawShadowMap(const RenderFrame& frame) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowMapSize_, shadowMapSize_);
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

void SceneRenderer::DrawSky(const RenderFrame& frame) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    sky_.Use();
    sky_.Set("uTop", frame.skyTopColor);
    sky_.Set("uHorizon", frame.skyHorizonColor);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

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
    lit_.Set("uTexture", 0);
    lit_.Set("uShadowMap", 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glActiveTexture(GL_TEXTURE0);
    static const Material kPlain;
    for (const DrawItem& item : items) {
        const Material& material = item.material ? *item.material : kPlain;
        const auto& gpu = resources_->MeshFor(item.mesh);
        glBindTexture(GL_TEXTURE_2D, resources_->TextureFor(material.mainTexture));
        lit_.Set("uModel", item.model);
        lit_.Set("uNormalMatrix", glm::inverseTranspose(glm::mat3(item.model)));
        lit_.Set("uTiling", material.tiling);
        lit_.Set("uColor", material.color);
        lit_.Set("uEmission", material.emission);
        lit_.Set("uSpecular", material.specular);
        lit_.Set("uShininess", material.shininess);
        lit_.Set("uUnlit", material.unlit ? 1 : 0);
        lit_.Set("uReceiveShadows", item.receiveShadows ? 1 : 0);
        glBindVertexArray(gpu.vao);
        glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
    }
}

}  // namespace luvora::platform
