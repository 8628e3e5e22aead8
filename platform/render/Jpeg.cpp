/*
 * Encodes and decodes JPEG data in memory with libjpeg and turns its errors into return values.
 * compress() and decompress() install an ErrorManager whose error hook stores the message and
 * jumps back to their setjmp; encode() and decode() own the ErrorManager and log that message.
 * loadTexture() reads a file and passes its bytes to loadImage(), which touches the texture only
 * once decoding has succeeded.
 */
#include "platform/render/Jpeg.h"

#include "platform/base/Log.h"
#include "platform/io/FileSystem.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// jpeglib.h expects size_t and FILE declared before it.
#include <jpeglib.h>

namespace kx {
namespace {

constexpr JDIMENSION maxSide = 16384;

// libjpeg reports errors by calling error_exit, which must not return: jump back to the call
// instead of exiting the process. Corrupt-data warnings (a truncated file among them, which
// libjpeg would pad with grey) count as errors too. Nothing is printed.
struct ErrorManager {
    // Must stay the first member: libjpeg holds a pointer to base, and fail() casts that pointer
    // back to the whole ErrorManager.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    // Owned by the caller of compress() or decompress(), so the text can still be read after they
    // return false.
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void fail(j_common_ptr info) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

void emit(j_common_ptr info, int level) {
    // Negative levels are warnings; zero and above are trace messages, which are dropped.
    if (level < 0)
        fail(info);
}

void silent(j_common_ptr) {}

jpeg_error_mgr* install(ErrorManager& err) {
    jpeg_error_mgr* base = jpeg_std_error(&err.base);
    base->error_exit = fail;
    base->emit_message = emit;
    base->output_message = silent;
    err.message[0] = '\0';
    return base;
}

// The parts that run under setjmp hold no objects with destructors of their own.
bool compress(const Image& image, int quality, unsigned char** buffer, unsigned long* size,
              ErrorManager& err) {
    jpeg_compress_struct info;
    // A failure inside jpeg_create_compress() also leads to jpeg_destroy_compress(), which on a
    // zeroed struct finds no memory manager to release.
    std::memset(&info, 0, sizeof info);
    // The handler goes in before the create call, since creation can itself report an error.
    info.err = install(err);
    // setjmp returns 0 when first reached and 1 after the jump from fail(), so this branch cleans
    // up for errors in all the libjpeg calls below.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality follows because the
    // defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Flips the row order: in an image 4 rows high, scanline 0 reads row 3 and scanline 3
        // reads row 0.
        const int y = image.height - 1 - static_cast<int>(info.next_scanline);
        JSAMPROW row = const_cast<JSAMPLE*>(image.pixel(0, y));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

bool decompress(const std::vector<uint8_t>& bytes, Image& out, ErrorManager& err) {
    jpeg_decompress_struct info;
    std::memset(&info, 0, sizeof info);
    info.err = install(err);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Has to come between the header, which picks a default output space, and the start of
    // decompression, which fixes it. Grey files are thereby expanded to three channels too.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // The output size is known once decompression has started, and is tested before the picture is
    // allocated. This exit does not pass through fail(), so it writes its own message and destroys
    // the struct itself.
    if (info.output_width > maxSide || info.output_height > maxSide || info.output_components != 3) {
        std::snprintf(err.message, sizeof err.message, "%u x %u pixels with %d channels is not supported",
                      info.output_width, info.output_height, info.output_components);
        jpeg_destroy_decompress(&info);
        return false;
    }
    out = Image(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.pixel(0, out.height - 1 - static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

std::vector<uint8_t> Jpeg::encode(const Image& image, int quality) {
    // compress() reads full rows without checking the buffer, so a 2 x 2 image must hold at least
    // 2 * 2 * 3 = 12 bytes. The product is formed in size_t so that it does not overflow int.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3) {
        Log::warning("JPEG encode of an empty or short image skipped");
        return {};
    }
    // A null buffer with size 0 makes the memory destination allocate its own.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    ErrorManager err;
    const bool ok = compress(image, std::clamp(quality, 1, 100), &buffer, &size, err);
    std::vector<uint8_t> bytes;
    if (ok)
        bytes.assign(buffer, buffer + size);
    else
        Log::warning("JPEG encode failed: {}", err.message);
    std::free(buffer); // the memory destination leaves its buffer to the caller
    return bytes;
}

std::optional<Image> Jpeg::decode(const std::vector<uint8_t>& bytes) {
    Image image;
    ErrorManager err;
    if (!decompress(bytes, image, err)) {
        Log::warning("JPEG decode failed: {}", err.message);
        return std::nullopt;
    }
    return image;
}

bool Jpeg::loadImage(Texture& texture, const std::vector<uint8_t>& bytes) {
    std::optional<Image> image = decode(bytes);
    if (!image)
        return false;
    texture.image = std::move(*image);
    return true;
}

TextureRef Jpeg::loadTexture(std::string_view path, int width, int height) {
    std::vector<uint8_t> bytes;
    if (!FileSystem::readAllBytes(path, bytes)) {
        Log::warning("texture '{}' not loaded: the file cannot be read", path);
        return nullptr;
    }
    auto texture = std::make_shared<Texture>();
    texture->name = FileSystem::fileNameWithoutExtension(path);
    texture->image = Image(std::clamp(width, 0, static_cast<int>(maxSide)),
                           std::clamp(height, 0, static_cast<int>(maxSide)));
    if (!loadImage(*texture, bytes)) {
        // decode() has already logged the reason; this adds the path.
        Log::warning("texture '{}' not loaded: not a readable JPEG", path);
        return nullptr;
    }
    return texture;
}

} // namespace kx
