#pragma once

#include "platform/DisplayLines.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class GrowingText;

class QTextDocument;

// Fills a document with a large text in pieces from the event loop, so that the window
// repaints, scrolls and takes input while it fills. The first screenful goes in at once; each
// later piece takes a few milliseconds. Undo recording is off while a fill runs.
class PaneFiller : public QObject
{
    Q_OBJECT

public:
    explicit PaneFiller(QTextDocument *document, QObject *parent = nullptr);

    // Appends text to the (empty) document: the first screenful now, the rest from the event
    // loop, made as it is needed. A fill still running is dropped first; none of its pieces
    // land afterwards.
    void Start(std::shared_ptr<GrowingText> text);
    // Puts in whatever is still missing, now.
    void Finish();
    // Ends a fill where it stands.
    void Stop();

    bool Filling() const { return timer_.isActive(); }
    // Whether the document is being changed by this filler right now.
    bool Inserting() const { return inserting_; }

signals:
    void Progressed(qsizetype done, qsizetype total);
    void FillingChanged(bool filling);

private:
    void Step();
    void InsertUpTo(qsizetype end);
    void End();

    QTextDocument *document_;
    bool Done() const;

    std::shared_ptr<GrowingText> text_;
    qsizetype done_ = 0;
    std::optional<DisplayLines::Inserter> inserter_;
    QTimer timer_;
    bool inserting_ = false;
};
