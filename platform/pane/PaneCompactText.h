#pragma once

#include "platform/pane/PaneText.h"

#include <QByteArray>
#include <QString>

#include <memory>

// A large text that a pane's document holds whole, kept beside it as UTF-8: half the memory of
// the UTF-16 text for mostly Latin text, and the very bytes another program asks the clipboard
// for. The pane gives it back whole (Whole(), decoded on request); Made() decodes it too, once.
class PaneCompactText : public PaneText
{
public:
    // The text kept as UTF-8, or none where UTF-8 cannot hold it exactly (a lone surrogate),
    // where it is not complete or is small enough to keep as it is.
    static std::shared_ptr<PaneCompactText> From(PaneText &text);

    qsizetype MakeUpTo(qsizetype) override { return size_; }
    QStringView Made() const override;
    bool Complete() const override { return true; }
    qsizetype SizeHint() const override { return size_; }
    qsizetype Characters() override { return characters_; }

    const QByteArray &Bytes() const { return bytes_; }

protected:
    QString WholeMade() override;

private:
    PaneCompactText(QByteArray bytes, qsizetype size, qsizetype characters);

    const QByteArray bytes_;
    const qsizetype size_;       // in UTF-16 code units
    const qsizetype characters_; // a surrogate pair counts one
    mutable QString decoded_;    // only once Made() was asked for
};
