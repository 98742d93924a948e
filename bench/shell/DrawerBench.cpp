// The Qt drawers on a 1000 x 700 panel image: filling a grid of cells, drawing its lines, and masked
// state-picture cells, each beside the plain QPainter calls that do the same pixels.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <string>
#include <vector>

#include "framework/core/OskStateBitmap.h"
#include "shell/DrawInfo.h"
#include "shell/GraphDrawer.h"
#include "shell/ul/Picture.h"

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;
constexpr int kCell = 20;

// Members are built in declaration order: the image, then the painter bound to it for the
// surface's life, then the draw info holding that painter.
struct Surface {
    QImage image{kWidth, kHeight, QImage::Format_RGB32};
    QPainter painter{&image};
    CDrawInfo info{&painter, nullptr};
};

void BM_FillCells(benchmark::State& state) {
    Surface surface;
    CGraphDrawer drawer;
    for (auto _ : state) {
        // 50 columns by 35 rows: 1,750 cells per iteration.
        for (int y = 0; y < kHeight; y += kCell)
            for (int x = 0; x < kWidth; x += kCell)
                drawer.FillRect(surface.info, {x, y, x + kCell - 1, y + kCell - 1},
                                {static_cast<std::uint16_t>(x * 60), 0x8000, 0x4000});
        benchmark::DoNotOptimize(surface.image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * (kWidth / kCell) * (kHeight / kCell));
}
BENCHMARK(BM_FillCells);

void BM_FillCellsBaseline(benchmark::State& state) {
    Surface surface;
    for (auto _ : state) {
        for (int y = 0; y < kHeight; y += kCell)
            for (int x = 0; x < kWidth; x += kCell)
                surface.painter.fillRect(QRect(x, y, kCell - 1, kCell - 1), QColor((x * 60) >> 8, 0x80, 0x40));
        benchmark::DoNotOptimize(surface.image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * (kWidth / kCell) * (kHeight / kCell));
}
BENCHMARK(BM_FillCellsBaseline);

void BM_GridLines(benchmark::State& state) {
    Surface surface;
    CGraphDrawer drawer;
    const COskColor color{0x4000, 0x4000, 0x4000};
    for (auto _ : state) {
        // 50 vertical lines drawn as a move then a line, and after them 35 horizontal two-point
        // polylines, 85 in all.
        for (int x = 0; x < kWidth; x += kCell) {
            drawer.MoveTo(surface.info, {x, 0});
            drawer.LineTo(surface.info, {x, kHeight - 1}, 1, color);
        }
        for (int y = 0; y < kHeight; y += kCell)
            drawer.DrawPolyline(surface.info, {{0, y}, {kWidth - 1, y}}, 1, color);
        benchmark::DoNotOptimize(surface.image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * (kWidth / kCell + kHeight / kCell));
}
BENCHMARK(BM_GridLines);

void BM_GridLinesBaseline(benchmark::State& state) {
    Surface surface;
    // The pen is set once; 0x40 is the 8-bit form of the drawer's 0x4000 gray.
    surface.painter.setPen(QColor(0x40, 0x40, 0x40));
    for (auto _ : state) {
        for (int x = 0; x < kWidth; x += kCell)
            surface.painter.drawLine(x, 0, x, kHeight - 1);
        for (int y = 0; y < kHeight; y += kCell)
            surface.painter.drawLine(0, y, kWidth - 1, y);
        benchmark::DoNotOptimize(surface.image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * (kWidth / kCell + kHeight / kCell));
}
BENCHMARK(BM_GridLinesBaseline);

// A horizontal, masked strip of 4 states of kCell x kCell cells.
std::string StripFile() {
    // The strip is written again to the same temporary path on every call, before any timing
    // starts.
    const std::string path = QDir::tempPath().toStdString() + "/qm-bench-strip.png";
    // Top row: four colored squares inset 2 pixels on white, the pictures; bottom row: black
    // squares in the same places, the masks.
    QImage strip(4 * kCell, 2 * kCell, QImage::Format_RGB32);
    strip.fill(Qt::white);
    QPainter painter(&strip);
    for (int k = 0; k < 4; ++k) {
        painter.fillRect(k * kCell + 2, 2, kCell - 4, kCell - 4, QColor(60 * k, 200, 90));
        painter.fillRect(k * kCell + 2, kCell + 2, kCell - 4, kCell - 4, Qt::black);
    }
    // Ending the painter before saving completes its drawing on the image.
    painter.end();
    strip.save(QString::fromStdString(path));
    return path;
}

void BM_MaskedCells(benchmark::State& state) {
    Surface surface;
    UL::CPicture picture;
    // A failed load skips the benchmark before any timing.
    if (!picture.Load(StripFile())) {
        state.SkipWithError("strip not loaded");
        return;
    }
    for (auto _ : state) {
        // k is not reset per row, so with 50 cells a row the states run on: the second row starts
        // at state 2. Each cell takes its picture from the strip's top row and its mask from the
        // bottom row at the same column.
        int k = 0;
        for (int y = 0; y < kHeight; y += kCell)
            for (int x = 0; x < kWidth; x += kCell, k = (k + 1) % 4)
                picture.DrawMasked(surface.info, {x, y}, {k * kCell, 0, (k + 1) * kCell, kCell}, {k * kCell, kCell});
        benchmark::DoNotOptimize(surface.image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * (kWidth / kCell) * (kHeight / kCell));
}
BENCHMARK(BM_MaskedCells);

// The same masked cells drawn by the plain QPainter calls: the mask ANDed in, then the cell ORed.
void BM_MaskedCellsBaseline(benchmark::State& state) {
    Surface surface;
    // Converted to the surface's format so that both raster operations combine pixels of one
    // format.
    const QImage strip = QImage(QString::fromStdString(StripFile())).convertToFormat(QImage::Format_RGB32);
    for (auto _ : state) {
        int k = 0;
        for (int y = 0; y < kHeight; y += kCell)
            for (int x = 0; x < kWidth; x += kCell, k = (k + 1) % 4) {
                // The mode alternates per cell: AND with the mask keeps pixels under its white and
                // clears those under its black, then OR combines the picture's cell into the
                // result.
                surface.painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
                surface.painter.drawImage(QPoint(x, y), strip, QRect(k * kCell, kCell, kCell, kCell));
                surface.painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
                surface.painter.drawImage(QPoint(x, y), strip, QRect(k * kCell, 0, kCell, kCell));
            }
        benchmark::DoNotOptimize(surface.image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * (kWidth / kCell) * (kHeight / kCell));
}
BENCHMARK(BM_MaskedCellsBaseline);

} // namespace
