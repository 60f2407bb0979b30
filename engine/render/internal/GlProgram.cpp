/*
 * Joins GLSL parts into two shader sources, compiles and links them, and answers uniform lookups
 * from a growing list. Lookups need a successful Build first, since locations come from the linked
 * program. Destroy clears the list along with the program, because locations hold for one program
 * only.
 */
#include "engine/render/internal/GlProgram.h"

#include "engine/core/Log.h"

#include <cstring>

namespace qs {

bool GlProgram::Build(bool desktop, const char* name, std::initializer_list<const char*> vertex,
                      std::initializer_list<const char*> fragment) {
    GLuint vs = Compile(desktop, name, GL_VERTEX_SHADER, vertex);
    GLuint fs = vs ? Compile(desktop, name, GL_FRAGMENT_SHADER, fragment) : 0;
    if (!vs || !fs) {
        // At most the vertex shader exists here, and GL ignores deleting 0.
        glDeleteShader(vs);
        return false;
    }
    m_id = glCreateProgram();
    glAttachShader(m_id, vs);
    glAttachShader(m_id, fs);
    glLinkProgram(m_id);
    // Attached shaders are only marked for deletion and go when the program does, so Destroy need
    // not track them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(m_id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[2048] = {};
        glGetProgramInfoLog(m_id, sizeof(text), nullptr, text);
        Log::Error("render: cannot link the {} shader: {}", name, text);
        return false;
    }
    return true;
}

void GlProgram::Destroy() {
    if (m_id) {
        glDeleteProgram(m_id);
    }
    m_id = 0;
    m_uniforms.clear();
}

GLint GlProgram::operator[](const char* uniform) {
    for (const Uniform& known : m_uniforms) {
        if (known.name == uniform) {
            return known.location;
        }
    }
    // The same name at another address shares the location but gets its own entry.
    GLint location = -1;
    bool found = false;
    for (const Uniform& known : m_uniforms) {
        if (std::strcmp(known.name, uniform) == 0) {
            location = known.location;
            found = true;
            break;
        }
    }
    if (!found) {
        location = glGetUniformLocation(m_id, uniform);
    }
    // Keeps the pointer, not the text, so the string must outlive the entry. A name the program
    // lacks is stored as -1, sparing another GL query.
    m_uniforms.push_back({uniform, location});
    return location;
}

GLuint GlProgram::Compile(bool desktop, const char* name, GLenum type,
                          std::initializer_list<const char*> parts) {
    // GLSL wants the version line first. Parts join without separators, so a define needs its own
    // closing newline.
    std::string source = desktop ? "#version 330 core\n" : "#version 300 es\n";
    source += "precision highp float;\nprecision highp int;\n";
    for (const char* part : parts) {
        source += part;
    }
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        Log::Error("render: cannot compile the {} shader: {}", name, log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace qs
