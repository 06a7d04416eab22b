// Image: a one-pointer handle that is empty or owns one block holding the
// width and height (32-bit signed each) followed by width x height 16-bit
// pixels in the layout that was in force when it was filled. Blitters draw
// the whole picture at destination + y x pitch + 2 x x and never clip.
#pragma once
#include <cstdint>

class Image {
public:
    Image() = default;
    ~Image() { release(); }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    void release();
    bool empty() const { return block_ == nullptr; }
    int32_t width() const;
    int32_t height() const;
    uint16_t* pixels();
    const uint16_t* pixels() const;

    // Gives the Image a fresh block of width x height pixels (contents
    // undefined), releasing any block it held.
    void allocate(int32_t width, int32_t height);

    // Inclusive corners; the sheet's rows are sheet_pitch bytes apart.
    void cut_from_sheet(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sheet_pitch, const uint16_t* sheet);

    // Load the JPEG entry at `offset` of the archive at `path`. A picture whose
    // size cannot be read leaves the Image empty.
    void load_jpeg_565(const char* path, int32_t offset);
    void load_jpeg_555(const char* path, int32_t offset);
    // Load the PCX entry of `size` bytes at `offset`, declared width x height.
    void load_pcx_565(const char* path, int32_t offset, int32_t size, int32_t width, int32_t height);
    void load_pcx_555(const char* path, int32_t offset, int32_t size, int32_t width, int32_t height);

    void blit(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const;
    void blit_keyed(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const;
    void blit_half_keyed_565(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const;
    void blit_half_keyed_555(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const;
    void blit_add_565(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const;
    void blit_add_555(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const;
    void blit_red_565(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const;
    void blit_green_565(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const;
    void blit_blue_565(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const;
    void blit_red_555(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const;
    void blit_green_555(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const;
    void blit_blue_555(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const;

    // The forms for the layout in force (pixel_format).
    void load_jpeg(const char* path, int32_t offset);
    void load_pcx(const char* path, int32_t offset, int32_t size, int32_t width, int32_t height);
    void blit_half_keyed(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const;
    void blit_add(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const;
    void blit_red(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const;
    void blit_green(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const;
    void blit_blue(int32_t x, int32_t y, int32_t pitch, uint16_t* destination) const;

private:
    uint8_t* block_ = nullptr;
};
