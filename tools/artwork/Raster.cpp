/*
 * Implements the art::Image raster declared in the header: pixels sit row-major in m_pixels as
 * 0xAARRGGBB words. Every shape routine picks a bounding box of pixels and counts how many of 16
 * sub-samples (a 4x4 grid) fall inside the shape. It passes that count over 16 as coverage to
 * Blend, which clips to the image and composites by alpha. FillRect, Text and the frame helpers
 * pass full coverage instead. The two writers read the finished pixels back through At and
 * serialise them with the little-endian, big-endian, CRC and file helpers.
 */
#include "Raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>

namespace art {

namespace {

// Extracts one 8-bit channel: shift 0 is blue, 8 green, 16 red and 24 alpha.
int Channel(Color c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// 5x7 glyphs, one byte per row, bit 4 leftmost.
struct Glyph {
    char c;
    std::array<std::uint8_t, 7> rows;
};

// Holds A to Z, 0 to 9, '-', '.', '/', ':' and space; any other character, lowercase included, has
// no glyph and Text leaves a blank advance for it.
const Glyph kFont[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}}, {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {' ', {0, 0, 0, 0, 0, 0, 0}},
};

const Glyph* FindGlyph(char c) {
    for (const Glyph& g : kFont)
        if (g.c == c)
            return &g;
    return nullptr;
}

// Table-driven CRC-32 as PNG chunks need; the 256-entry table is built once, on the first call, by
// the static initialiser lambda.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0) {
    static std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // The value is inverted on entry and exit, so the default 0 starts a fresh checksum.
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Most significant byte first, as PNG lengths, sizes and checksums are stored.
void Put32BE(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> s));
}

// Least significant byte first, for BMP header fields and deflate block lengths; `bytes` selects
// 2- or 4-byte fields.
void PutLE(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Writes one PNG chunk: the length counts only `data`, while the CRC covers the four type bytes
// plus `data`, hence the separate `body` buffer.
void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    Put32BE(out, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    Put32BE(out, Crc32(body.data(), body.size()));
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream state after the write, so a failed open or a short write both yield false.
    return static_cast<bool>(out);
}

} // namespace

// Example: channel 0 in `a`, 255 in `b`, t 0.5 gives 127.5, which rounds to 128; t outside 0..1 is
// clamped first, so the result stays within each channel's range.
Color Mix(Color a, Color b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    Color out = 0;
    for (int shift = 0; shift <= 24; shift += 8) {
        const double v = Channel(a, shift) + (Channel(b, shift) - Channel(a, shift)) * t;
        out |= static_cast<Color>(std::lround(v)) << shift;
    }
    return out;
}

Image::Image(int width, int height, Color fill)
    : m_width(width), m_height(height), m_pixels(static_cast<std::size_t>(width) * height, fill) {}

void Image::Set(int x, int y, Color c) {
    if (x >= 0 && y >= 0 && x < m_width && y < m_height)
        m_pixels[static_cast<std::size_t>(y) * m_width + x] = c;
}

// Source-over compositing with the source alpha scaled by coverage (capped at 1). The colour
// channels are weighted by their alpha and divided by the result alpha. Example: 50% source over
// an opaque pixel gives oa = 0.5 + 1 * 0.5 = 1, so the result stays opaque. Over a fully
// transparent pixel (da 0) the source colour is kept with alpha a.
void Image::Blend(int x, int y, Color c, double coverage) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || coverage <= 0)
        return;
    Color& dst = m_pixels[static_cast<std::size_t>(y) * m_width + x];
    const double a = Channel(c, 24) / 255.0 * std::min(coverage, 1.0);
    const double da = Channel(dst, 24) / 255.0;
    const double oa = a + da * (1 - a);
    // Both alphas zero: a fully transparent result, which also avoids dividing by zero below.
    if (oa <= 0) {
        dst = 0;
        return;
    }
    Color out = static_cast<Color>(std::lround(oa * 255)) << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double v = (Channel(c, shift) * a + Channel(dst, shift) * da * (1 - a)) / oa;
        out |= static_cast<Color>(std::clamp<long>(std::lround(v), 0, 255)) << shift;
    }
    dst = out;
}

void Image::FillRect(int x, int y, int w, int h, Color c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            Blend(i, j, c);
}

void Image::VerticalGradient(int x, int y, int w, int h, Color top, Color bottom) {
    for (int j = 0; j < h; ++j) {
        // Row j of h gets t = j / (h - 1), so the first row is exactly `top` and the last exactly
        // `bottom`; for h 5, row 2 gets t 0.5. A single row uses `top` to avoid dividing by zero.
        const Color c = Mix(top, bottom, h > 1 ? static_cast<double>(j) / (h - 1) : 0.0);
        for (int i = 0; i < w; ++i)
            Blend(x + i, y + j, c);
    }
}

// The side edges take h - 2 rows so the corner pixels are painted once; painting a translucent
// colour twice would show darker corners.
void Image::FrameRect(int x, int y, int w, int h, Color c) {
    FillRect(x, y, w, 1, c);
    FillRect(x, y + h - 1, w, 1, c);
    FillRect(x, y + 1, 1, h - 2, c);
    FillRect(x + w - 1, y + 1, 1, h - 2, c);
}

// Each border pixel is painted once: the light edges own the top-left corner and the dark edges
// start one pixel in, leaving the bottom-left corner to the light left edge.
void Image::Bevel(int x, int y, int w, int h, Color light, Color dark) {
    FillRect(x, y, w, 1, light);
    FillRect(x, y + 1, 1, h - 1, light);
    FillRect(x + 1, y + h - 1, w - 1, 1, dark);
    FillRect(x + w - 1, y + 1, 1, h - 2, dark);
}

// Each sub-sample inside the box is clamped onto the inner rectangle shrunk by r on every side. It
// counts as inside when its distance to that clamped point is at most r, which rounds the corners
// and leaves the straight edges full.
void Image::FillRoundRect(double x, double y, double w, double h, double r, Color c) {
    for (int j = static_cast<int>(std::floor(y)); j < static_cast<int>(std::ceil(y + h)); ++j) {
        for (int i = static_cast<int>(std::floor(x)); i < static_cast<int>(std::ceil(x + w)); ++i) {
            int inside = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    const double px = i + (sx + 0.5) / 4;
                    const double py = j + (sy + 0.5) / 4;
                    if (px < x || py < y || px > x + w || py > y + h)
                        continue;
                    const double cx = std::clamp(px, x + r, x + w - r);
                    const double cy = std::clamp(py, y + r, y + h - r);
                    if ((px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r)
                        ++inside;
                }
            }
            // Coverage is the sample count over 16, for example 8 inside gives 0.5.
            Blend(i, j, c, inside / 16.0);
        }
    }
}

// A round rect whose radius is half its side is a disc of radius r.
void Image::FillDisc(double cx, double cy, double r, Color c) {
    FillRoundRect(cx - r, cy - r, 2 * r, 2 * r, r, c);
}

// Coverage comes from the disc itself, while the colour depends on distance from a spot offset up
// and left. Example: r 12, the pixel at the centre is about 5.7 from the spot, giving t near 0.35.
// Pixels far from the spot give t above 1, which Mix clamps to `edge`.
void Image::ShadedDisc(double cx, double cy, double r, Color centre, Color edge) {
    for (int j = static_cast<int>(cy - r) - 1; j <= static_cast<int>(cy + r) + 1; ++j) {
        for (int i = static_cast<int>(cx - r) - 1; i <= static_cast<int>(cx + r) + 1; ++i) {
            int inside = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const double dx = i + (sx + 0.5) / 4 - cx;
                    const double dy = j + (sy + 0.5) / 4 - cy;
                    if (dx * dx + dy * dy <= r * r)
                        ++inside;
                }
            // Pixels with no sample inside are skipped, so nothing is blended outside the disc.
            if (!inside)
                continue;
            // Light falls from the top left: the lit spot sits a third of the radius off centre.
            const double dx = i + 0.5 - (cx - r / 3);
            const double dy = j + 0.5 - (cy - r / 3);
            const double t = std::sqrt(dx * dx + dy * dy) / (r * 1.33);
            Blend(i, j, Mix(centre, edge, t), inside / 16.0);
        }
    }
}

// A sample counts when its distance from the centre lies between r - width and r, so the band
// grows inwards from radius r.
void Image::Ring(double cx, double cy, double r, double width, Color c) {
    for (int j = static_cast<int>(cy - r) - 1; j <= static_cast<int>(cy + r) + 1; ++j) {
        for (int i = static_cast<int>(cx - r) - 1; i <= static_cast<int>(cx + r) + 1; ++i) {
            int inside = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const double dx = i + (sx + 0.5) / 4 - cx;
                    const double dy = j + (sy + 0.5) / 4 - cy;
                    const double d = std::sqrt(dx * dx + dy * dy);
                    if (d <= r && d >= r - width)
                        ++inside;
                }
            Blend(i, j, c, inside / 16.0);
        }
    }
}

// The bounding box is widened by the full width on each side, which covers the half-width band
// around the segment.
void Image::Line(Point a, Point b, double width, Color c) {
    const double minX = std::min(a.x, b.x) - width, maxX = std::max(a.x, b.x) + width;
    const double minY = std::min(a.y, b.y) - width, maxY = std::max(a.y, b.y) + width;
    const double vx = b.x - a.x, vy = b.y - a.y;
    const double len2 = vx * vx + vy * vy;
    for (int j = static_cast<int>(minY); j <= static_cast<int>(maxY); ++j) {
        for (int i = static_cast<int>(minX); i <= static_cast<int>(maxX); ++i) {
            int inside = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const double px = i + (sx + 0.5) / 4, py = j + (sy + 0.5) / 4;
                    // Projects the sample onto the segment and clamps t to 0..1, so samples past
                    // an end are measured to that end point, giving the round caps. A zero-length
                    // segment measures every sample to `a`, drawing a dot.
                    double t = len2 > 0 ? ((px - a.x) * vx + (py - a.y) * vy) / len2 : 0;
                    t = std::clamp(t, 0.0, 1.0);
                    const double dx = px - (a.x + t * vx), dy = py - (a.y + t * vy);
                    if (dx * dx + dy * dy <= width * width / 4)
                        ++inside;
                }
            Blend(i, j, c, inside / 16.0);
        }
    }
}

// Fewer than three points encloses no area, so nothing is drawn.
void Image::FillPolygon(const std::vector<Point>& points, Color c) {
    if (points.size() < 3)
        return;
    double minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (const Point& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Casts a ray to the right and toggles at each crossed edge (even-odd rule). The strict test
    // on y both skips horizontal edges and guarantees b.y != a.y before the division.
    auto contains = [&points](double px, double py) {
        bool in = false;
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Point& a = points[i];
            const Point& b = points[j];
            if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x)
                in = !in;
        }
        return in;
    };
    for (int j = static_cast<int>(minY); j <= static_cast<int>(maxY); ++j)
        for (int i = static_cast<int>(minX); i <= static_cast<int>(maxX); ++i) {
            int inside = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    if (contains(i + (sx + 0.5) / 4, j + (sy + 0.5) / 4))
                        ++inside;
            Blend(i, j, c, inside / 16.0);
        }
}

// The pen moves 6 * scale per character: 5 glyph columns plus a one-column gap. The return value
// therefore includes a trailing gap: "AB" at scale 2 returns 24, where TextWidth gives 22.
int Image::Text(int x, int y, const std::string& text, int scale, Color c) {
    int pen = x;
    for (char ch : text) {
        const Glyph* g = FindGlyph(ch);
        if (g) {
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g->rows[row] & (0x10 >> col))
                        FillRect(pen + col * scale, y + row * scale, scale, scale, c);
        }
        pen += 6 * scale;
    }
    return pen - x;
}

int Image::TextWidth(const std::string& text, int scale) {
    // Omits the last character's trailing gap, so centring uses the inked width only.
    return text.empty() ? 0 : static_cast<int>(text.size()) * 6 * scale - scale;
}

// Uses Set, so source pixels, alpha included, replace the destination unblended, and parts outside
// this image are dropped.
void Image::Paste(const Image& source, int x, int y) {
    for (int j = 0; j < source.Height(); ++j)
        for (int i = 0; i < source.Width(); ++i)
            Set(x + i, y + j, source.At(i, j));
}

bool Image::WriteBmp(const std::string& path) const {
    // Rows are padded to a multiple of 4 bytes: width 5 needs 15 bytes, rounded up to 16.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(m_width) * 3 + 3) & ~3u;
    const std::uint32_t dataBytes = rowBytes * static_cast<std::uint32_t>(m_height);
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    // File size is the 54-byte header (14-byte file header plus the 40-byte info header) plus the
    // pixel data; the offset to the data is also 54.
    PutLE(out, 54 + dataBytes, 4);
    PutLE(out, 0, 4);
    PutLE(out, 54, 4);
    PutLE(out, 40, 4);
    PutLE(out, static_cast<std::uint32_t>(m_width), 4);
    PutLE(out, static_cast<std::uint32_t>(m_height), 4);
    PutLE(out, 1, 2);
    PutLE(out, 24, 2);
    PutLE(out, 0, 4);
    PutLE(out, dataBytes, 4);
    PutLE(out, 2835, 4);
    PutLE(out, 2835, 4);
    PutLE(out, 0, 4);
    PutLE(out, 0, 4);
    // A positive height in the header means rows are stored bottom row first, each pixel as blue,
    // green, red.
    for (int y = m_height - 1; y >= 0; --y) {
        std::uint32_t written = 0;
        for (int x = 0; x < m_width; ++x) {
            const Color c = At(x, y);
            out.push_back(static_cast<std::uint8_t>(Channel(c, 0)));
            out.push_back(static_cast<std::uint8_t>(Channel(c, 8)));
            out.push_back(static_cast<std::uint8_t>(Channel(c, 16)));
            written += 3;
        }
        for (; written < rowBytes; ++written)
            out.push_back(0);
    }
    return WriteFile(path, out);
}

bool Image::WritePng(const std::string& path) const {
    std::vector<std::uint8_t> raw;
    // Each row is one filter byte (0, no filtering) followed by R, G, B, A for every pixel.
    raw.reserve(static_cast<std::size_t>(m_height) * (m_width * 4 + 1));
    for (int y = 0; y < m_height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < m_width; ++x) {
            const Color c = At(x, y);
            raw.push_back(static_cast<std::uint8_t>(Channel(c, 16)));
            raw.push_back(static_cast<std::uint8_t>(Channel(c, 8)));
            raw.push_back(static_cast<std::uint8_t>(Channel(c, 0)));
            raw.push_back(static_cast<std::uint8_t>(Channel(c, 24)));
        }
    }
    // Two zlib header bytes, then stored deflate blocks. Each block has a final-flag byte, LEN and
    // its ones' complement NLEN, then up to 65535 raw bytes. A 1000 x 720 image has 2880720 raw
    // bytes, giving 44 blocks.
    std::vector<std::uint8_t> zlib = {0x78, 0x01};
    std::size_t pos = 0;
    // The do-while emits one empty final block even when raw is empty, so the stream stays
    // complete.
    do {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        zlib.push_back(pos + n == raw.size() ? 1 : 0);
        PutLE(zlib, static_cast<std::uint32_t>(n), 2);
        PutLE(zlib, static_cast<std::uint32_t>(~n & 0xFFFF), 2);
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                    raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < raw.size());
    // Adler-32 of the uncompressed bytes, stored big-endian to close the zlib stream.
    std::uint32_t s1 = 1, s2 = 0;
    for (std::uint8_t b : raw) {
        s1 = (s1 + b) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    Put32BE(zlib, (s2 << 16) | s1);

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    Put32BE(header, static_cast<std::uint32_t>(m_width));
    Put32BE(header, static_cast<std::uint32_t>(m_height));
    // Bit depth 8, colour type 6 (RGBA), then default compression, filter and no interlacing.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", zlib);
    Chunk(out, "IEND", {});
    return WriteFile(path, out);
}

} // namespace art
