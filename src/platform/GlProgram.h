// A linked GLSL program with cached uniform locations.
#pragma once

#include "common/Status.h"

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <string>
#include <unordered_map>

namespace luvora::platform {

/// Owns one GL program. Uniform setters look names up once and ignore unknown names, so a
/// shader may drop a uniform the caller still sets.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; the error names the stage and repeats the driver's log.
    Status Build(const char* vertexSource, const char* fragmentSource);
    void Use() const { glUseProgram(program_); }
    GLuint id() const { return program_; }

    void Set(const char* name, int value);
    void Set(const char* name, float value);
    void Set(const char* name, glm::vec2 value);
    void Set(const char* name, glm::vec3 value);
    void Set(const char* name, glm::vec4 value);
    void Set(const char* name, const glm::mat3& value);
    void Set(const char* name, const glm::mat4& value);

private:
    GLint Location(const char* name);
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace luvora::platform
