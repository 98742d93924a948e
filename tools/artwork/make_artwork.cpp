// Draws the editor's skin into a folder: the panel backgrounds, button, pad, knob and slider faces, the
// note, play-column and step pictures the script names, the cursors with their hot spots, the splash
// picture and the icon. Every picture is drawn from code, so the build needs no image package.
//
// Usage: make_artwork OUT_DIR
//
// State cells are stacked vertically (the script's default direction); a picture of N states of
// W x H cells is W x N*H pixels. The panel backgrounds follow the layout of resources/Script/QMX/
// Script.xml: the section frames, the wells behind the editors and lists, and the slider tracks.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Raster.h"

using namespace art;

namespace {

// The palette of the skin.
const Color kBack = Rgb(30, 32, 35);
const Color kSection = Rgb(42, 45, 49);
const Color kEdgeLight = Rgb(72, 76, 82);
const Color kEdgeDark = Rgb(16, 17, 19);
const Color kWell = Rgb(12, 13, 15);
const Color kAccent = Rgb(255, 140, 26);
const Color kGridBack = Rgb(24, 26, 29); // the drum grid's content background (listBackColor)

struct Rect {
    int x, y, w, h;
};

// Main panel layout, as the script places its controls.
const int kMainWidth = 1000;
const int kMainHeight = 720;
const int kHeaderHeight = 56;
const Rect kSections[] = {{8, 64, 984, 352}, {8, 424, 984, 176}, {8, 608, 984, 104}};
// Wells: the two editors with their scroll bars.
const Rect kMainWells[] = {{15, 131, 954, 280}, {15, 461, 954, 132}};
// Slider tracks of the three zoom bars.
const Rect kTracks[] = {{470, 104, 100, 20}, {640, 104, 100, 20}, {870, 434, 100, 20}};

// Modal panels: one background for all five.
const int kDialogWidth = 360;
const int kDialogHeight = 300;
const Rect kDialogWell = {15, 37, 330, 202};

std::string g_out;
int g_failures = 0;

void Save(const Image& image, const std::string& name) {
    const std::string path = g_out + "/" + name;
    const bool png = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
    if (!(png ? image.WritePng(path) : image.WriteBmp(path))) {
        std::fprintf(stderr, "make_artwork: cannot write %s\n", path.c_str());
        ++g_failures;
    }
}

// A picture of `states` cells of w x h, stacked vertically, each drawn by `draw` at its offset.
Image Cells(int w, int h, int states, Color fill, const std::function<void(Image&, int, int)>& draw) {
    Image image(w, h * states, fill);
    for (int s = 0; s < states; ++s)
        draw(image, s * h, s);
    return image;
}

void Section(Image& image, const Rect& r) {
    image.FillRect(r.x, r.y, r.w, r.h, kSection);
    image.Bevel(r.x, r.y, r.w, r.h, kEdgeLight, kEdgeDark);
    // A thin accent strip on the left edge, as on the recorder's front panel.
    image.FillRect(r.x + 1, r.y + 6, 2, r.h - 12, WithAlpha(kAccent, 160));
}

void Well(Image& image, const Rect& r) {
    image.FillRect(r.x, r.y, r.w, r.h, kWell);
    image.Bevel(r.x, r.y, r.w, r.h, kEdgeDark, kEdgeLight);
}

void Track(Image& image, const Rect& r) {
    const int y = r.y + r.h / 2 - 2;
    image.FillRect(r.x + 4, y, r.w - 8, 4, kWell);
    image.Bevel(r.x + 4, y, r.w - 8, 4, kEdgeDark, kEdgeLight);
    for (int i = 0; i <= 4; ++i)
        image.FillRect(r.x + 5 + (r.w - 11) * i / 4, r.y + r.h - 3, 1, 3, kEdgeLight);
}

// The main panel's colour at row y where no section lies: the header gradient, then the background.
Color HeaderColor(int y) {
    if (y >= kHeaderHeight)
        return kSection;
    return Mix(Rgb(48, 51, 56), Rgb(28, 30, 33), static_cast<double>(y) / (kHeaderHeight - 1));
}

Image MainPanel() {
    Image image(kMainWidth, kMainHeight, kBack);
    for (int y = 0; y < kHeaderHeight; ++y)
        image.FillRect(0, y, kMainWidth, 1, HeaderColor(y));
    image.FillRect(0, 55, kMainWidth, 1, kAccent);
    image.Text(16, 14, "QM-530", 4, kAccent);
    for (const Rect& r : kSections)
        Section(image, r);
    for (const Rect& r : kMainWells)
        Well(image, r);
    for (const Rect& r : kTracks)
        Track(image, r);
    return image;
}

Image DialogPanel() {
    Image image(kDialogWidth, kDialogHeight, kSection);
    image.VerticalGradient(0, 0, kDialogWidth, 34, Rgb(52, 55, 60), kSection);
    image.FillRect(0, 33, kDialogWidth, 1, kAccent);
    image.Bevel(0, 0, kDialogWidth, kDialogHeight, kEdgeLight, kEdgeDark);
    Well(image, kDialogWell);
    image.FillRect(8, 246, kDialogWidth - 16, 1, kEdgeDark);
    image.FillRect(8, 247, kDialogWidth - 16, 1, kEdgeLight);
    return image;
}

// A rounded key face; `pressed` sinks it, `disabled` greys it, `led` lights a strip at its top.
void KeyFace(Image& image, int x, int y, int w, int h, bool pressed, bool disabled, Color led = 0) {
    const Color top = disabled ? Rgb(44, 46, 50) : pressed ? Rgb(40, 42, 46) : Rgb(84, 88, 95);
    const Color bottom = disabled ? Rgb(38, 40, 44) : pressed ? Rgb(60, 63, 68) : Rgb(52, 55, 60);
    image.FillRoundRect(x + 0.5, y + 0.5, w - 1, h - 1, 4, Rgb(8, 8, 9));
    Image face(w - 2, h - 2, 0);
    face.VerticalGradient(0, 0, w - 2, h - 2, top, bottom);
    for (int j = 0; j < h - 2; ++j)
        for (int i = 0; i < w - 2; ++i) {
            // Corners of the face follow the outline's rounding.
            const double cx = std::clamp(i + 0.5, 3.0, w - 5.0), cy = std::clamp(j + 0.5, 3.0, h - 5.0);
            const double d = std::hypot(i + 0.5 - cx, j + 0.5 - cy);
            image.Blend(x + 1 + i, y + 1 + j, face.At(i, j), std::clamp(3.5 - d, 0.0, 1.0));
        }
    if (!pressed && !disabled)
        image.FillRect(x + 4, y + 1, w - 8, 1, Rgb(120, 125, 132));
    if (led)
        image.FillRect(x + 6, y + 3, w - 12, 2, led);
}

// States: 0 up, 1 down, 2 disabled, then for the write button 3 disabled and down, 4 not connected.
Image KeyButton(int w, int h, int states) {
    return Cells(w, h, states, kSection, [w, h](Image& image, int y, int s) {
        const bool pressed = s == 1 || s == 3;
        const bool disabled = s >= 2;
        Color led = 0;
        if (s == 1)
            led = kAccent;
        if (s == 4)
            led = Rgb(110, 30, 24);
        KeyFace(image, 0, y, w, h, pressed, disabled, led);
    });
}

// States 0/1 play up and down, 2/3 stop up and down.
Image PlayButton() {
    const int w = 32, h = 24;
    return Cells(w, h, 4, kSection, [w, h](Image& image, int y, int s) {
        const bool pressed = s % 2 == 1;
        KeyFace(image, 0, y, w, h, pressed, false);
        const double dy = pressed ? 1 : 0;
        if (s < 2) {
            const Color c = pressed ? Rgb(120, 255, 120) : Rgb(80, 200, 90);
            image.FillPolygon({{12, y + 6 + dy}, {22, y + 12 + dy}, {12, y + 18 + dy}}, c);
        } else {
            const Color c = pressed ? Rgb(255, 120, 100) : Rgb(210, 80, 64);
            image.FillRoundRect(11, y + 7 + dy, 10, 10, 1, c);
        }
    });
}

// States 0 up, 1 struck; 2 and 3 the same without a playable tone; 4 to 7 the first four as the current pad.
// A pad with a tone is a shaded dome, one without is an empty dark socket, and the current pad wears an
// accent ring around its face.
Image DrumPad() {
    const int d = 52;
    return Cells(d, d, 8, kSection, [d](Image& image, int y, int s) {
        const double c = d / 2.0;
        const bool struck = s % 2 == 1, toneless = s % 4 >= 2, current = s >= 4;
        image.FillDisc(c, y + c, c - 0.5, Rgb(8, 8, 9));
        if (current)
            image.Ring(c, y + c, c - 1, 3, kAccent);
        const double face = current ? c - 4.5 : c - 2.5;
        if (toneless) {
            image.FillDisc(c, y + c, face, struck ? Rgb(34, 36, 40) : Rgb(18, 19, 22));
            image.Ring(c, y + c, face - 2, 1, Rgb(64, 67, 73));
            return;
        }
        Color centre = Rgb(104, 108, 116), edge = Rgb(50, 52, 57);
        if (struck) {
            centre = Rgb(255, 190, 90);
            edge = Rgb(200, 90, 10);
        }
        image.ShadedDisc(c, y + c, face, centre, edge);
        image.Ring(c, y + c, face, 1.2, struck ? Rgb(255, 210, 140) : Rgb(90, 94, 100));
    });
}

// States 0 normal, 1 pressed or dragging, 2 disabled: a pattern block with a grip.
Image DragSymbol() {
    const int w = 36, h = 28;
    return Cells(w, h, 3, kSection, [w, h](Image& image, int y, int s) {
        KeyFace(image, 0, y, w, h, s == 1, s == 2);
        const Color block = s == 2 ? Rgb(70, 72, 76) : s == 1 ? kAccent : Rgb(90, 150, 220);
        image.FillRoundRect(8, y + 7, 20, 14, 2, block);
        const Color grip = s == 2 ? Rgb(50, 52, 55) : Rgb(20, 22, 25);
        for (int i = 0; i < 3; ++i)
            image.FillRect(12 + i * 5, y + 10, 2, 8, grip);
    });
}

// The combo's arrow button: 0 up, 1 pressed.
Image ComboButton() {
    const int w = 16, h = 18;
    return Cells(w, h, 2, kWell, [w, h](Image& image, int y, int s) {
        KeyFace(image, 0, y, w, h, s == 1, false);
        const double d = s == 1 ? 1 : 0;
        image.FillPolygon({{4, y + 7 + d}, {12, y + 7 + d}, {8, y + 12 + d}}, Rgb(220, 224, 230));
    });
}

// Nine note states: 0..7 by velocity, dark to bright, 8 for notes sharing a cell. The face is uniform
// inside its rounded border, so the bitmap operator can cut it to any smaller cell by halves.
Image NoteItem() {
    const int w = 28, h = 22, states = 9;
    return Cells(w, h, states, kGridBack, [w, h](Image& image, int y, int s) {
        Color face;
        if (s == states - 1)
            face = Rgb(230, 60, 60);
        else
            face = Mix(Rgb(120, 60, 10), Rgb(255, 200, 60), s / 7.0);
        image.FillRoundRect(0.5, y + 0.5, w - 1, h - 1, 3, Mix(face, Rgb(0, 0, 0), 0.45));
        image.FillRoundRect(1.5, y + 1.5, w - 3, h - 3, 2.5, face);
        if (s == states - 1)
            image.FillRect(3, y + h / 2 - 1, w - 6, 2, Rgb(255, 230, 230));
    });
}

// The play column: a translucent band laid over the grid.
Image PlayColumn() {
    Image image(32, 64, Rgb(120, 220, 255, 70));
    return image;
}

// Arrangement step blocks: 0 normal, 1 selected, 2 current while playing.
Image StepItem() {
    const int w = 100, h = 85;
    return Cells(w, h, 3, kGridBack, [w, h](Image& image, int y, int s) {
        const Color top = s == 0 ? Rgb(70, 110, 160) : s == 1 ? Rgb(230, 130, 30) : Rgb(70, 170, 90);
        const Color bottom = Mix(top, Rgb(0, 0, 0), 0.45);
        image.FillRect(0, y, w, h, Rgb(10, 11, 12));
        image.VerticalGradient(1, y + 1, w - 2, h - 2, top, bottom);
        image.FillRect(1, y + 1, w - 2, 1, Mix(top, Rgb(255, 255, 255), 0.4));
    });
}

// A rotary knob: 32 pointer positions over the angle range 30..330 degrees, where 0 points straight
// down and angles grow clockwise on the screen. `top` is the panel row the knob's top sits on: the
// knob's corners repeat the panel's header gradient there, or the section colour below the header.
Image Knob(int top) {
    const int d = 40, states = 32;
    return Cells(d, d, states, kSection, [d, top](Image& image, int y, int s) {
        for (int j = 0; j < d; ++j)
            image.FillRect(0, y + j, d, 1, HeaderColor(top + j));
        const double c = d / 2.0;
        const double pi = std::acos(-1.0);
        // Scale ticks around the knob.
        for (int t = 0; t <= 10; ++t) {
            const double a = (30 + 300.0 * t / 10) * pi / 180;
            const Point outer{c - std::sin(a) * (c - 1), y + c + std::cos(a) * (c - 1)};
            const Point inner{c - std::sin(a) * (c - 4), y + c + std::cos(a) * (c - 4)};
            image.Line(inner, outer, 1.2, Rgb(110, 115, 122));
        }
        image.FillDisc(c, y + c, 15, Rgb(6, 6, 7));
        image.ShadedDisc(c, y + c, 14, Rgb(96, 100, 108), Rgb(36, 38, 42));
        const double a = (30 + 300.0 * s / (states - 1)) * pi / 180;
        const Point tip{c - std::sin(a) * 12, y + c + std::cos(a) * 12};
        const Point base{c - std::sin(a) * 4, y + c + std::cos(a) * 4};
        image.Line(base, tip, 2.5, kAccent);
    });
}

Image SliderKnob() {
    Image image(10, 18, kSection);
    KeyFace(image, 0, 0, 10, 18, false, false);
    image.FillRect(4, 3, 2, 12, kAccent);
    return image;
}

// Cursors: 32 x 32 with alpha; `hot` is where the pointer points.
struct CursorShape {
    int kind;
    int resource;
    const char* file;
    int hotX;
    int hotY;
    std::function<void(Image&)> draw;
};

void Outlined(Image& image, const std::vector<Point>& shape) {
    // Outline by drawing the shape dilated in black first.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            std::vector<Point> moved;
            for (const Point& p : shape)
                moved.push_back({p.x + dx, p.y + dy});
            image.FillPolygon(moved, Rgb(0, 0, 0));
        }
    image.FillPolygon(shape, Rgb(255, 255, 255));
}

void Arrow(Image& image) {
    Outlined(image, {{1, 1}, {1, 19}, {6, 14}, {10, 22}, {13, 21}, {9, 13}, {16, 13}});
}

void HorizontalArrows(Image& image) {
    Outlined(image, {{2, 16}, {9, 9}, {9, 13}, {23, 13}, {23, 9}, {30, 16}, {23, 23}, {23, 19}, {9, 19}, {9, 23}});
}

void VerticalArrows(Image& image) {
    Outlined(image, {{16, 2}, {23, 9}, {19, 9}, {19, 23}, {23, 23}, {16, 30}, {9, 23}, {13, 23}, {13, 9}, {9, 9}});
}

void Badge(Image& image, Color fill, bool plus) {
    image.FillRect(16, 18, 13, 11, Rgb(0, 0, 0));
    image.FillRect(17, 19, 11, 9, fill);
    if (plus) {
        image.FillRect(21, 20, 3, 7, Rgb(0, 0, 0));
        image.FillRect(19, 22, 7, 3, Rgb(0, 0, 0));
    }
}

std::vector<CursorShape> Cursors() {
    return {
        {1, 3079, "cursor3079.png", 16, 16,
         [](Image& i) {
             HorizontalArrows(i);
             i.FillRect(15, 4, 2, 24, Rgb(0, 0, 0));
         }},
        {2, 1037, "cursor1037.png", 1, 1, Arrow},
        {3, 3101, "cursor3101.png", 16, 16,
         [](Image& i) {
             HorizontalArrows(i);
             VerticalArrows(i);
         }},
        {4, 3102, "cursor3102.png", 16, 16, HorizontalArrows},
        {6, 3087, "cursor3087.png", 1, 1, Arrow},
        {9, 3090, "cursor3090.png", 1, 1, Arrow},
        {10, 3089, "cursor3089.png", 16, 16, VerticalArrows},
        {11, 3088, "cursor3088.png", 1, 1, Arrow},
        {12, 3091, "cursor3091.png", 1, 1, Arrow},
        {13, 3096, "cursor3096.png", 1, 1,
         [](Image& i) {
             Arrow(i);
             Badge(i, Rgb(200, 200, 200), false);
         }},
        {14, 3097, "cursor3097.png", 1, 1,
         [](Image& i) {
             Arrow(i);
             Badge(i, Rgb(120, 230, 120), true);
         }},
        {15, 3098, "cursor3098.png", 16, 16,
         [](Image& i) {
             i.Ring(16, 16, 13, 5, Rgb(0, 0, 0));
             i.Ring(16, 16, 12, 3, Rgb(230, 40, 40));
             i.Line({8, 8}, {24, 24}, 5, Rgb(0, 0, 0));
             i.Line({8.5, 8.5}, {23.5, 23.5}, 3, Rgb(230, 40, 40));
         }},
    };
}

Image Splash() {
    const int w = 480, h = 270;
    Image image(w, h, kBack);
    image.VerticalGradient(0, 0, w, h, Rgb(44, 47, 52), Rgb(16, 17, 19));
    // A drum grid in the background.
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 16; ++col) {
            const bool on = (row * 7 + col * 3) % 5 == 0 || (row == 5 && col % 4 == 0);
            image.FillRoundRect(32 + col * 26, 150 + row * 16, 20, 11, 2,
                                on ? WithAlpha(kAccent, 200) : Rgb(60, 63, 68));
        }
    const std::string logo = "QM-530";
    image.Text((w - Image::TextWidth(logo, 9)) / 2, 36, logo, 9, kAccent);
    const std::string title = "RHYTHM EDITOR";
    image.Text((w - Image::TextWidth(title, 3)) / 2, 112, title, 3, Rgb(225, 228, 232));
    image.Bevel(0, 0, w, h, kEdgeLight, kEdgeDark);
    return image;
}

Image Icon() {
    const int d = 64;
    Image image(d, d, 0);
    image.FillRoundRect(1, 1, d - 2, d - 2, 10, Rgb(36, 38, 42));
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            const bool lit = row == col || row + col == 3;
            image.FillRoundRect(8 + col * 12.5, 8 + row * 12.5, 10, 10, 2,
                                lit ? kAccent : Rgb(92, 96, 104));
        }
    return image;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_artwork OUT_DIR\n");
        return 2;
    }
    g_out = argv[1];

    Save(MainPanel(), "mainPanel.bmp");
    Save(DialogPanel(), "dialogPanel.bmp");
    Save(KeyButton(88, 24, 3), "keyButton.bmp");
    Save(KeyButton(88, 24, 5), "writeButton.bmp");
    Save(PlayButton(), "playButton.bmp");
    Save(DrumPad(), "drumPad.bmp");
    Save(DragSymbol(), "dragSymbol.bmp");
    Save(ComboButton(), "comboButton.bmp");
    Save(NoteItem(), "noteItem.bmp");
    Save(PlayColumn(), "playColumn.png");
    Save(StepItem(), "stepItem.bmp");
    Save(Knob(8), "knobHeader.bmp");
    Save(Knob(kHeaderHeight), "knobPanel.bmp");
    Save(SliderKnob(), "sliderKnob.bmp");
    Save(Splash(), "Splash.bmp");
    Save(Icon(), "Icon.png");

    // The cursor table: kind, resource id, file, hot spot.
    std::ofstream table(g_out + "/cursors.txt", std::ios::trunc);
    table << "# kind resource file hotX hotY\n";
    for (const CursorShape& cursor : Cursors()) {
        Image image(32, 32, 0);
        cursor.draw(image);
        Save(image, cursor.file);
        table << cursor.kind << ' ' << cursor.resource << ' ' << cursor.file << ' ' << cursor.hotX << ' '
              << cursor.hotY << '\n';
    }
    if (!table) {
        std::fprintf(stderr, "make_artwork: cannot write cursors.txt\n");
        ++g_failures;
    }
    return g_failures == 0 ? 0 : 1;
}
