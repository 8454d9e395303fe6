#pragma once

#include "platform/pane/PaneText.h"

#include <memory>

class PaneReader;

// Escape or unescape of a whole text, converted piece by piece as a pane's fill needs it, so
// that the pane shows the beginning of a large result at once. The result is exactly the
// conversion of the whole text: no entity reference is ever split between two pieces. A source
// still being read from its pane (PaneReader) is read as far as each piece needs; the result
// then grows as it goes, and its size is an estimate until the source is read whole.
class StagedConversion : public PaneText
{
public:
    enum class Direction { Escape, UnEscape };

    StagedConversion(std::unique_ptr<PaneReader> source, Direction direction);
    StagedConversion(const QString &source, Direction direction);
    ~StagedConversion() override;

    qsizetype MakeUpTo(qsizetype units) override;
    QStringView Made() const override { return QStringView(out_).first(made_); }
    bool Complete() const override { return complete_; }
    qsizetype SizeHint() const override;
    qsizetype Characters() override;

protected:
    QString WholeMade() override;

private:
    std::unique_ptr<PaneReader> source_; // let go once converted
    const Direction direction_;
    bool exact_ = false;      // out_ has the result's exact length (the source was whole)
    QString out_;             // exact, or grown as pieces need it
    qsizetype converted_ = 0; // source code units done
    qsizetype made_ = 0;      // result code units written
    bool complete_ = false;
    qsizetype pairs_ = -1; // surrogate pairs, the same in the source and the result
};
