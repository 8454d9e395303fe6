#pragma once

#include "platform/GrowingText.h"

// Escape or unescape of a whole text, converted piece by piece as a pane's fill needs it, so
// that the pane shows the beginning of a large result at once. The result is exactly the
// conversion of the whole text: no entity reference is ever split between two pieces.
class StagedConversion : public GrowingText
{
public:
    enum class Direction { Escape, UnEscape };

    StagedConversion(const QString &source, Direction direction);

    qsizetype MakeUpTo(qsizetype units) override;
    QStringView Made() const override { return QStringView(out_).first(made_); }
    bool Complete() const override { return complete_; }
    qsizetype SizeHint() const override { return out_.size(); }
    qsizetype Characters() override;

protected:
    QString WholeMade() override;

private:
    QString source_; // let go once converted
    const Direction direction_;
    QString out_;             // sized once: the exact escaped length, or the source's length
    qsizetype converted_ = 0; // source code units done
    qsizetype made_ = 0;      // result code units written
    bool complete_ = false;
    qsizetype pairs_ = -1; // surrogate pairs, the same in the source and the result
};
