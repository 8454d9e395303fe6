#pragma once

#include <QString>
#include <QStringView>

#include <limits>

// A text made piece by piece, so that a pane can show its beginning before the whole is made
// (a conversion of a large text, say). What is made is always the start of the final text.
class PaneText
{
public:
    virtual ~PaneText() = default;

    // Makes the text up to at least units code units, or all of it; returns the length made.
    virtual qsizetype MakeUpTo(qsizetype units) = 0;
    // The text as far as it is made.
    virtual QStringView Made() const = 0;
    virtual bool Complete() const = 0;
    // The final length, or a bound above it while it is not yet known.
    virtual qsizetype SizeHint() const = 0;
    // The same in characters as a user counts them: a surrogate pair is one.
    virtual qsizetype Characters() = 0;

    // The whole text, made now if it is not yet.
    QString Whole()
    {
        MakeUpTo(std::numeric_limits<qsizetype>::max());
        return WholeMade();
    }

    static qsizetype SurrogatePairs(QStringView text)
    {
        // Branch-free, so that the compiler can take many units a step.
        const char16_t *units = text.utf16();
        qsizetype pairs = 0;
        for (qsizetype at = 1; at < text.size(); ++at)
            pairs += ((units[at - 1] & 0xfc00) == 0xd800) & ((units[at] & 0xfc00) == 0xdc00);
        return pairs;
    }

protected:
    // The whole text, once Complete().
    virtual QString WholeMade() = 0;
};
