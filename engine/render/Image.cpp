/*
 * Looks up single pixels and writes pictures out as PNG files. The PNG is encoded whole in memory
 * before the path is opened, so a failed encoding never touches the file. A screenshot is saved
 * only when the pixels could be read back.
 */
#include "engine/render/Image.h"

#include "engine/core/DataFile.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

namespace qs {

glm::u8vec4 Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return {0, 0, 0, 255};
    }
    // Four bytes a pixel, row after row: in a picture 10 wide, x 3, y 2 starts at byte (2 * 10 +
    // 3) * 4 = 92.
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool SavePng(const Image& image, const std::string& path) {
    // The encoder trusts the dimensions, so the byte count must match them: 2 by 2 needs 16.
    if (image.empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
        Log::Error("render: cannot write {}: the picture is empty", path);
        return false;
    }
    std::string png;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.pixels.data(),
                                image.width * 4)) {
        Log::Error("render: cannot write {}: the picture could not be encoded", path);
        return false;
    }
    // A FIFO or a device named for the picture is refused rather than waited on.
    FileResult opened;
    int fd = DataFile::OpenForWriting(path, FileScope::CommandLine, opened);
    if (fd < 0) {
        Log::Error("render: cannot write {}: {}", path, opened.reason);
        return false;
    }
    FileResult written = DataFile::WriteAll(fd, png);
    // The descriptor is closed even after a failed write, whose own reason is then kept over any
    // error from closing.
    if (::close(fd) != 0 && written.ok())
        written = {FileStatus::Failed, std::strerror(errno), {}};
    if (!written.ok()) {
        Log::Error("render: cannot write {}: {}", path, written.reason);
        return false;
    }
    return true;
}

bool Renderer::SaveScreenshot(const std::string& path) {
    Image image;
    return ReadPixels(image) && SavePng(image, path);
}

} // namespace qs
