#pragma once
// A linked GL shader program with its uniform locations looked up once each.

#include <epoxy/gl.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace qs {

class GlProgram {
public:
    // Sources are joined after a version line for GL ES 3.0 or desktop GL 3.3; failures log "render: ...".
    bool Build(bool desktop, const char* name, std::initializer_list<const char*> vertex,
               std::initializer_list<const char*> fragment);
    void Destroy();
    // Drops the program without a GL call, for a context that is gone.
    void Forget() {
        m_id = 0;
        m_uniforms.clear();
    }
    void Use() const { glUseProgram(m_id); }
    // The renderer names uniforms with string literals, so a name is found by its address first
    // and by its text only the first time that address is seen.
    GLint operator[](const char* uniform);

private:
    struct Uniform {
        const char* name;
        GLint location;
    };
    static GLuint Compile(bool desktop, const char* name, GLenum type,
                          std::initializer_list<const char*> parts);

    GLuint m_id = 0;
    std::vector<Uniform> m_uniforms;
};

} // namespace qs
