#pragma once

#include "platform/pane/PaneText.h"

#include <QString>

#include <algorithm>
#include <limits>
#include <memory>

// A text that begins with a part of its own and goes on with another text from some way into
// it: a paste near the start of a text, say, made into one text to fill a new version with. The
// other text is made, and copied on, only as far as asked.
class PaneSplicedText : public PaneText
{
public:
    PaneSplicedText(QString head, std::shared_ptr<PaneText> tail, qsizetype from)
        : made_(std::move(head))
        , headSize_(made_.size())
        , tail_(std::move(tail))
        , from_(from)
    {}

    qsizetype MakeUpTo(qsizetype units) override
    {
        const qsizetype wanted = units > std::numeric_limits<qsizetype>::max() - from_
                                     ? std::numeric_limits<qsizetype>::max()
                                     : units - headSize_ + from_;
        if (wanted > from_ && made_.size() < units) {
            tail_->MakeUpTo(wanted);
            const QStringView tail = tail_->Made();
            const qsizetype copied = made_.size() - headSize_ + from_;
            if (tail.size() > copied)
                made_.append(tail.sliced(copied, std::min(tail.size(), wanted) - copied));
        }
        return made_.size();
    }
    QStringView Made() const override { return made_; }
    bool Complete() const override
    {
        return tail_->Complete() && made_.size() == headSize_ + tail_->Made().size() - from_;
    }
    qsizetype SizeHint() const override { return headSize_ + tail_->SizeHint() - from_; }
    qsizetype Characters() override
    {
        // The tail's characters less those of its part left out.
        const qsizetype tail = tail_->Characters();
        tail_->MakeUpTo(from_);
        const QStringView skipped = tail_->Made().first(from_);
        const QStringView head = QStringView(made_).first(headSize_);
        return head.size() - SurrogatePairs(head) + tail - (from_ - SurrogatePairs(skipped));
    }

protected:
    QString WholeMade() override { return made_; }

private:
    QString made_;
    const qsizetype headSize_;
    const std::shared_ptr<PaneText> tail_;
    const qsizetype from_;
};
