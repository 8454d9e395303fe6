// Every selection the user makes in a pane, with the keys the pane handles itself as with Qt's
// own, becomes X11's selection, which a middle-click pastes; double- and triple-click select the
// word and the line of the text, also where a long line is shown broken into display lines.

#include "platform/pane/PaneDisplayLines.h"
#include "platform/pane/PaneEdit.h"
#include "tests/platform/pane/PaneTexts.h"
#include "tests/support/TestRegistry.h"

#include <QClipboard>
#include <QMimeData>
#include <QtTest>

using namespace PaneTexts;

using Keys = QList<QKeyCombination>;

class TestPaneSelection : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY((pane_ = ShownPane())); }
    void cleanup() { pane_.reset(); }

    void keySelectionsBecomeTheSelection_data();
    void keySelectionsBecomeTheSelection();
    void doubleClickSelectsTheWord_data();
    void doubleClickSelectsTheWord();
    void tripleClickSelectsTheLine_data();
    void tripleClickSelectsTheLine();

private:
    // Shows the long line's text at a position, and gives where it is in the viewport.
    QPoint Show(int position);

    std::unique_ptr<PaneEdit> pane_;
};

void TestPaneSelection::keySelectionsBecomeTheSelection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret"); // a position of the document
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QString>("selected");

    const QString mixed = QStringLiteral("alpha\r\nbeta\rgamma\ndelta");
    const Keys down = {Qt::Key_Home | Qt::ControlModifier, QKeyCombination(Qt::Key_Down),
                       Qt::Key_Down | Qt::ShiftModifier};
    QTest::newRow("Qt's own Shift+Down") << mixed << 0 << down << "beta\r";
    QTest::newRow("then Shift+End")
        << mixed << 0 << Keys(down) + Keys{Qt::Key_End | Qt::ShiftModifier} << "beta\rgamma";
    const QString line = LongLine(3000);
    const QString broken = "x\n" + line + "\ny";
    const int lineStart = 2;
    QTest::newRow("Shift+End across display breaks")
        << broken << lineStart << Keys{Qt::Key_End | Qt::ShiftModifier} << line;
    QTest::newRow("Shift+Home across display breaks")
        << broken << lineStart + 3000 + 2 << Keys{Qt::Key_Home | Qt::ShiftModifier} << line;
    QTest::newRow("Shift+Right over a display break")
        << broken << lineStart + 1023
        << Keys{Qt::Key_Right | Qt::ShiftModifier, Qt::Key_Right | Qt::ShiftModifier}
        << line.mid(1023, 2);
    QTest::newRow("Shift+Left over a display break")
        << broken << lineStart + 1024 + 2
        << Keys{Qt::Key_Left | Qt::ShiftModifier, Qt::Key_Left | Qt::ShiftModifier}
        << line.mid(1023, 2);
}

void TestPaneSelection::keySelectionsBecomeTheSelection()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(Keys, keys);
    QFETCH(QString, selected);

    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        QSKIP("this platform has no selection besides the clipboard");
    pane_->setLineWrapMode(QPlainTextEdit::NoWrap); // as the window's panes are
    pane_->SetText(text);
    QTextCursor cursor(pane_->document());
    cursor.setPosition(caret);
    pane_->setTextCursor(cursor);
    clipboard->setText(QStringLiteral("stale"), QClipboard::Selection);
    for (const QKeyCombination key : keys)
        QTest::keyClick(pane_.get(), key.key(), key.keyboardModifiers());
    QCOMPARE(clipboard->text(QClipboard::Selection), selected);
    QTest::keyClick(pane_.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), selected);
}

QPoint TestPaneSelection::Show(int position)
{
    QTextCursor cursor(pane_->document());
    cursor.setPosition(position);
    pane_->setTextCursor(cursor);
    pane_->ensureCursorVisible();
    // Just right of the position: on the character that starts there.
    return pane_->cursorRect(cursor).center() + QPoint(3, 0);
}

void TestPaneSelection::doubleClickSelectsTheWord_data()
{
    QTest::addColumn<int>("cut");     // where in "&amp; tail" the display break falls
    QTest::addColumn<int>("clicked"); // the character double-clicked, in the same
    QTest::addColumn<QString>("word");

    // Qt's own word of a double-click on the same character of the line unbroken.
    QTest::newRow("amp cut after its a, clicked after the break") << 2 << 2 << "amp";
    QTest::newRow("amp cut after its a, clicked before it") << 2 << 1 << "amp";
    QTest::newRow("amp cut after its m") << 3 << 3 << "amp";
    QTest::newRow("cut before amp") << 1 << 2 << "amp";
    QTest::newRow("cut after amp, clicked on the semicolon") << 4 << 4 << ";";
    QTest::newRow("tail, not cut") << 2 << 7 << "tail";
}

void TestPaneSelection::doubleClickSelectsTheWord()
{
    QFETCH(int, cut);
    QFETCH(int, clicked);
    QFETCH(QString, word);

    pane_->setLineWrapMode(QPlainTextEdit::NoWrap); // as the window's panes are
    const QString line = QString(PaneDisplayLines::MaxLength - cut, u' ') + "&amp; tail";
    const QString text = "x\n" + line + "\ny";
    pane_->SetText(text);
    const int lineStart = 2;
    const int at = lineStart + int(line.indexOf(u'&')) + clicked;
    // A display position: one more from the break on.
    QTest::mouseDClick(pane_->viewport(), Qt::LeftButton, {}, Show(clicked >= cut ? at + 1 : at));
    QTest::keyClick(pane_.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), word);
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection())
        QCOMPARE(clipboard->text(QClipboard::Selection), word);
}

void TestPaneSelection::tripleClickSelectsTheLine_data()
{
    QTest::addColumn<int>("clicked"); // a column of the long line
    QTest::addColumn<bool>("last");   // the long line is the text's last

    QTest::newRow("first display line") << 10 << false;
    QTest::newRow("a display line in between") << 1500 << false;
    QTest::newRow("the line's last display line") << 2900 << false;
    QTest::newRow("the text's last line") << 1500 << true;
}

void TestPaneSelection::tripleClickSelectsTheLine()
{
    QFETCH(int, clicked);
    QFETCH(bool, last);

    pane_->setLineWrapMode(QPlainTextEdit::NoWrap);
    const QString line = QStringLiteral("word ").repeated(600);
    const QString text = "x\r\n" + line + (last ? "" : "\r\ny");
    pane_->SetText(text);
    const int lineStart = 2;
    // Display positions: one more for each display break before the column.
    const QPoint point = Show(lineStart + clicked + clicked / int(PaneDisplayLines::MaxLength));
    QTest::mouseDClick(pane_->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseClick(pane_->viewport(), Qt::LeftButton, {}, point);
    // The whole line, with its own break where it has one.
    const QString selected = line + (last ? "" : "\r\n");
    QTest::keyClick(pane_.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), selected);
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection())
        QCOMPARE(clipboard->text(QClipboard::Selection), selected);
}

PALVERN_REGISTER_TEST(TestPaneSelection)

#include "tst_paneselection.moc"
