#pragma once

#include "platform/pane/PaneText.h"

#include <QString>

// A text that is whole from the start: what SetText, a paste or a drop gives the pane.
class PaneWholeText : public PaneText
{
public:
    explicit PaneWholeText(QString text)
        : text_(std::move(text))
    {}

    qsizetype MakeUpTo(qsizetype) override { return text_.size(); }
    QStringView Made() const override { return text_; }
    bool Complete() const override { return true; }
    qsizetype SizeHint() const override { return text_.size(); }
    qsizetype Characters() override
    {
        if (characters_ < 0)
            characters_ = text_.size() - SurrogatePairs(text_);
        return characters_;
    }

protected:
    QString WholeMade() override { return text_; }

private:
    const QString text_;
    qsizetype characters_ = -1;
};
