#pragma once

#include <QByteArray>

#include <memory>

// Clipboard data whose text may still be being read when another program asks for it (a large
// copy out of a pane, read from the event loop). On X11 such a text goes out in pieces (INCR)
// as it is read, where Qt has it read whole first and the window freezes meanwhile.
class TextInPieces
{
public:
    // One transfer of the text: its UTF-8 bytes, piece after piece.
    class Transfer
    {
    public:
        virtual ~Transfer() = default;
        // The next bytes, of at most units code units, read on for where fewer are ready;
        // none once all is given.
        virtual QByteArray Next(qsizetype units) = 0;
    };

    virtual ~TextInPieces() = default;
    // A transfer from the start, or none where the text is whole already (Qt gives it in one
    // piece then).
    virtual std::unique_ptr<Transfer> StartTransfer() const = 0;
};
