#pragma once

#include <QMimeData>

#include <memory>

class PaneCompactText;
class PaneReader;
class PaneText;

// What a copy, cut or drag out of a large part of a pane carries, and what X11's selection
// holds: the part's text, read in pieces from the event loop, and whole at once when someone
// asks for it before it is read (another program pasting, say). See PaneReader. Once read whole
// it keeps the text as UTF-8 (PaneCompactText), as it does a whole text that the pane keeps so:
// its bytes go to another program as they are, in one piece, and a paste in this program
// decodes them.
class PaneCopy : public QMimeData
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

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    PaneReader *const text_ = nullptr;
    std::shared_ptr<PaneText> whole_;
    std::shared_ptr<PaneCompactText> compact_;
};
