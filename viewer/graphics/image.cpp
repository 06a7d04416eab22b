/*
 * Keeps 16-bit pictures in single heap blocks, fills them from JPEG, PCX or a sheet in memory, and
 * draws them into a 16-bit destination. The loaders funnel into fill_from_jpeg and fill_from_pcx,
 * and the blitters into blit_with, each passing its own packing or pixel rule. Forms ending in 565
 * or 555 fix the channel layout; those without a suffix choose by pixel_format at each call. A
 * picture must therefore be drawn under the layout it was loaded in.
 */
#include "viewer/graphics/image.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "viewer/graphics/jpeg.h"
#include "viewer/graphics/pcx.h"
#include "viewer/graphics/pixels.h"

namespace {

constexpr size_t HEADER_BYTES = 8;  // int32 width, int32 height
// Added after the last pixel of a block and after the last index of the PCX buffer.
constexpr size_t SLACK_BYTES = 4096;
// No picture of an issue comes near this; a header that claims more (up to
// 65535 x 65535, 8 GB of pixels) is refused before anything is allocated.
constexpr uint64_t MAX_PICTURE_PIXELS = uint64_t{16} << 20;

// Calls op(source pixel, destination pixel) -> new destination pixel for
// every pixel of the picture placed at (x, y) of the destination.
template <typename Op>
inline void blit_with(const Image& image, int32_t x, int32_t y, int32_t pitch, uint16_t* destination, Op op) {
    if (image.empty()) return;
    const int32_t w = image.width();
    const int32_t h = image.height();
    const uint16_t* s = image.pixels();
    // Computed in bytes, since pitch counts bytes: with pitch 640, (10, 2) starts 1300 bytes in.
    // The caller must make sure the whole picture fits.
    auto* row =
        reinterpret_cast<uint8_t*>(destination) + static_cast<ptrdiff_t>(y) * pitch + static_cast<ptrdiff_t>(x) * 2;
    // The destination moves on by pitch, the source by w pixels, because rows in a block follow
    // each other without padding.
    for (int32_t j = 0; j < h; ++j, row += pitch, s += w) {
        auto* d = reinterpret_cast<uint16_t*>(row);
        for (int32_t i = 0; i < w; ++i) d[i] = op(s[i], d[i]);
    }
}

// The mask drops each channel's lowest bit, so that halving cannot push it into the channel below.
// In 5-6-5, white over black gives 0xF7DE >> 1 = 0x7BEF. A zero source pixel is transparent and
// leaves the destination at full strength.
inline uint16_t half_keyed(uint32_t s, uint32_t d, uint32_t mask) {
    uint32_t mixed = ((s & mask) >> 1) + ((d & mask) >> 1);
    return static_cast<uint16_t>(s != 0 ? mixed : d);
}

inline uint32_t saturate(uint32_t sum, uint32_t limit) { return sum < limit ? sum : limit; }

// Each channel is added in place and capped at its own mask, so a carry never spills into its
// neighbour: blue 20 + 15 = 35 becomes 31. The 32-bit sums leave room for red's carry, as 0xF800 +
// 0xF800 = 0x1F000.
inline uint16_t add_565(uint32_t s, uint32_t d) {
    return static_cast<uint16_t>(saturate((s & 0xF800) + (d & 0xF800), 0xF800) |
                                 saturate((s & 0x07E0) + (d & 0x07E0), 0x07E0) |
                                 saturate((s & 0x001F) + (d & 0x001F), 0x001F));
}

// The same sum for 5-5-5; bit 15 belongs to no mask and comes out clear.
inline uint16_t add_555(uint32_t s, uint32_t d) {
    return static_cast<uint16_t>(saturate((s & 0x7C00) + (d & 0x7C00), 0x7C00) |
                                 saturate((s & 0x03E0) + (d & 0x03E0), 0x03E0) |
                                 saturate((s & 0x001F) + (d & 0x001F), 0x001F));
}

// Takes `mask` bits from the source and the rest from the destination.
inline void blit_channel(const Image& image, int32_t x, int32_t y, int32_t pitch, uint16_t* destination, uint16_t mask,
                         uint16_t keep) {
    // No transparent colour here: a black source pixel sets the chosen channel to zero.
    blit_with(image, x, y, pitch, destination,
              [mask, keep](uint16_t s, uint16_t d) { return static_cast<uint16_t>((s & mask) | (d & keep)); });
}

// Packs each decoded row straight into the block while it is still in the
// cache; rows the decoder cannot deliver stay black.
template <void (*convert_row)(const uint8_t*, uint16_t*, size_t)>
void fill_from_jpeg(Image& image, const char* path, int32_t offset) {
    // Emptied first, so that each early return below leaves an empty Image and not the previous
    // picture.
    image.release();
    uint32_t w = 0, h = 0;
    read_jpeg_size(path, offset, &w, &h);
    // The limit is 16777216 pixels, so 4096 x 4096 still passes. The product is taken in 64 bits
    // because two 32-bit sizes can overflow 32. Passing also means that both sizes fit the signed
    // casts below.
    if (w == 0 || h == 0 || uint64_t{w} * h > MAX_PICTURE_PIXELS) return;
    image.allocate(static_cast<int32_t>(w), static_cast<int32_t>(h));
    if (image.empty()) return;
    struct Target {
        uint16_t* pixels;
        uint32_t width, height, rows_done;
    } target{image.pixels(), w, h, 0};
    // Captures nothing, so that it can serve as a plain callback; its state travels through
    // `context`.
    auto pack_row = [](void* context, uint32_t y, const uint8_t* rgb, uint32_t width) {
        auto* t = static_cast<Target*>(context);
        // Refuses a row that would not fit the block, which was sized from the earlier header
        // read.
        if (width != t->width || y >= t->height) return false;
        convert_row(rgb, t->pixels + static_cast<size_t>(y) * width, width);
        // Assumes rows arrive from the top down, since the black fill starts right after the last
        // row packed.
        t->rows_done = y + 1;
        return true;
    };
    decode_jpeg_rows(path, offset, pack_row, &target);
    const size_t done = static_cast<size_t>(target.rows_done) * w;
    // allocate leaves pixels undefined, so the undelivered tail must be cleared. If 320 x 240
    // stops after 100 rows, done is 32000 and the other 44800 pixels are zeroed; a complete
    // picture clears nothing.
    std::memset(image.pixels() + done, 0, (static_cast<size_t>(w) * h - done) * 2);
}

// The reduced (6-bit) palette packed into 5-6-5: red and blue lose one more
// bit, green keeps all six.
inline uint16_t pack_reduced_565(uint8_t r6, uint8_t g6, uint8_t b6) {
    // Inputs must be at most 63, or they would run into the next channel. (40, 20, 10) becomes 20
    // << 11 | 20 << 5 | 5 = 0xA285.
    return static_cast<uint16_t>((r6 >> 1) << 11 | g6 << 5 | (b6 >> 1));
}
// Here green loses a bit too: (40, 20, 10) becomes 20 << 10 | 10 << 5 | 5 = 0x5145.
inline uint16_t pack_reduced_555(uint8_t r6, uint8_t g6, uint8_t b6) {
    return static_cast<uint16_t>((r6 >> 1) << 10 | (g6 >> 1) << 5 | (b6 >> 1));
}

template <uint16_t (*pack)(uint8_t, uint8_t, uint8_t)>
void fill_from_pcx(Image& image, const char* path, int32_t offset, int32_t size, int32_t width, int32_t height) {
    image.release();
    // The tests for values below 1 come first, as a negative size would turn into a huge unsigned
    // one.
    if (width < 1 || height < 1 || uint64_t(width) * uint64_t(height) > MAX_PICTURE_PIXELS) return;
    uint8_t palette[4864];
    if (!read_pcx_palette(path, offset, size, palette)) return;
    // Must run before the packing loop, since `pack` expects six-bit components.
    reduce_palette(palette);
    image.allocate(width, height);
    if (image.empty()) return;
    const size_t count = static_cast<size_t>(width) * height;
    // The vector starts zeroed, so a pixel the decoder does not write takes palette colour 0.
    std::vector<uint8_t> indices(count + SLACK_BYTES);
    decode_pcx_entry(path, width, height, offset, size, indices.data(), indices.size());
    uint16_t* out = image.pixels();
    for (size_t k = 0; k < count; ++k) {
        // Three bytes per colour: index 255 reads bytes 765 to 767.
        const uint8_t* c = palette + 3 * indices[k];
        out[k] = pack(c[0], c[1], c[2]);
    }
}

}  // namespace

void Image::release() {
    std::free(block_);
    // Needed for empty() to report the truth and for a second release, such as the destructor's,
    // to free nothing.
    block_ = nullptr;
}

int32_t Image::width() const {
    if (block_ == nullptr) return 0;
    int32_t w;
    std::memcpy(&w, block_, 4);
    return w;
}

int32_t Image::height() const {
    if (block_ == nullptr) return 0;
    int32_t h;
    std::memcpy(&h, block_ + 4, 4);
    return h;
}

// The pointer goes stale once the Image is released, reallocated or loaded again.
uint16_t* Image::pixels() { return block_ == nullptr ? nullptr : reinterpret_cast<uint16_t*>(block_ + HEADER_BYTES); }

const uint16_t* Image::pixels() const {
    return block_ == nullptr ? nullptr : reinterpret_cast<const uint16_t*>(block_ + HEADER_BYTES);
}

void Image::allocate(int32_t width, int32_t height) {
    release();
    // A size below 1 or a failed malloc leaves the Image empty, so callers test empty() before
    // they write pixels.
    if (width < 1 || height < 1) return;
    // For 320 x 240 this is 8 + 153600 + 4096 = 157704 bytes.
    size_t bytes = HEADER_BYTES + static_cast<size_t>(width) * static_cast<size_t>(height) * 2 + SLACK_BYTES;
    block_ = static_cast<uint8_t*>(std::malloc(bytes));
    if (block_ == nullptr) return;
    std::memcpy(block_, &width, 4);
    std::memcpy(block_ + 4, &height, 4);
}

void Image::cut_from_sheet(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sheet_pitch, const uint16_t* sheet) {
    // The + 1 counts both corners: 0 to 1 is two pixels. Reversed corners give a size below 1 and
    // so an empty Image.
    allocate(x2 - x1 + 1, y2 - y1 + 1);
    if (empty()) return;
    const int32_t w = width();
    const int32_t h = height();
    const auto* from = reinterpret_cast<const uint8_t*>(sheet) + static_cast<ptrdiff_t>(y1) * sheet_pitch +
                       static_cast<ptrdiff_t>(x1) * 2;
    uint16_t* to = pixels();
    // Copied row by row, because the sheet's rows are normally wider than the piece; `from` steps
    // in bytes, `to` in pixels.
    for (int32_t j = 0; j < h; ++j, from += sheet_pitch, to += w) std::memcpy(to, from, static_cast<size_t>(w) * 2);
}

void Image::load_jpeg_565(const char* path, int32_t offset) { fill_from_jpeg<pack_rgb_row_565>(*this, path, offset); }
void Image::load_jpeg_555(const char* path, int32_t offset) { fill_from_jpeg<pack_rgb_row_555>(*this, path, offset); }

void Image::load_pcx_565(const char* path, int32_t offset, int32_t size, int32_t width, int32_t height) {
    fill_from_pcx<pack_reduced_565>(*this, path, offset, size, width, height);
}
void Image::load_pcx_555(const char* path, int32_t offset, int32_t size, int32_t width, int32_t height) {
    fill_from_pcx<pack_reduced_555>(*this, path, offset, size, width, height);
}

void Image::blit(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const {
    blit_with(*this, x, y, pitch, destination, [](uint16_t s, uint16_t) { return s; });
}

void Image::blit_keyed(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const {
    // Pixel value 0 is the transparent key, so pure black in a picture is not drawn.
    blit_with(*this, x, y, pitch, destination, [](uint16_t s, uint16_t d) { return s != 0 ? s : d; });
}

void Image::blit_half_keyed_565(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const {
    // 0xF7DE is 0xFFFF without 0x0821, the lowest bits of red, green and blue.
    blit_with(*this, x, y, pitch, destination, [](uint16_t s, uint16_t d) { return half_keyed(s, d, 0xF7DE); });
}

void Image::blit_half_keyed_555(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const {
    // 0x7BDE leaves out 0x0421, the lowest bits in 5-5-5, and the unused bit 15.
    blit_with(*this, x, y, pitch, destination, [](uint16_t s, uint16_t d) { return half_keyed(s, d, 0x7BDE); });
}

void Image::blit_add_565(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const {
    blit_with(*this, x, y, pitch, destination, add_565);
}

void Image::blit_add_555(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const {
    blit_with(*this, x, y, pitch, destination, add_555);
}

void Image::blit_red_565(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const {
    // In these calls the second constant is the 16-bit complement of the first, so the other two
    // channels survive unchanged.
    blit_channel(*this, x, y, pitch, destination, 0xF800, 0x07FF);
}
void Image::blit_green_565(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const {
    blit_channel(*this, x, y, pitch, destination, 0x07E0, 0xF81F);
}
void Image::blit_blue_565(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const {
    blit_channel(*this, x, y, pitch, destination, 0x001F, 0xFFE0);
}
void Image::blit_red_555(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const {
    // 0x83FF also keeps the destination's bit 15, which lies outside the 5-5-5 channels.
    blit_channel(*this, x, y, pitch, destination, 0x7C00, 0x83FF);
}
void Image::blit_green_555(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const {
    blit_channel(*this, x, y, pitch, destination, 0x03E0, 0xFC1F);
}
void Image::blit_blue_555(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const {
    blit_channel(*this, x, y, pitch, destination, 0x001F, 0xFFE0);
}

namespace {

// The member for the layout in force.
template <typename Member>
Member for_layout(Member m565, Member m555) {
    // Any value other than PIXEL_FORMAT_565 selects the 5-5-5 member. Both members must have the
    // same signature, or Member cannot be deduced.
    return pixel_format == PIXEL_FORMAT_565 ? m565 : m555;
}

}  // namespace

void Image::load_jpeg(const char* path, int32_t offset) {
    (this->*for_layout(&Image::load_jpeg_565, &Image::load_jpeg_555))(path, offset);
}

void Image::load_pcx(const char* path, int32_t offset, int32_t size, int32_t width, int32_t height) {
    (this->*for_layout(&Image::load_pcx_565, &Image::load_pcx_555))(path, offset, size, width, height);
}

void Image::blit_half_keyed(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const {
    (this->*for_layout(&Image::blit_half_keyed_565, &Image::blit_half_keyed_555))(x, y, pitch, destination);
}

void Image::blit_add(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const {
    (this->*for_layout(&Image::blit_add_565, &Image::blit_add_555))(x, y, pitch, destination);
}

void Image::blit_red(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const {
    (this->*for_layout(&Image::blit_red_565, &Image::blit_red_555))(x, y, pitch, destination);
}

void Image::blit_green(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const {
    (this->*for_layout(&Image::blit_green_565, &Image::blit_green_555))(x, y, pitch, destination);
}

void Image::blit_blue(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const {
    (this->*for_layout(&Image::blit_blue_565, &Image::blit_blue_555))(x, y, pitch, destination);
}
