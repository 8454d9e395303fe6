/*
 * Works out heights and positions that keep a window on its screen. ClientArea() yields an area
 * with the frame already taken off, which suits PlaceInside() and MoveInside(), since both set the
 * geometry without the frame.
 */
#include "platform/widgets/ScreenFit.h"

#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace ScreenFit {

int HeightForLines(const QPlainTextEdit *edit, int lines)
{
    // The document margin lies above and below the text: 3 lines of 16 pixels with a margin of 4
    // need 48 + 8 = 56.
    const int text = lines * edit->fontMetrics().lineSpacing() +
                     int(std::ceil(2 * edit->document()->documentMargin()));
    const QMargins margins = edit->contentsMargins();
    int scrollBar = 0;
    if (edit->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
        edit->lineWrapMode() == QPlainTextEdit::NoWrap)
        scrollBar = edit->horizontalScrollBar()->sizeHint().height();
    return text + margins.top() + margins.bottom() + scrollBar;
}

QRect ClientArea(const QWidget *window)
{
    const QRect available = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    QMargins frameMargins(client.left() - frame.left(), client.top() - frame.top(),
                          frame.right() - client.right(), frame.bottom() - client.bottom());
    if (!window->isVisible() || frameMargins.isNull()) {
        // Not drawn yet: a title bar as the style draws one, and thin borders.
        const int border = window->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 2;
        const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        frameMargins = QMargins(border, std::max(title, border), border, border);
    }
    return available - frameMargins;
}

void PlaceInside(QWidget *window, QSize size, const QRect &area)
{
    window->setGeometry(QStyle::alignedRect(window->layoutDirection(), Qt::AlignCenter,
                                            size.boundedTo(area.size()), area));
}

void MoveInside(QWidget *window, const QRect &area)
{
    QRect placed = window->geometry();
    // Right and bottom go first so that left and top win when the window is too large: 1200 wide
    // at x 100 in an area from 0 to 999, it moves to -200 and then back to 0, overhanging on the
    // right.
    placed.moveRight(std::min(placed.right(), area.right()));
    placed.moveBottom(std::min(placed.bottom(), area.bottom()));
    placed.moveLeft(std::max(placed.left(), area.left()));
    placed.moveTop(std::max(placed.top(), area.top()));
    if (placed != window->geometry())
        window->setGeometry(placed);
}

} // namespace ScreenFit
