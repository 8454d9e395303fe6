// What a key press means to the pane: Alt chords are commands and type nothing, Backspace is
// Backspace with or without Shift, and the keys that change the text are told from those that
// move, select or copy.

#include "platform/pane/PaneTypingKeys.h"
#include "tests/support/TestRegistry.h"

#include <QKeyEvent>
#include <QtTest>

// Each row of the table describes one key press and the three answers expected for it. The test
// builds a key event from the row and puts it to three separate PaneTypingKeys checks. No pane
// takes part, so a row's outcome rests on key, modifiers and text alone. The answers are
// independent: a press can be an Alt chord and count as an edit as well.
class TestPaneTypingKeys : public QObject
{
    Q_OBJECT

private slots:
    void keysMeanWhatTheySay_data();
    void keysMeanWhatTheySay();
};

void TestPaneTypingKeys::keysMeanWhatTheySay_data()
{
    // Qt Test requires each value of a row to have exactly its column's type, so the rows cast
    // their keys to int, which is also what the QKeyEvent constructor takes.
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("altChord");
    QTest::addColumn<bool>("backspace");
    QTest::addColumn<bool>("edits");

    const Qt::KeyboardModifiers none;
    // Declared as flags because a bare Qt::AltModifier is a single enum value and would not match
    // the column's type.
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    // Alt chords, and what only looks like one.
    QTest::newRow("Alt+E") << int(Qt::Key_E) << alt << "e" << true << false << true;
    // Shift keeps the chord, while Ctrl, Meta or the group switch added to Alt, in the rows below,
    // ends it.
    QTest::newRow("Alt+Shift+E") << int(Qt::Key_E) << (alt | shift) << "E" << true << false << true;
    QTest::newRow("Alt+F4, no text") << int(Qt::Key_F4) << alt << "" << false << false << false;
    // Windows reports AltGr as Ctrl+Alt, so a press that carries a character this way has to count
    // as typing.
    QTest::newRow("Ctrl+Alt+E, AltGr on Windows")
        << int(Qt::Key_E) << (ctrl | alt) << QString(QChar(0x20ac)) << false << false << true;
    QTest::newRow("Alt with the level shift of AltGr")
        << int(Qt::Key_At) << (alt | Qt::GroupSwitchModifier) << "@" << false << false << true;
    QTest::newRow("Meta+Alt+E") << int(Qt::Key_E) << (alt | Qt::MetaModifier) << "e" << false
                                << false << true;
    // Backspace.
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << "\b" << false << true << true;
    QTest::newRow("Shift+Backspace")
        << int(Qt::Key_Backspace) << shift << "\b" << false << true << true;
    // Same key as the two rows above, but Ctrl makes it a different command: not a plain
    // Backspace, yet still an edit.
    QTest::newRow("Ctrl+Backspace deletes a word")
        << int(Qt::Key_Backspace) << ctrl << "" << false << false << true;
    // What types, and what does not.
    QTest::newRow("a letter") << int(Qt::Key_A) << none << "a" << false << false << true;
    QTest::newRow("a keypad digit") << int(Qt::Key_5) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                    << "5" << false << false << true;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << none << "\t" << false << false << true;
    QTest::newRow("Enter") << int(Qt::Key_Return) << none << "\r" << false << false << true;
    // Delete changes the text though it carries none, so empty text cannot decide the answer; Left
    // below is empty too and edits nothing.
    QTest::newRow("Delete") << int(Qt::Key_Delete) << none << "" << false << false << true;
    QTest::newRow("Ctrl+X") << int(Qt::Key_X) << ctrl << "\x18" << false << false << true;
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << ctrl << "\x16" << false << false << true;
    QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << ctrl << "\x1a" << false << false << true;
    // Carries a control character just as Ctrl+X and Ctrl+V do, but only copies.
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << ctrl << "\x03" << false << false << false;
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << ctrl << "\x01" << false << false << false;
    // Here the text is a printable letter, and the press still must not count as typing.
    QTest::newRow("Ctrl+Shift+A") << int(Qt::Key_A) << (ctrl | shift) << "A" << false << false
                                  << false;
    QTest::newRow("Left") << int(Qt::Key_Left) << none << "" << false << false << false;
    QTest::newRow("Shift+End") << int(Qt::Key_End) << shift << "" << false << false << false;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << none << "\x1b" << false << false << false;
}

void TestPaneTypingKeys::keysMeanWhatTheySay()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    // QFETCH makes a local copy, which lets the macOS branch below override the expected value.
    QFETCH(bool, altChord);
    QFETCH(bool, backspace);
    QFETCH(bool, edits);

    const QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
#ifdef Q_OS_MACOS
    // Option types characters there: nothing is an Alt chord.
    altChord = false;
#endif
    QCOMPARE(PaneTypingKeys::IsAltChord(event), altChord);
    QCOMPARE(PaneTypingKeys::IsBackspace(event), backspace);
    QCOMPARE(PaneTypingKeys::Edits(event), edits);
}

PALVERN_REGISTER_TEST(TestPaneTypingKeys)

#include "tst_panetypingkeys.moc"
