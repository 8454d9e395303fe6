#pragma once

#include "platform/desktop/TextInPieces.h"

#include <QMimeData>

#include <memory>
#include <vector>

class PaneCompactText;
class PaneReader;
class PaneText;

// What a copy, cut or drag out of a large part of a pane carries, and what X11's selection
// holds: the part's text, read in pieces from the event loop, and whole at once when someone
// asks for it before it is read (another program pasting, say). See PaneReader. Once read whole
// it keeps the text as UTF-8 (PaneCompactText), as it does a whole text that the pane keeps so:
// its bytes go to another program as they are, in one piece, and a paste in this program
// decodes them. Another program that asks before the text is read whole gets it in pieces as
// it is read (TextInPieces).
class PaneCopy : public QMimeData, public TextInPieces
{
    Q_OBJECT

public:
    // Takes the reader, as a child.
    explicit PaneCopy(PaneReader *text);
    explicit PaneCopy(std::shared_ptr<PaneCompactText> text);
    // A whole text that the pane holds, shared until the pane holds it as UTF-8 (Compacted).
    explicit PaneCopy(std::shared_ptr<PaneText> text);
    ~PaneCopy() override;

    // The pane holds the text that was as UTF-8 now: the copy shares that instead.
    void Compacted(const PaneText *was, std::shared_ptr<PaneCompactText> compact);

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;
    std::unique_ptr<Transfer> StartTransfer() const override;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    class Pieces;

    PaneReader *const text_ = nullptr;
    std::shared_ptr<PaneText> whole_;
    std::shared_ptr<PaneCompactText> compact_;
    mutable std::vector<Pieces *> transfers_;
};
