#include "platform/MemoEdit.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>

MemoEdit::MemoEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
    // Keep the selection as visible when the focus is elsewhere as when it is here.
    QPalette colours = palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    setPalette(colours);

    connect(document(), &QTextDocument::contentsChanged, this, &MemoEdit::DocumentChanged);
}

QString MemoEdit::Text() const
{
    if (heldValid_)
        return held_;
    return WithLineBreaks(document()->toRawText());
}

void MemoEdit::SetText(const QString &text)
{
    putting_ = true;
    setPlainText(text);
    putting_ = false;
    held_ = text;
    heldValid_ = true;
    NoteLineBreakStyle(text);
}

QMimeData *MemoEdit::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    data->setText(SelectsEverything() ? Text() : WithLineBreaks(textCursor().selectedText()));
    return data;
}

void MemoEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString text = source->text();
    const bool replacesEverything = SelectsEverything();
    QPlainTextEdit::insertFromMimeData(source);
    NoteLineBreakStyle(text);
    if (replacesEverything) {
        held_ = text;
        heldValid_ = true;
    }
}

bool MemoEdit::SelectsEverything() const
{
    // An empty edit counts: a paste into it replaces everything.
    const QTextCursor cursor = textCursor();
    return cursor.selectionStart() == 0 &&
           cursor.selectionEnd() == document()->characterCount() - 1;
}

void MemoEdit::NoteLineBreakStyle(const QString &text)
{
    const qsizetype lineFeed = text.indexOf(QLatin1Char('\n'));
    if (lineFeed >= 0)
        crlf_ = lineFeed > 0 && text.at(lineFeed - 1) == QLatin1Char('\r');
}

QString MemoEdit::WithLineBreaks(QString documentText) const
{
    return documentText.replace(QChar::ParagraphSeparator,
                                crlf_ ? QStringLiteral("\r\n") : QStringLiteral("\n"));
}

void MemoEdit::DocumentChanged()
{
    if (putting_ || !heldValid_)
        return;
    heldValid_ = false;
    held_ = QString();
}
