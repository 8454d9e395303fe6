#pragma once

#include "platform/pane/PaneText.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QObject;

// A large text that a pane's document holds whole, kept beside it as UTF-8: half the memory of
// the UTF-16 text for mostly Latin text, and the very bytes another program asks the clipboard
// for. The pane gives it back whole (Whole(), decoded on request); Made() decodes it too, once.
class PaneCompactText : public PaneText
{
public:
    using Done = std::function<void(std::shared_ptr<PaneCompactText>)>;

    // Encodes the text in pieces from the event loop, then hands it on, unless context goes
    // first. Nothing is handed on where UTF-8 cannot hold the text exactly (a lone surrogate),
    // or where the text is small enough to keep as it is.
    static void Make(QString whole, qsizetype characters, QObject *context, Done done);
    // Replaces held, once it is complete, by its UTF-8 form when made, unless held changed
    // meanwhile, and then hands that on to replaced. Held is to outlive context.
    static void Replace(std::shared_ptr<PaneText> &held, QObject *context, Done replaced = {});

    qsizetype MakeUpTo(qsizetype) override { return size_; }
    QStringView Made() const override;
    bool Complete() const override { return true; }
    qsizetype SizeHint() const override { return size_; }
    qsizetype Characters() override { return characters_; }

    // The UTF-8 (lossy only for a text with a lone surrogate, which is kept as UTF-16).
    const QByteArray &Bytes() const;
    // Whether Bytes() hold the text exactly.
    bool Utf8Exact() const
    {
        Finish();
        return !lossy_;
    }

protected:
    QString WholeMade() override;

private:
    PaneCompactText(QByteArray bytes, qsizetype size, qsizetype characters);
    // Encodes whole, which is to be its text's only copy, from its end in pieces from the event
    // loop, each piece's UTF-16 given back as soon as it is encoded: the two together take no
    // more than the UTF-16 alone. Whatever reads it meanwhile has the rest encoded first.
    PaneCompactText(QString whole, qsizetype characters);
    // Encodes one piece from the end; false once there is none left.
    bool EncodeStep() const;
    void Finish() const
    {
        while (EncodeStep()) {
        }
    }

    mutable QByteArray bytes_;
    const qsizetype size_;       // in UTF-16 code units
    const qsizetype characters_; // a surrogate pair counts one
    mutable QString decoded_;    // only once Made() was asked for, or where UTF-8 cannot hold it
    mutable QString head_;       // the start of the text still to be encoded
    mutable std::vector<QByteArray> tail_; // what is encoded of the rest, the last part first
    mutable bool lossy_ = false; // a lone surrogate: the text is kept as UTF-16 (decoded_)
};
