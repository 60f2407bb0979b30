#pragma once
// Screenshots as the window tests read them back: 8-bit RGB rows from the top.

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <vector>

namespace qs::test {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

inline std::ostream& operator<<(std::ostream& out, Rgb c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

struct TestPng {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    bool Load(const std::filesystem::path& path) {
        int channels = 0;
        uint8_t* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
        if (!data)
            return false;
        rgb.assign(data, data + size_t(width) * height * 3);
        stbi_image_free(data);
        return true;
    }
    // x from the left, y from the top; black outside the picture.
    Rgb At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return {};
        const uint8_t* c = &rgb[(size_t(y) * width + x) * 3];
        return {c[0], c[1], c[2]};
    }
};

} // namespace qs::test
