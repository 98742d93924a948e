#pragma once
// The floating tip window: the tip texts, one per line, in the default GUI font on the tool-tip
// colours, placed at the tip position on idle; the first colons of the lines stand in one column. It
// never takes the focus, and clicks on it are eaten.
#include <QPointer>
#include <QSize>
#include <QWidget>

#include "framework/core/OskServices.h"

class CTipBar : public COskTipBar {
public:
    CTipBar() = default;
    ~CTipBar() override;

    // Makes the (hidden) window; Update makes it when it is still missing.
    bool Create();
    // Places and sizes the window after a change, then shows or hides it by the shown flag.
    void Update() override;

    QWidget* Window() const { return m_window; }
    // Widest line as drawn + 1 and the sum of the line heights, in the tip font.
    QSize TextExtent() const;
    // The top of line i: the top margin plus i times the extent's height over the line count.
    int LineTop(int line) const;

private:
    QPointer<QWidget> m_window;
};
