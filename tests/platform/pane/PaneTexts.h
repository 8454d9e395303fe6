#pragma once

// Texts and a pane for the text pane's tests.

#include "platform/pane/PaneEdit.h"

#include <QCursor>
#include <QGuiApplication>
#include <QString>
#include <QTest>
#include <QTextBlock>

#include <memory>

namespace PaneTexts {

inline const QString nbsp = QString(QChar(0x00a0));

// Numbered lines up to at least units code units, every line different, so that a piece of
// the text that lands twice or not at all changes what the pane reads back.
inline QString ManyLines(qsizetype units, const QString &lineBreak = QStringLiteral("\r\n"))
{
    QString text;
    for (int line = 0; text.size() < units; ++line)
        text += QStringLiteral("line %1 <a & b>").arg(line) + nbsp + lineBreak;
    return text;
}

// The cursor shape the application shows now: the busy cursor while a long step runs.
inline Qt::CursorShape CursorShapeNow()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

// One line of length units, each position telling its own character.
inline QString LongLine(qsizetype units)
{
    QString line;
    line.reserve(units);
    for (qsizetype i = 0; i < units; ++i)
        line += QChar(char16_t(u'a' + i % 26));
    return line;
}

// Every kind of line break, and the characters that only look like one.
inline QString MixedBreaks()
{
    return QString::fromUtf8("x\r\ny\nz\rw\u2029v\u2028u") + nbsp + QString::fromUtf8("\ufdd0t");
}

// The document position of index at of a text that the pane holds unbroken: one position for
// each line break, whatever its length.
inline int PositionOf(const QString &text, int at)
{
    return at - int(text.left(at).count(QStringLiteral("\r\n")));
}

// The other way round: the index in such a text of a document position.
inline int IndexAt(const QString &text, int position)
{
    int at = 0;
    for (; position > 0; --position)
        at += text.mid(at, 2) == QStringLiteral("\r\n") ? 2 : 1;
    return at;
}

inline int Position(const QTextBlock &block, int column)
{
    return block.position() + column;
}

// A pane shown and active, as the user has it.
inline std::unique_ptr<PaneEdit> ShownPane()
{
    auto pane = std::make_unique<PaneEdit>();
    pane->show();
    pane->activateWindow();
    if (!QTest::qWaitForWindowActive(pane.get()))
        return nullptr;
    return pane;
}

} // namespace PaneTexts
