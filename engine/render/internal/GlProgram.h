#pragma once
// A linked GL shader program with its uniform locations looked up once.

#include <epoxy/gl.h>

#include <initializer_list>
#include <string>
#include <unordered_map>

namespace qs {

class GlProgram {
public:
    // Sources are joined after a version line for GL ES 3.0 or desktop GL 3.3; failures log "render: ...".
    bool Build(bool desktop, const char* name, std::initializer_list<const char*> vertex,
               std::initializer_list<const char*> fragment);
    void Destroy();
    void Use() const { glUseProgram(m_id); }
    GLint operator[](const char* uniform);

private:
    static GLuint Compile(bool desktop, const char* name, GLenum type, std::initializer_list<const char*> parts);

    GLuint m_id = 0;
    std::unordered_map<std::string, GLint> m_uniforms;
};

} // namespace qs
