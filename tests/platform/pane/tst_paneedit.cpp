// The text pane gives back exactly what was put into it, also after edits: every line keeps its
// own line break, and only a break the user types takes the style of the text last put in; Alt
// chords type nothing.

#include "platform/pane/PaneDisplayLines.h"
#include "platform/pane/PaneEdit.h"
#include "tests/platform/pane/PaneTexts.h"
#include "tests/support/TestRegistry.h"

#include <QClipboard>
#include <QMimeData>
#include <QRegularExpression>
#include <QtTest>

using namespace PaneTexts;

class TestPaneEdit : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY((pane_ = ShownPane())); }
    void cleanup() { pane_.reset(); }

    void givesBackExactly_data();
    void givesBackExactly();
    void editsTakeTheLineBreakStyle_data();
    void editsTakeTheLineBreakStyle();
    void pasteIntoAnEmptyPaneIsExact();
    void pasteIntoTextKeepsTheTextsStyle();
    void enterTakesTheFirstBreakOfTheText_data();
    void enterTakesTheFirstBreakOfTheText();
    void editsKeepEveryLineBreak_data();
    void editsKeepEveryLineBreak();
    void partsKeepTheirLineBreaks_data();
    void partsKeepTheirLineBreaks();
    void dropIntoTextKeepsEveryBreak();
    void copyCarriesTheSameText();
    void altChordsTypeNothing_data();
    void altChordsTypeNothing();

private:
    std::unique_ptr<PaneEdit> pane_;
};

void TestPaneEdit::givesBackExactly_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("CRLF") << "a\r\nb\r\n";
    QTest::newRow("LF") << "a\nb\n";
    QTest::newRow("lone CR and mixed breaks") << "a\rb\r\nc\n";
    QTest::newRow("no-break space") << "a" + nbsp + "b";
    QTest::newRow("NUL") << QString::fromLatin1("a\0b", 3);
    QTest::newRow("line and paragraph separators") << QString::fromUtf8("a\u2028b\u2029c");
    QTest::newRow("unpaired surrogate") << QString(QChar(0xd800)) + "x";
}

void TestPaneEdit::givesBackExactly()
{
    QFETCH(QString, text);

    pane_->SetText(text);
    QCOMPARE(pane_->Text(), text);
    // Setting text is no edit: the text is given back as often as it is asked for.
    QCOMPARE(pane_->Text(), text);
}

void TestPaneEdit::editsTakeTheLineBreakStyle_data()
{
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("afterTyping");

    QTest::newRow("CRLF") << ""
                          << "a\r\nb"
                          << "a\r\nb\r\nc";
    QTest::newRow("LF") << ""
                        << "a\nb"
                        << "a\nb\nc";
    QTest::newRow("no-break space survives an edit") << "" << nbsp + "\r\n" << nbsp + "\r\n\r\nc";
    // The first line break of the new text decides, also right at its start.
    QTest::newRow("LF first, after a CRLF text") << "x\r\ny"
                                                 << "\na\r\nb"
                                                 << "\na\r\nb\nc";
    QTest::newRow("CRLF first, after an LF text") << "x\ny"
                                                  << "\r\na\nb"
                                                  << "\r\na\nb\r\nc";
    QTest::newRow("no break keeps the style") << "x\r\ny"
                                              << "ab"
                                              << "ab\r\nc";
    QTest::newRow("staged, CRLF") << "x\ny" << ManyLines(200 * 1000)
                                  << ManyLines(200 * 1000) + "\r\nc";
}

void TestPaneEdit::editsTakeTheLineBreakStyle()
{
    QFETCH(QString, previous);
    QFETCH(QString, text);
    QFETCH(QString, afterTyping);

    pane_->SetText(previous);
    pane_->SetText(text);
    QTRY_VERIFY(!pane_->Filling());
    pane_->moveCursor(QTextCursor::End);
    QTest::keyClick(pane_.get(), Qt::Key_Return);
    QTest::keyClicks(pane_.get(), "c");
    QCOMPARE(pane_->Text(), afterTyping);

    // Undoing the edit reads the document again: the text as it was put in.
    pane_->undo();
    pane_->undo();
    QCOMPARE(pane_->Text(), text);
}

void TestPaneEdit::pasteIntoAnEmptyPaneIsExact()
{
    const QString text = "one\rtwo\r\n" + nbsp;
    QGuiApplication::clipboard()->setText(text);
    pane_->paste();
    QCOMPARE(pane_->Text(), text);

    // Select all and paste again replaces everything: still exact.
    pane_->selectAll();
    pane_->paste();
    QCOMPARE(pane_->Text(), text);
}

void TestPaneEdit::pasteIntoTextKeepsTheTextsStyle()
{
    pane_->SetText("a\nb");
    QGuiApplication::clipboard()->setText("x\r\ny");
    pane_->moveCursor(QTextCursor::End);
    pane_->paste();
    QCOMPARE(pane_->Text(), "a\nbx\r\ny");

    // Neither that paste nor one without a line break changes the style: the text's first
    // break, an LF, decides.
    QGuiApplication::clipboard()->setText("z");
    pane_->paste();
    QTest::keyClick(pane_.get(), Qt::Key_Return);
    QCOMPARE(pane_->Text(), "a\nbx\r\nyz\n");
}

void TestPaneEdit::enterTakesTheFirstBreakOfTheText_data()
{
    QTest::addColumn<QString>("previous"); // the text put in before, which set the style
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("at"); // where the paste goes in, -1 for the end
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("typed"); // Enter after the first line of the pasted-into text

    QTest::newRow("LF pasted at the end of a CRLF text") << ""
                                                         << "a\r\nb" << -1 << "x\ny"
                                                         << "\r\n";
    QTest::newRow("CRLF pasted at the end of an LF text") << ""
                                                          << "a\nb" << -1 << "x\r\ny"
                                                          << "\n";
    QTest::newRow("LF pasted before the first break") << ""
                                                      << "a\r\nb" << 0 << "x\ny"
                                                      << "\n";
    QTest::newRow("a lone CR first, then the pasted LF") << "q\r\nw"
                                                         << "a\rb" << -1 << "x\ny"
                                                         << "\n";
    QTest::newRow("into a text without a break") << "q\r\nw"
                                                 << "ab" << 1 << "x\ny"
                                                 << "\n";
    QTest::newRow("nothing with a break: the style stays") << "q\r\nw"
                                                           << "ab" << 1 << "x"
                                                           << "\r\n";
    QTest::newRow("an LF paste large enough to go in stages")
        << ""
        << "a\r\nb" << -1 << ManyLines(200 * 1000, "\n") << "\r\n";
    QTest::newRow("into a large CRLF text, in stages")
        << ""
        << "a\r\n" + ManyLines(100 * 1000) << -1 << ManyLines(100 * 1000, "\n") << "\r\n";
    // An empty pane: the pasted text's first break, as ever.
    QTest::newRow("into an empty pane") << "q\r\nw"
                                        << "" << 0 << "x\ny"
                                        << "\n";
}

void TestPaneEdit::enterTakesTheFirstBreakOfTheText()
{
    QFETCH(QString, previous);
    QFETCH(QString, text);
    QFETCH(int, at);
    QFETCH(QString, pasted);
    QFETCH(QString, typed);

    pane_->SetText(previous);
    pane_->SetText(text);
    QTRY_VERIFY(!pane_->Filling());
    QTextCursor cursor(pane_->document());
    if (at < 0)
        cursor.movePosition(QTextCursor::End);
    else
        cursor.setPosition(at);
    pane_->setTextCursor(cursor);
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(pane_.get(), Qt::Key_V, Qt::ControlModifier);
    QTRY_VERIFY(!pane_->Filling());
    QString expected = QString(text).insert(at < 0 ? text.size() : at, pasted);
    QCOMPARE(pane_->Text(), expected);

    pane_->moveCursor(QTextCursor::Start);
    pane_->moveCursor(QTextCursor::EndOfBlock);
    const int line = int(expected.indexOf(QRegularExpression("[\r\n]")));
    QTest::keyClick(pane_.get(), Qt::Key_Return);
    QCOMPARE(pane_->Text(), expected.insert(line < 0 ? expected.size() : line, typed));
}

void TestPaneEdit::editsKeepEveryLineBreak_data()
{
    QTest::addColumn<int>("at"); // where the edit is made in the text

    QTest::newRow("at the start") << 0;
    QTest::newRow("after a CRLF") << 3;
    QTest::newRow("inside a line") << 7;
    QTest::newRow("before a paragraph separator") << MixedBreaks().indexOf(QChar(0x2029));
    QTest::newRow("at the end") << int(MixedBreaks().size());
}

void TestPaneEdit::editsKeepEveryLineBreak()
{
    QFETCH(int, at);

    const QString text = MixedBreaks();
    pane_->SetText(text);
    QTextCursor cursor(pane_->document());
    cursor.setPosition(PositionOf(text, at));
    pane_->setTextCursor(cursor);

    // A letter typed and erased again: not a break of the text changes.
    QTest::keyClick(pane_.get(), Qt::Key_Q);
    QCOMPARE(pane_->Text(), QString(text).insert(at, u'q'));
    QTest::keyClick(pane_.get(), Qt::Key_Backspace);
    QCOMPARE(pane_->Text(), text);

    // Enter takes the pane's style (CRLF, from the first break) and nothing else changes.
    QTest::keyClick(pane_.get(), Qt::Key_Return);
    const QString entered = QString(text).insert(at, "\r\n");
    QCOMPARE(pane_->Text(), entered);
    pane_->undo();
    QCOMPARE(pane_->Text(), text);
    pane_->redo();
    QCOMPARE(pane_->Text(), entered);

    // All of it copied: what the pane gives back.
    QTest::keyClick(pane_.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pane_.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), entered);
}

void TestPaneEdit::partsKeepTheirLineBreaks_data()
{
    QTest::addColumn<int>("from"); // a part of the text
    QTest::addColumn<int>("to");

    const int size = int(MixedBreaks().size());
    QTest::newRow("all but the last character") << 0 << size - 1;
    QTest::newRow("all but the first character") << 1 << size;
    QTest::newRow("from inside a CRLF line to the end") << 1 << size;
    QTest::newRow("across the lone CR and the separator") << 5 << size - 2;
}

void TestPaneEdit::partsKeepTheirLineBreaks()
{
    QFETCH(int, from);
    QFETCH(int, to);

    const QString text = MixedBreaks();
    const QString part = text.mid(from, to - from);
    pane_->SetText(text);
    QTextCursor cursor(pane_->document());
    cursor.setPosition(PositionOf(text, from));
    cursor.setPosition(PositionOf(text, to), QTextCursor::KeepAnchor);
    pane_->setTextCursor(cursor);
    QTest::keyClick(pane_.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), part);

    // Cut, and pasted back where it was.
    QTest::keyClick(pane_.get(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), part);
    QCOMPARE(pane_->Text(), QString(text).remove(from, to - from));
    QTest::keyClick(pane_.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(pane_->Text(), text);

    // Pasted again into a pane that holds text, and both undone.
    QTest::keyClick(pane_.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(pane_->Text(), QString(text).insert(to, part));
    pane_->undo();
    pane_->undo();
    QCOMPARE(pane_->Text(), QString(text).remove(from, to - from));
    pane_->redo();
    QCOMPARE(pane_->Text(), text);
}

void TestPaneEdit::dropIntoTextKeepsEveryBreak()
{
    pane_->SetText("ab");
    const QString text = MixedBreaks();
    QMimeData data;
    data.setText(text);
    // Dropped between a and b, as a drag from another program would.
    QTextCursor cursor(pane_->document());
    cursor.setPosition(1);
    const QPoint between = pane_->cursorRect(cursor).center();
    QDragEnterEvent enter(between, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane_->viewport(), &enter);
    QDropEvent drop(between, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane_->viewport(), &drop);
    QCOMPARE(pane_->Text(), "a" + text + "b");
}

void TestPaneEdit::copyCarriesTheSameText()
{
    const QString text = "a\rb\r\n" + nbsp + "c\r\n";
    pane_->SetText(text);
    pane_->selectAll();
    pane_->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), text);

    // Part of it: the pane's line breaks, the no-break space kept.
    QTextCursor cursor = pane_->textCursor();
    cursor.setPosition(2);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    pane_->setTextCursor(cursor);
    pane_->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), "b\r\n" + nbsp + "c\r\n");
}

void TestPaneEdit::altChordsTypeNothing_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("keyText");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("typed");

    QTest::newRow("Alt+Q") << Qt::Key_Q << "q" << Qt::KeyboardModifiers(Qt::AltModifier) << "";
    QTest::newRow("Alt+Shift+E") << Qt::Key_E << "E"
                                 << Qt::KeyboardModifiers(Qt::AltModifier | Qt::ShiftModifier)
                                 << "";
    QTest::newRow("Alt+1") << Qt::Key_1 << "1" << Qt::KeyboardModifiers(Qt::AltModifier) << "";
    // AltGr: X11 sends the level-three character with no Alt (a group switch in some layouts),
    // Windows sends Ctrl+Alt.
    QTest::newRow("AltGr+Q on X11") << Qt::Key_At << "@" << Qt::KeyboardModifiers() << "@";
    QTest::newRow("AltGr as group switch")
        << Qt::Key_At << "@" << Qt::KeyboardModifiers(Qt::GroupSwitchModifier) << "@";
    QTest::newRow("AltGr as Ctrl+Alt")
        << Qt::Key_At << "@" << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier) << "@";
    QTest::newRow("plain letter") << Qt::Key_Q << "q" << Qt::KeyboardModifiers() << "q";
    QTest::newRow("Shift+letter") << Qt::Key_E << "E" << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                  << "E";
}

void TestPaneEdit::altChordsTypeNothing()
{
    QFETCH(Qt::Key, key);
    QFETCH(QString, keyText);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, typed);

    pane_->SetText("ab");
    pane_->moveCursor(QTextCursor::End);
    QTest::sendKeyEvent(QTest::Click, pane_.get(), key, keyText, modifiers);
    QCOMPARE(pane_->Text(), "ab" + typed);

    // Text composed through the input method is typed as ever.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("\u00e9"));
    QApplication::sendEvent(pane_.get(), &composed);
    QCOMPARE(pane_->Text(), "ab" + typed + QStringLiteral("\u00e9"));
}

PALVERN_REGISTER_TEST(TestPaneEdit)

#include "tst_paneedit.moc"
