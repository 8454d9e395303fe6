#pragma once

#include <QPlainTextEdit>

// A multi-line plain text edit that gives back exactly the text put into it.
//
// QPlainTextEdit keeps its text as paragraphs: a CRLF, a lone CR or an LF all become one
// paragraph break, and its plain-text views turn a non-breaking space into a space. This edit
// keeps the text that was last put into it whole (by SetText, or by a paste or drop that
// replaced everything) and gives that back until the user edits it; after an edit it reads the
// document's raw text, with its paragraph breaks written in the edit's line-break style. The
// style is the one of the last text put in that had a line break (CRLF or LF). A copy, cut or
// drag out of the edit carries the same text the edit would give back.
class MemoEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit MemoEdit(QWidget *parent = nullptr);

    QString Text() const;
    void SetText(const QString &text);

    bool UsesCrlf() const { return crlf_; }
    void SetUsesCrlf(bool crlf) { crlf_ = crlf; }

protected:
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    bool SelectsEverything() const;
    void NoteLineBreakStyle(const QString &text);
    QString WithLineBreaks(QString documentText) const;
    void DocumentChanged();

    QString held_;
    bool heldValid_ = true;
    bool putting_ = false;
    bool crlf_ = false;
};
