// Uploading meshes and textures to the GPU and freeing them after their assets.
#include "platform/GlResources.h"

#include "engine/Assert.h"

#include <cstddef>

namespace luvora::platform {

namespace {
// Keeps GPU copies of meshes and textures, created the first time MeshFor or TextureFor asks for
// them and reused afterwards. Entries are keyed by the asset's address but hold only a weak
// reference, so the cache never keeps an asset alive. Sweep frees the copies whose assets are
// gone, and the destructor frees the rest. Construction, use and destruction all need the GL
// context to be current.
void FreeMesh(GlResources::GpuMesh& gpu) {
    glDeleteVertexArrays(1, &gpu.vao);
    glDeleteBuffers(1, &gpu.vbo);
    glDeleteBuffers(1, &gpu.ibo);
    gpu = {};
}
}  // namespace

GlResources::GlResources() {
    // One white texture stands in wherever there is no picture. Multiplying a colour by it changes
    // nothing.
    glGenTextures(1, &white_);
    Texture white = *Texture::Solid(glm::vec4(1.0f));
    Upload(white_, white);
}

GlResources::~GlResources() {
    for (auto& [key, entry] : meshes_) FreeMesh(entry.gpu);
    for (auto& [key, entry] : textures_) glDeleteTextures(1, &entry.id);
    glDeleteTextures(1, &white_);
}

// The returned reference points into the cache entry, so it must not be kept past a Sweep that
// erases that entry.
const GlResources::GpuMesh& GlResources::MeshFor(const std::shared_ptr<const Mesh>& mesh) {
    LUVORA_ASSERT(mesh != nullptr, "uploading a mesh renderer that has no mesh");
    MeshEntry& entry = meshes_[mesh.get()];
    // The address alone is not proof: a new mesh can be allocated where a dead one was. The old
    // weak reference then locks to null, the comparison fails, and the stale buffers are replaced.
    // Contents are not compared, so a mesh edited in place keeps its first upload.
    if (entry.gpu.vao && entry.owner.lock() == mesh) return entry.gpu;
    if (entry.gpu.vao) FreeMesh(entry.gpu);
    entry.owner = mesh;
    GpuMesh& gpu = entry.gpu;
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)),
                 mesh->vertices.data(), GL_STATIC_DRAW);
    // The vertex array records the index buffer binding, so this must happen while it is bound.
    // Drawing then needs only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    // Unbinding keeps later index buffer bindings from changing this mesh's vertex array.
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(mesh->indices.size());
    return gpu;
}

// Uploads again when the owner differs or its revision has moved on. If a texture was stored at
// revision 3 and is now at 4, the new pixels go into the same GL name, so ids already handed out
// stay usable.
GLuint GlResources::TextureFor(const std::shared_ptr<Texture>& texture) {
    if (!texture || texture->pixels.empty()) return white_;
    TextureEntry& entry = textures_[texture.get()];
    const bool same = entry.id && entry.owner.lock() == texture;
    if (same && entry.revision == texture->revision) return entry.id;
    if (!entry.id) glGenTextures(1, &entry.id);
    entry.owner = texture;
    entry.revision = texture->revision;
    Upload(entry.id, *texture);
    return entry.id;
}

void GlResources::Upload(GLuint id, const Texture& texture) {
    // GL reads width x height pixels whatever the vector holds.
    LUVORA_ASSERT(texture.width > 0 && texture.height > 0 &&
                      texture.pixels.size() >= static_cast<std::size_t>(texture.width) *
                                                   static_cast<std::size_t>(texture.height) * 4,
                  "a texture whose pixels do not cover its size");
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows are read without padding, whatever alignment other code left set.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width, texture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture.pixels.data());
    const GLint wrap = texture.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (texture.smooth) {
        // Smaller levels are derived from level 0, so they are rebuilt after each upload of it.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        // Without mipmaps this filter must be set, since GL's default would leave the texture
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
}

// Entries go only once the last shared owner is gone. A copy whose asset still lives stays, even
// if it is no longer drawn.
void GlResources::Sweep() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (!it->second.owner.expired()) {
            ++it;
            continue;
        }
        FreeMesh(it->second.gpu);
        // Erasing invalidates the iterator, so the loop continues from the one erase returns.
        it = meshes_.erase(it);
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (!it->second.owner.expired()) {
            ++it;
            continue;
        }
        // The GL name is deleted before its entry, which holds the only record of it here.
        glDeleteTextures(1, &it->second.id);
        it = textures_.erase(it);
    }
}

}  // namespace luvora::platform
