/*
 * Packs, mixes and fades 16-bit pixels, working on whole regions, boxes, rows and lines of
 * caller-supplied memory. Functions without a layout suffix look at pixel_format on each call and
 * take the 5-5-5 path for any value but PIXEL_FORMAT_565, so it has to be settled before they run.
 * The sums know nothing of channels: both layers must first be halved in the same layout, or a
 * channel carries into its neighbour. Where there are vector loops, a plain loop finishes the
 * remainder with the same arithmetic.
 */
#include "viewer/graphics/pixels.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

int32_t pixel_format = PIXEL_FORMAT_565;
// The operations below take their buffer and pitch as arguments and read neither of these two
// variables.
uint16_t* frame_buffer = nullptr;
int32_t frame_pitch = FRAME_PITCH;

namespace {

inline uint32_t load32(const uint8_t* p) {
    uint32_t w;
    // memcpy allows any alignment and avoids reading bytes through a pointer of another type.
    std::memcpy(&w, p, 4);
    return w;
}
inline void store32(uint8_t* p, uint32_t w) { std::memcpy(p, &w, 4); }

// w = (w >> 1) & mask on every 32-bit word of `bytes` bytes (a multiple of 4).
void halve_words(size_t bytes, uint8_t* buffer, uint32_t mask) {
    // Shared by both loops: the word loop carries on where the vector loop stopped, or does
    // everything without SSE2.
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i m = _mm_set1_epi32(static_cast<int>(mask));
    for (; i + 64 <= bytes; i += 64) {
        auto* p = reinterpret_cast<__m128i*>(buffer + i);
        __m128i a = _mm_loadu_si128(p), b = _mm_loadu_si128(p + 1);
        __m128i c = _mm_loadu_si128(p + 2), d = _mm_loadu_si128(p + 3);
        // The shift moves the upper pixel's lowest bit into bit 15 of the lower pixel; the mask
        // clears that bit along with those crossing between channels.
        _mm_storeu_si128(p, _mm_and_si128(_mm_srli_epi32(a, 1), m));
        _mm_storeu_si128(p + 1, _mm_and_si128(_mm_srli_epi32(b, 1), m));
        _mm_storeu_si128(p + 2, _mm_and_si128(_mm_srli_epi32(c, 1), m));
        _mm_storeu_si128(p + 3, _mm_and_si128(_mm_srli_epi32(d, 1), m));
    }
#endif
    for (; i + 4 <= bytes; i += 4) store32(buffer + i, (load32(buffer + i) >> 1) & mask);
}

// destination word = a word + b word (wrapping), over `bytes` bytes (a
// multiple of 4). The lanes are independent, so adding 4, 8 or 16 bytes at a
// time gives the same words.
void add_words(size_t bytes, const uint8_t* a, const uint8_t* b, uint8_t* destination) {
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 32 <= bytes; i += 32) {
        auto* pa = reinterpret_cast<const __m128i*>(a + i);
        auto* pb = reinterpret_cast<const __m128i*>(b + i);
        auto* pd = reinterpret_cast<__m128i*>(destination + i);
        // Both sums are loaded before either store, so the destination may be exactly one of the
        // sources.
        __m128i s0 = _mm_add_epi32(_mm_loadu_si128(pa), _mm_loadu_si128(pb));
        __m128i s1 = _mm_add_epi32(_mm_loadu_si128(pa + 1), _mm_loadu_si128(pb + 1));
        _mm_storeu_si128(pd, s0);
        _mm_storeu_si128(pd + 1, s1);
    }
#endif
    for (; i + 4 <= bytes; i += 4) store32(destination + i, load32(a + i) + load32(b + i));
}

using Pack = uint16_t (*)(uint8_t, uint8_t, uint8_t);

// Row conversion with red at byte R and blue at byte B of each pixel. The
// stride-3 byte loads only pay off as 32-byte vectors, so processors with
// AVX2 get a vectorised copy and the rest the plain loop.
template <Pack pack, int R, int B>
void pack_row_plain(const uint8_t* __restrict in, uint16_t* __restrict out, size_t count) {
    // Green is the middle byte in both orders, so only R and B are parameters. __restrict promises
    // that the rows do not overlap, which lets the compiler vectorise.
    for (size_t x = 0; x < count; ++x) out[x] = pack(in[3 * x + R], in[3 * x + 1], in[3 * x + B]);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QRX_PACK_AVX2 1
#if defined(__clang__)
#define QRX_AVX2_VECTORISED __attribute__((target("avx2")))
#else
// GCC gets its vectoriser cost model set for this one function; Clang has no `optimize` attribute,
// hence the separate definition.
#define QRX_AVX2_VECTORISED __attribute__((target("avx2"), optimize("vect-cost-model=dynamic")))
#endif
// May contain AVX2 instructions, so it must be reached only through the processor test in
// pack_row; elsewhere it could stop the program with an illegal instruction.
template <Pack pack, int R, int B>
QRX_AVX2_VECTORISED void pack_row_avx2(const uint8_t* __restrict in, uint16_t* __restrict out, size_t count) {
    for (size_t x = 0; x < count; ++x) out[x] = pack(in[3 * x + R], in[3 * x + 1], in[3 * x + B]);
}
#endif

template <Pack pack, int R, int B>
void pack_row(const uint8_t* in, uint16_t* out, size_t count) {
#if QRX_PACK_AVX2
    // Tested on the first call and then remembered, separately for each combination of template
    // arguments.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) {
        pack_row_avx2<pack, R, B>(in, out, count);
        return;
    }
#endif
    pack_row_plain<pack, R, B>(in, out, count);
}

inline size_t region_bytes(uint32_t rows, uint32_t row_bytes) {
    // The product is taken modulo 2^32 before it is widened: 480 rows of 1280 bytes give 614,400,
    // while 65,536 x 65,536 gives 0.
    return static_cast<size_t>(static_cast<uint32_t>(rows * row_bytes));
}

inline const uint8_t* window_row(const void* source, uint32_t row, int32_t x, uint32_t source_pitch) {
    // x counts pixels of two bytes and keeps its sign: row 2, x 10 and a pitch of 1280 give byte
    // 2580.
    return static_cast<const uint8_t*>(source) + static_cast<size_t>(row) * source_pitch +
           static_cast<ptrdiff_t>(x) * 2;
}

void add_window(uint32_t rows, int32_t x, size_t bytes, uint32_t row_bytes, uint32_t source_pitch, const void* source,
                const void* backdrop, void* destination) {
    const auto* back = static_cast<const uint8_t*>(backdrop);
    auto* out = static_cast<uint8_t*>(destination);
    for (uint32_t r = 0; r < rows; ++r) {
        size_t step = static_cast<size_t>(r) * row_bytes;
        // `bytes` is how much of a row is summed and row_bytes how far the next one lies, so any
        // bytes left over at a row's end keep their old contents.
        add_words(bytes, window_row(source, r, x, source_pitch), back + step, out + step);
    }
}

// Scales a channel value by level l of 32: c x (31 - l) x 3.2 / 100, down.
inline uint32_t fade(uint32_t c, uint32_t level) { return c * (31 - level) * 4 / 125; }

}  // namespace

// The two numbers are the byte positions of red and blue within a pixel; the bgr versions swap
// them.
void pack_rgb_row_565(const uint8_t* rgb, uint16_t* out, size_t count) { pack_row<pack_rgb565, 0, 2>(rgb, out, count); }
void pack_rgb_row_555(const uint8_t* rgb, uint16_t* out, size_t count) { pack_row<pack_rgb555, 0, 2>(rgb, out, count); }
void pack_bgr_row_565(const uint8_t* bgr, uint16_t* out, size_t count) { pack_row<pack_rgb565, 2, 0>(bgr, out, count); }
void pack_bgr_row_555(const uint8_t* bgr, uint16_t* out, size_t count) { pack_row<pack_rgb555, 2, 0>(bgr, out, count); }

void pack_bgr_row(const uint8_t* bgr, uint16_t* out, size_t count) {
    if (pixel_format == PIXEL_FORMAT_565)
        pack_bgr_row_565(bgr, out, count);
    else
        pack_bgr_row_555(bgr, out, count);
}

namespace {

// Four pixels at a time in one 64-bit word: the mask also clears the bit
// that the shift brings down from the next pixel, so nothing carries.
template <uint16_t (*half)(uint16_t), uint16_t mask>
void half_mix_box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour, int32_t pitch, uint16_t* buffer) {
    // The colour's half is the same for the whole box, so it is worked out once.
    const uint16_t c = half(colour);
    constexpr uint64_t lanes = 0x0001000100010001ull;
    // Multiplying by `lanes` repeats the value in all four 16-bit lanes; it fits 16 bits, so no
    // lane spills into another.
    const uint64_t c4 = lanes * c;
    for (int32_t y = y1; y < y2; ++y) {
        // The pitch is in bytes, so the row is found through a byte pointer before columns are
        // counted in pixels.
        auto* row = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(buffer) + static_cast<ptrdiff_t>(y) * pitch);
        int32_t x = x1;
        for (; x + 4 <= x2; x += 4) {
            uint64_t d;
            std::memcpy(&d, row + x, 8);
            // Two halves cannot overflow a lane: white on white in 5-6-5 is 0x7BEF + 0x7BEF =
            // 0xF7DE, a little below 0xFFFF because each half drops its lowest bit.
            d = ((d >> 1) & (lanes * mask)) + c4;
            std::memcpy(row + x, &d, 8);
        }
        // The last one to three pixels, or all of a box narrower than four.
        for (; x < x2; ++x) row[x] = static_cast<uint16_t>(half(row[x]) + c);
    }
}

}  // namespace

void half_mix_box_565(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour, int32_t pitch,
                      uint16_t* buffer) {
    // The mask must equal the one inside half_pixel_565: the four-pixel loop uses this one and the
    // remainder uses the function, so a difference would show at the box's right edge.
    half_mix_box<half_pixel_565, 0x7BEF>(x1, y1, x2, y2, colour, pitch, buffer);
}

void half_mix_box_555(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour, int32_t pitch,
                      uint16_t* buffer) {
    half_mix_box<half_pixel_555, 0x3DEF>(x1, y1, x2, y2, colour, pitch, buffer);
}

void half_mix_box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour, int32_t pitch, uint16_t* buffer) {
    if (pixel_format == PIXEL_FORMAT_565)
        half_mix_box_565(x1, y1, x2, y2, colour, pitch, buffer);
    else
        half_mix_box_555(x1, y1, x2, y2, colour, pitch, buffer);
}

void halve_buffer_565(uint32_t rows, uint32_t row_bytes, void* buffer) {
    // The 16-bit mask stands twice in the word, once for each of its two pixels.
    halve_words(region_bytes(rows, row_bytes), static_cast<uint8_t*>(buffer), 0x7BEF7BEFu);
}

void halve_buffer_555(uint32_t rows, uint32_t row_bytes, void* buffer) {
    halve_words(region_bytes(rows, row_bytes), static_cast<uint8_t*>(buffer), 0x3DEF3DEFu);
}

void halve_buffer(uint32_t rows, uint32_t row_bytes, void* buffer) {
    if (pixel_format == PIXEL_FORMAT_565)
        halve_buffer_565(rows, row_bytes, buffer);
    else
        halve_buffer_555(rows, row_bytes, buffer);
}

void clear_buffer(uint32_t rows, uint32_t row_bytes, void* buffer) {
    // Rounds the whole region, not each row, down to full words; up to three bytes at its very end
    // stay as they were.
    std::memset(buffer, 0, region_bytes(rows, row_bytes) & ~size_t{3});
}

void copy_buffer(uint32_t rows, uint32_t row_bytes, const void* source, void* destination) {
    // The two regions must not overlap, as memcpy requires.
    std::memcpy(destination, source, region_bytes(rows, row_bytes) & ~size_t{3});
}

void add_buffers(uint32_t rows, uint32_t row_bytes, const void* a, const void* b, void* destination) {
    add_words(region_bytes(rows, row_bytes) & ~size_t{3}, static_cast<const uint8_t*>(a),
              static_cast<const uint8_t*>(b), static_cast<uint8_t*>(destination));
}

void add_buffers_mmx(uint32_t rows, uint32_t row_bytes, const void* a, const void* b, void* destination) {
    // Differs from add_buffers only in rounding down to 8 bytes: of a 1284-byte region the last 4
    // are not written.
    add_words(region_bytes(rows, row_bytes) & ~size_t{7}, static_cast<const uint8_t*>(a),
              static_cast<const uint8_t*>(b), static_cast<uint8_t*>(destination));
}

void copy_page_window(uint32_t rows, int32_t x, uint32_t row_bytes, uint32_t source_pitch, const void* source,
                      void* destination) {
    auto* out = static_cast<uint8_t*>(destination);
    size_t bytes = row_bytes & ~3u;
    // An odd row_bytes must not take this path, since the block copy would also write the end
    // bytes that the row loop leaves alone.
    if (source_pitch == row_bytes && bytes == row_bytes) {  // the rows lie back to back: one block
        std::memcpy(out, window_row(source, 0, x, source_pitch), static_cast<size_t>(rows) * row_bytes);
        return;
    }
    for (uint32_t r = 0; r < rows; ++r) {
        std::memcpy(out + static_cast<size_t>(r) * row_bytes, window_row(source, r, x, source_pitch), bytes);
    }
}

void add_page_window(uint32_t rows, int32_t x, uint32_t row_bytes, uint32_t source_pitch, const void* source,
                     const void* backdrop, void* destination) {
    // Rounds each row down, whereas add_buffers rounds only the region's total.
    add_window(rows, x, row_bytes & ~3u, row_bytes, source_pitch, source, backdrop, destination);
}

void add_page_window_mmx(uint32_t rows, int32_t x, uint32_t row_bytes, uint32_t source_pitch, const void* source,
                         const void* backdrop, void* destination) {
    add_window(rows, x, row_bytes & ~7u, row_bytes, source_pitch, source, backdrop, destination);
}

void fill_hline(int32_t y, int32_t x1, int32_t x2, int32_t r, int32_t g, int32_t b, int32_t pitch, void* buffer) {
    // Only the low 8 bits of each channel count, so 256 acts as 0; 255, 0, 0 packs to 0xF800.
    uint16_t colour = pack_rgb565(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
    auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(buffer) + static_cast<ptrdiff_t>(y) * pitch);
    // x2 itself is drawn, unlike the exclusive right edge of half_mix_box; x2 below x1 draws
    // nothing.
    for (int32_t x = x1; x <= x2; ++x) row[x] = colour;
}

void fill_vline(int32_t x, int32_t y1, int32_t y2, int32_t r, int32_t g, int32_t b, int32_t pitch, void* buffer) {
    uint16_t colour = pack_rgb565(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
    // A byte pointer, so that each step down is simply the pitch in bytes.
    auto* at = static_cast<uint8_t*>(buffer) + static_cast<ptrdiff_t>(y1) * pitch + static_cast<ptrdiff_t>(x) * 2;
    for (int32_t y = y1; y <= y2; ++y, at += pitch) std::memcpy(at, &colour, 2);
}

void build_fade_table_565(uint16_t* table) {
    for (uint32_t level = 0; level < FADE_LEVELS; ++level) {
        // The faded form of pixel p is table[level * 65536 + p]; the caller's table must have room
        // for FADE_TABLE_BYTES.
        uint16_t* entries = table + level * FADE_ENTRIES;
        for (uint32_t r = 0; r < 32; ++r) {
            for (uint32_t g = 0; g < 64; ++g) {
                for (uint32_t b = 0; b < 32; ++b) {
                    // White at level 0 has red and blue 31 x 31 x 4 / 125 = 30 and green 63 x 31 x
                    // 4 / 125 = 62, so entry 0xFFFF holds 0xF7DE.
                    entries[r << 11 | g << 5 | b] =
                        static_cast<uint16_t>(fade(r, level) << 11 | fade(g, level) << 5 | fade(b, level));
                }
            }
        }
    }
}

// Green runs over the six-bit range j = 0 to 63 and lands in the five-bit
// field j >> 1, so each 5-5-5 green g is written for j = 2g and again for
// j = 2g + 1; the second write stays.
void build_fade_table_555(uint16_t* table) {
    for (uint32_t level = 0; level < FADE_LEVELS; ++level) {
        // A level keeps its 65,536-entry stride, but 5-5-5 indices end at 0x7FFF; the upper half
        // of each level is not written and keeps what the memory held.
        uint16_t* entries = table + level * FADE_ENTRIES;
        for (uint32_t r = 0; r < 32; ++r) {
            for (uint32_t j = 0; j < 64; ++j) {
                for (uint32_t b = 0; b < 32; ++b) {
                    // Green is faded at six bits and then halved, so it can differ from red and
                    // blue: at level 0 full green gives 62 >> 1 = 31, full red 30.
                    entries[r << 10 | (j >> 1) << 5 | b] =
                        static_cast<uint16_t>(fade(r, level) << 10 | (fade(j, level) >> 1) << 5 | fade(b, level));
                }
            }
        }
    }
}

// The entries are tied to the layout they were built for, so a change of pixel_format calls for
// building the table again.
void build_fade_table(uint16_t* table) {
    if (pixel_format == PIXEL_FORMAT_565)
        build_fade_table_565(table);
    else
        build_fade_table_555(table);
}
