#pragma once

#include <QString>

#include <stdexcept>

// A clipboard operation that did not take. Its message is the one the user is shown.
class ClipboardError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The window's access to the clipboard's plain text.
class Clipboard
{
public:
    virtual ~Clipboard() = default;

    // The clipboard's plain text; the empty text when it holds none. Throws ClipboardError when
    // the clipboard cannot be read.
    virtual QString Text() const = 0;

    // Replaces the whole clipboard with the text, as plain text. Throws ClipboardError when the
    // clipboard did not take it.
    virtual void SetText(const QString &text) = 0;
};

// The desktop's clipboard.
class SystemClipboard : public Clipboard
{
public:
    QString Text() const override;
    void SetText(const QString &text) override;
};
