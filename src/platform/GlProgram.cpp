// Shader compilation, linking and uniform upload.
#include "platform/GlProgram.h"

#include <glm/gtc/type_ptr.hpp>

#include <vector>

namespace luvora::platform {

namespace {
// Turns vertex and fragment source into one linked program and uploads uniforms to it by name.
// Build compiles each stage through Compile, which hands back either a shader or the driver's log,
// then links them. The setters find their uniform through Location, which remembers each answer.
// They write to the program currently in use, so Use must come before Set.
Status Compile(GLenum stage, const char* source, GLuint& out) {
    out = glCreateShader(stage);
    glShaderSource(out, 1, &source, nullptr);
    glCompileShader(out);
    GLint ok = 0;
    glGetShaderiv(out, GL_COMPILE_STATUS, &ok);
    if (ok) return Status::Ok();
    GLint length = 0;
    glGetShaderiv(out, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed character keeps the log a valid, empty string when the driver reports no
    // length.
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
    glGetShaderInfoLog(out, length, nullptr, log.data());
    // The log goes with the shader, so it is copied out first.
    glDeleteShader(out);
    out = 0;
    return Status::Failure(std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                           " shader: " + log.data());
}
}  // namespace

GlProgram::~GlProgram() {
    if (program_) glDeleteProgram(program_);
}

Status GlProgram::Build(const char* vertexSource, const char* fragmentSource) {
    GLuint vertex = 0, fragment = 0;
    if (Status compiled = Compile(GL_VERTEX_SHADER, vertexSource, vertex); !compiled) return compiled;
    if (Status compiled = Compile(GL_FRAGMENT_SHADER, fragmentSource, fragment); !compiled) {
        // The vertex stage already compiled, so it has to be released here when the fragment stage
        // fails.
        glDeleteShader(vertex);
        return compiled;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    // Attribute locations take effect only at link time, so they are bound before it. Numbers 0 to
    // 2 match the attribute arrays GlResources::MeshFor sets up, which lets one vertex array serve
    // every program built here.
    glBindAttribLocation(program_, 0, "aPosition");
    glBindAttribLocation(program_, 1, "aNormal");
    glBindAttribLocation(program_, 2, "aUv");
    glBindAttribLocation(program_, 3, "aColor");
    glLinkProgram(program_);
    // The shaders stay attached, so GL only marks them here and frees them together with the
    // program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok) return Status::Ok();
    // A log longer than 2047 characters is cut, still with its terminator.
    char log[2048] = {};
    glGetProgramInfoLog(program_, sizeof log, nullptr, log);
    glDeleteProgram(program_);
    program_ = 0;
    return Status::Failure(std::string("link: ") + log);
}

GLint GlProgram::Location(const char* name) {
    auto it = locations_.find(name);
    // A missing name is cached as -1 too, so it is looked up once, and GL silently ignores uploads
    // to -1.
    if (it == locations_.end()) it = locations_.emplace(name, glGetUniformLocation(program_, name)).first;
    return it->second;
}

void GlProgram::Set(const char* name, int value) { glUniform1i(Location(name), value); }
void GlProgram::Set(const char* name, float value) { glUniform1f(Location(name), value); }
void GlProgram::Set(const char* name, glm::vec2 value) { glUniform2fv(Location(name), 1, glm::value_ptr(value)); }
void GlProgram::Set(const char* name, glm::vec3 value) { glUniform3fv(Location(name), 1, glm::value_ptr(value)); }
void GlProgram::Set(const char* name, glm::vec4 value) { glUniform4fv(Location(name), 1, glm::value_ptr(value)); }
void GlProgram::Set(const char* name, const glm::mat3& value) {
    // No transpose is needed: glm stores matrices by column, as GL expects.
    glUniformMatrix3fv(Location(name), 1, GL_FALSE, glm::value_ptr(value));
}
void GlProgram::Set(const char* name, const glm::mat4& value) {
    glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(value));
}

}  // namespace luvora::platform
