#pragma once
// An RGBA8 picture, rows from the top, as read back from the screen.

#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace qs {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    bool empty() const { return width <= 0 || height <= 0; }
    // x from the left, y from the top; black outside the picture.
    glm::u8vec4 At(int x, int y) const;
};

// Writes the picture as a PNG; logs "render: ..." and returns false when it cannot.
bool SavePng(const Image& image, const std::string& path);

} // namespace qs
