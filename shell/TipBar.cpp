#include "shell/TipBar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

class CTipWindow : public QWidget {
public:
    explicit CTipWindow(CTipBar& tipBar)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), m_tipBar(tipBar) {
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
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::ToolTipText));
        painter.setFont(font());
        const QFontMetrics metrics(font());
        const auto& texts = m_tipBar.Texts();
        for (std::size_t i = 0; i < texts.size(); ++i)
            painter.drawText(m_tipBar.Margins().left, m_tipBar.LineTop(static_cast<int>(i)) + metrics.ascent(),
                             QString::fromStdString(texts[i]));
    }
    // Eaten: no activation, nothing below gets the click.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }

private:
    CTipBar& m_tipBar;
};

} // namespace

CTipBar::~CTipBar() { delete m_window.data(); }

bool CTipBar::Create() {
    if (!m_window)
        m_window = new CTipWindow(*this);
    return m_window != nullptr;
}

QSize CTipBar::TextExtent() const {
    const QFontMetrics metrics(m_window ? m_window->font() : QApplication::font());
    int width = 0;
    int height = 0;
    for (const std::string& text : Texts()) {
        width = std::max(width, metrics.horizontalAdvance(QString::fromStdString(text)));
        height += metrics.height();
    }
    return {width + 1, height};
}

int CTipBar::LineTop(int line) const {
    const auto count = static_cast<unsigned>(Texts().size());
    if (count == 0)
        return Margins().top;
    return Margins().top + static_cast<int>(static_cast<unsigned>(line) * static_cast<unsigned>(TextExtent().height()) / count);
}

void CTipBar::Update() {
    if (!Create())
        return;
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
    if (m_window->isVisible() && !IsShown())
        m_window->hide();
    else if (!m_window->isVisible() && IsShown()) {
        m_window->show();
        m_window->raise();
    }
}
