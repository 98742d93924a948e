#pragma once
// A small RGBA raster for the artwork generator: fills, gradients, anti-aliased discs and rings,
// polygons, a 5x7 block font, and writers for 24-bit BMP and 32-bit PNG files. Colours are 0xAARRGGBB;
// drawing blends by alpha, and every write stays inside the image.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace art {

using Color = std::uint32_t;

constexpr Color Rgb(int r, int g, int b, int a = 255) {
    return (static_cast<Color>(a) << 24) | (static_cast<Color>(r) << 16) | (static_cast<Color>(g) << 8) |
           static_cast<Color>(b);
}
// The colour with its alpha replaced.
constexpr Color WithAlpha(Color c, int a) { return (c & 0x00FFFFFFu) | (static_cast<Color>(a) << 24); }
// a + (b - a) * t per channel, alpha included.
Color Mix(Color a, Color b, double t);

struct Point {
    double x;
    double y;
};

class Image {
public:
    Image(int width, int height, Color fill = Rgb(0, 0, 0, 0));

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Color At(int x, int y) const { return m_pixels[static_cast<std::size_t>(y) * m_width + x]; }
    // Replaces the pixel (no blending); outside the image nothing happens.
    void Set(int x, int y, Color c);
    // Blends c over the pixel with c's alpha scaled by coverage (0..1).
    void Blend(int x, int y, Color c, double coverage = 1.0);

    void FillRect(int x, int y, int w, int h, Color c);
    // Top colour to bottom colour.
    void VerticalGradient(int x, int y, int w, int h, Color top, Color bottom);
    // A one-pixel frame inside the rectangle.
    void FrameRect(int x, int y, int w, int h, Color c);
    // Light top and left edges, dark bottom and right edges.
    void Bevel(int x, int y, int w, int h, Color light, Color dark);
    // A filled rectangle with corners rounded by radius r, anti-aliased.
    void FillRoundRect(double x, double y, double w, double h, double r, Color c);
    void FillDisc(double cx, double cy, double r, Color c);
    // A disc whose colour runs from `centre` to `edge` and is lit from the top left.
    void ShadedDisc(double cx, double cy, double r, Color centre, Color edge);
    void Ring(double cx, double cy, double r, double width, Color c);
    // A thick line with round ends.
    void Line(Point a, Point b, double width, Color c);
    // Even-odd filled polygon, sampled 4x4 per pixel.
    void FillPolygon(const std::vector<Point>& points, Color c);
    // Text in the 5x7 block font, each font pixel `scale` pixels wide; returns the text's width.
    int Text(int x, int y, const std::string& text, int scale, Color c);
    static int TextWidth(const std::string& text, int scale);
    // Copies `source` with its top-left at (x, y), replacing pixels.
    void Paste(const Image& source, int x, int y);

    // Writes a bottom-up 24-bit BMP (alpha dropped); false when the file cannot be written.
    bool WriteBmp(const std::string& path) const;
    // Writes an 8-bit RGBA PNG with stored (uncompressed) deflate blocks.
    bool WritePng(const std::string& path) const;

private:
    int m_width;
    int m_height;
    std::vector<Color> m_pixels;
};

} // namespace art
