/*
 * Classifies key presses by their modifiers, their text and Qt's standard key bindings, and works
 * out how far back an edit can reach. The checks keep no state and change neither event nor
 * cursor. Edits and EditFrom share the same tests for Backspace and printable text, but EditFrom
 * does not ask whether the key edits at all.
 */
#include "PaneTypingKeys.h"

#include "PaneDisplayLines.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace PaneTypingKeys {

namespace {

bool HasPrintableText(const QKeyEvent &event)
{
    // Ctrl and Ctrl+Shift chords type nothing (a text edit takes them as commands).
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    // Compared for equality, so Ctrl+Alt with a character still counts as typing, which is how
    // AltGr arrives on Windows.
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    const QString text = event.text();
    // Enter gives a carriage return, which is not printable; the key tables below cover it through
    // the separator bindings.
    return !text.isEmpty() && (text.at(0).isPrint() || text.at(0) == u'\t');
}

} // namespace

bool IsAltChord([[maybe_unused]] const QKeyEvent &event)
{
#ifdef Q_OS_MACOS
    return false;
#else
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    return modifiers.testFlag(Qt::AltModifier) &&
           !(modifiers & (Qt::ControlModifier | Qt::MetaModifier | Qt::GroupSwitchModifier)) &&
           HasPrintableText(event);
#endif
}

bool IsBackspace(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Backspace && !(event.modifiers() & ~Qt::ShiftModifier);
}

bool Edits(const QKeyEvent &event)
{
    static const QKeySequence::StandardKey editing[] = {
        QKeySequence::Cut,
        QKeySequence::Paste,
        QKeySequence::Undo,
        QKeySequence::Redo,
        QKeySequence::Delete,
        QKeySequence::DeleteStartOfWord,
        QKeySequence::DeleteEndOfWord,
        QKeySequence::DeleteEndOfLine,
        QKeySequence::DeleteCompleteLine,
        QKeySequence::InsertParagraphSeparator,
        QKeySequence::InsertLineSeparator,
    };
    return std::any_of(std::begin(editing), std::end(editing),
                       [&](QKeySequence::StandardKey key) { return event.matches(key); }) ||
           IsBackspace(event) || HasPrintableText(event);
}

int EditFrom(const QKeyEvent &event, const QTextCursor &cursor)
{
    const int at = cursor.selectionStart();
    if (IsBackspace(event)) {
        if (cursor.hasSelection())
            return at;
        // At the start of a display line the character beyond the break goes too, and a
        // surrogate pair goes whole.
        int from = at - 1;
        // With the cursor at 10, just after a display break, from goes from 9 (the break) to 8,
        // and to 7 if 8 holds a low surrogate.
        if (cursor.atBlockStart() && PaneDisplayLines::Continues(cursor.block()))
            --from;
        if (from > 0 && cursor.document()->characterAt(from).isLowSurrogate())
            --from;
        // At the start of the document from is -1, which is no position.
        return std::max(0, from);
    }
    static const QKeySequence::StandardKey forward[] = {
        QKeySequence::Cut,
        QKeySequence::Delete,
        QKeySequence::DeleteEndOfWord,
        QKeySequence::DeleteEndOfLine,
        QKeySequence::InsertParagraphSeparator,
        QKeySequence::InsertLineSeparator,
    };
    if (HasPrintableText(event) ||
        std::any_of(std::begin(forward), std::end(forward),
                    [&](QKeySequence::StandardKey key) { return event.matches(key); }))
        return at;
    // Paste, undo, redo and backward word or whole-line deletion end here, as does any key not
    // recognised above; 0 is a lower bound for every edit.
    return 0;
}

} // namespace PaneTypingKeys
