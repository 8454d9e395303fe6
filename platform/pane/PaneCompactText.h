#pragma once

#include "platform/pane/PaneText.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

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
