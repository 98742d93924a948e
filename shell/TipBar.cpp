/*
 * Draws the tip texts in a frameless tool-tip window that CTipBar owns, creates lazily and places
 * on Update. The window's paint and the bar's TextExtent share one layout. Each line is split at
 * its first colon, labels start at the left margin and every colon piece starts at a column as
 * wide as the widest label. Line tops come from LineTop, so sizing and drawing agree.
 */
#include "shell/TipBar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Lines with a colon are drawn in two pieces, the colon starting the second, so that the colons of
// labels padded with blanks line up in a proportional font.
struct CTipLine {
    QString label;
    QString rest;
    bool split = false;
};

CTipLine SplitAtColon(const std::string& text) {
    const QString line = QString::fromStdString(text);
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {line, {}, false};
    // The colon starts the second piece: "Size  : 12" splits into "Size  " and ": 12".
    return {line.left(colon), line.mid(colon), true};
}

// The offset of the colons from the left margin: the widest label; 0 without colons.
int ColonColumn(const QFontMetrics& metrics, const std::vector<std::string>& texts) {
    int column = 0;
    for (const std::string& text : texts)
        if (const CTipLine line = SplitAtColon(text); line.split)
            column = std::max(column, metrics.horizontalAdvance(line.label));
    return column;
}

class CTipWindow : public QWidget {
public:
    explicit CTipWindow(CTipBar& tipBar)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), m_tipBar(tipBar) {
        // The window is shown without activation and never given focus, so the window under it
        // keeps the keyboard.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        setFont(QApplication::font());
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::ToolTipBase);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Mid));
        // drawRect covers one pixel more than its rectangle, so the border is shrunk by one to
        // stay inside.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::ToolTipText));
        painter.setFont(font());
        const QFontMetrics metrics(font());
        const auto& texts = m_tipBar.Texts();
        const int left = m_tipBar.Margins().left;
        const int column = ColonColumn(metrics, texts);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const int y = m_tipBar.LineTop(static_cast<int>(i)) + metrics.ascent();
            const CTipLine line = SplitAtColon(texts[i]);
            painter.drawText(left, y, line.label);
            if (line.split)
                painter.drawText(left + column, y, line.rest);
        }
    }
    // Eaten: no activation, nothing below gets the click.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }

private:
    CTipBar& m_tipBar;
};

} // namespace

CTipBar::~CTipBar() {
    // Widgets cannot outlive the application object.
    if (QCoreApplication::instance())
        delete m_window.data();
}

bool CTipBar::Create() {
    if (!m_window)
        m_window = new CTipWindow(*this);
    // True once the window exists; a window already made is reused.
    return m_window != nullptr;
}

QSize CTipBar::TextExtent() const {
    // Without a window the application font is used, which is also the font the window is given.
    const QFontMetrics metrics(m_window ? m_window->font() : QApplication::font());
    const int column = ColonColumn(metrics, Texts());
    int width = 0;
    int height = 0;
    for (const std::string& text : Texts()) {
        const CTipLine line = SplitAtColon(text);
        width = std::max(width, line.split ? column + metrics.horizontalAdvance(line.rest)
                                           : metrics.horizontalAdvance(line.label));
        height += metrics.height();
    }
    return {width + 1, height};
}

int CTipBar::LineTop(int line) const {
    const auto count = static_cast<unsigned>(Texts().size());
    if (count == 0)
        return Margins().top;
    // Multiplying before dividing spaces the lines evenly: 3 lines with an extent 45 high start 0,
    // 15 and 30 below the top margin.
    return Margins().top + static_cast<int>(static_cast<unsigned>(line) * static_cast<unsigned>(TextExtent().height()) / count);
}

void CTipBar::Update() {
    if (!Create())
        return;
    // Geometry is redone only when the tip is shown and a change is pending; the pending flag is
    // then cleared, so later idle calls leave the geometry alone.
    if (IsShown() && IsUpdatePending()) {
        const QSize extent = TextExtent();
        const COskRect& margins = Margins();
        const COskPoint at = Position();
        m_window->setGeometry(at.x, at.y, extent.width() + margins.left + margins.right,
                              extent.height() + margins.top + margins.bottom);
        m_window->raise();
        m_window->update();
        ClearUpdatePending();
    }
    // The window's visibility is then brought in line with the shown flag, and the window is
    // raised when it appears.
    if (m_window->isVisible() && !IsShown())
        m_window->hide();
    else if (!m_window->isVisible() && IsShown()) {
        m_window->show();
        m_window->raise();
    }
}
