/*
 * Reads single pixels out of an RGBA8 picture with bounds checks, and turns a renderer's read-back
 * into a PNG file; a failed read-back ends the screenshot before anything is written.
 */
#include "engine/render/Image.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace qs {

glm::u8vec4 Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return {0, 0, 0, 255};
    }
    // Widening to size_t before multiplying keeps the offset from overflowing int. With width 10,
    // pixel (3, 2) starts at byte 92.
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool SavePng(const Image& image, const std::string& path) {
    if (image.empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
        Log::Error("render: cannot write {}: the picture is empty", path);
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
        Log::Error("render: cannot write {}: the file could not be created", path);
        return false;
    }
    return true;
}

bool Renderer::SaveScreenshot(const std::string& path) {
    Image image;
    return ReadPixels(image) && SavePng(image, path);
}

} // namespace qs
