// "The end" while a pane fills is the end of the whole text: what the user types after going
// there lands after the text's last character, exact once the fill is done. A place the user
// picks inside what has gone in stays where it is, and the fill goes on around it.

#include "platform/pane/PaneEdit.h"
#include "tests/platform/pane/PaneTexts.h"
#include "tests/support/TestRegistry.h"

#include <QClipboard>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QtTest>

using namespace PaneTexts;

namespace {

// Where the scroll bar's handle is, and the bottom of its groove.
QStyleOptionSlider SliderOption(const QScrollBar &bar)
{
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    return option;
}

QRect Control(const QScrollBar &bar, QStyle::SubControl control)
{
    const QStyleOptionSlider option = SliderOption(bar);
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, control, &bar);
}

} // namespace

class TestPaneFillEnd : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY((pane_ = ShownPane())); }
    void cleanup() { pane_.reset(); }

    void theEndIsTheEndOfTheWholeText_data();
    void theEndIsTheEndOfTheWholeText();
    void scrollBarDraggedToItsEnd_data();
    void scrollBarDraggedToItsEnd();
    void aPasteInsideTheTextLeavesTheEndAlone();
    void typingAtTheEndOfAPasteLetsItFill_data();
    void typingAtTheEndOfAPasteLetsItFill();
    void typingAtTheEndOfAGivenTextIsAnUndoStep();

private:
    std::unique_ptr<PaneEdit> pane_;
};

void TestPaneFillEnd::theEndIsTheEndOfTheWholeText_data()
{
    QTest::addColumn<bool>("paste"); // a paste at the end of a text, not a given text
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<bool>("finishes");    // whether the fill is put in whole first
    QTest::addColumn<QString>("expected"); // "<text>" the whole text, "<line 0>" its first line

    // A given text: the caret at the edge, where what the user types stays after the rest.
    QTest::newRow("Ctrl+End") << false << "Ctrl+End" << false << "<text>C";
    QTest::newRow("click below the last line") << false << "click below" << false << "<text>C";
    QTest::newRow("PageDown near the end") << false << "PageDown" << false << "<text>C";
    QTest::newRow("Down on the last line") << false << "Down" << false << "<text>C";
    // A selection to the end takes the rest in first.
    QTest::newRow("Ctrl+Shift+End from the second line")
        << false << "Ctrl+Shift+End" << true << "<line 0>C";
    QTest::newRow("Shift+click below the last line")
        << false << "Shift+click below" << true << "<line 0>C";
    // A place the user picks inside what has gone in: typing stays there.
    QTest::newRow("click on the last line") << false << "click last line" << false << "<at caret>";
    QTest::newRow("Ctrl+Home") << false << "Ctrl+Home" << false << "C<text>";
    // A paste at the end of a text: its rest goes in first, the caret lands beyond it.
    QTest::newRow("paste: PageDown near the end") << true << "PageDown" << true << "<at caret>";
    QTest::newRow("paste: Down on the last line") << true << "Down" << true << "<at caret>";
    QTest::newRow("paste: Ctrl+End") << true << "Ctrl+End" << true << "<text>C";
}

void TestPaneFillEnd::theEndIsTheEndOfTheWholeText()
{
    QFETCH(bool, paste);
    QFETCH(QString, gesture);
    QFETCH(bool, finishes);
    QFETCH(QString, expected);

    QString text = ManyLines(600 * 1000);
    if (paste) {
        const QString before = ManyLines(200 * 1000);
        pane_->SetText(before);
        QTRY_VERIFY(!pane_->Filling());
        QTest::keyClick(pane_.get(), Qt::Key_End, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(pane_.get(), Qt::Key_V, Qt::ControlModifier);
        text.prepend(before);
    } else {
        pane_->SetText(text);
    }
    QVERIFY(pane_->Filling());
    const int edge = pane_->document()->characterCount() - 1;
    QTextCursor cursor(pane_->document());
    const bool nearTheEdge = gesture.contains("PageDown") || gesture == "Down";
    if (nearTheEdge)
        cursor.setPosition(pane_->document()->lastBlock().position());
    else
        cursor.movePosition(QTextCursor::NextBlock);
    pane_->setTextCursor(cursor);
    // The view at the bottom of what has gone in, as the user scrolled there.
    QScrollBar *bar = pane_->verticalScrollBar();
    bar->setValue(bar->maximum());
    QTextCursor end(pane_->document());
    end.movePosition(QTextCursor::End);
    const QPoint below(10, pane_->cursorRect(end).bottom() + 2);
    QVERIFY(below.y() < pane_->viewport()->height());

    if (gesture == "Ctrl+End")
        QTest::keyClick(pane_.get(), Qt::Key_End, Qt::ControlModifier);
    else if (gesture == "Ctrl+Shift+End")
        QTest::keyClick(pane_.get(), Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    else if (gesture == "click below")
        QTest::mouseClick(pane_->viewport(), Qt::LeftButton, {}, below);
    else if (gesture == "Shift+click below")
        QTest::mouseClick(pane_->viewport(), Qt::LeftButton, Qt::ShiftModifier, below);
    else if (gesture == "PageDown")
        QTest::keyClick(pane_.get(), Qt::Key_PageDown);
    else if (gesture == "Shift+PageDown")
        QTest::keyClick(pane_.get(), Qt::Key_PageDown, Qt::ShiftModifier);
    else if (gesture == "Down")
        QTest::keyClick(pane_.get(), Qt::Key_Down);
    else if (gesture == "click last line")
        QTest::mouseClick(pane_->viewport(), Qt::LeftButton, {},
                          pane_->cursorRect(end).center() -
                              QPoint(pane_->cursorRect(end).x() / 2, 0));
    else if (gesture == "Ctrl+Home")
        QTest::keyClick(pane_.get(), Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(pane_->Filling(), !finishes);
    if (nearTheEdge && finishes)
        QVERIFY(pane_->textCursor().position() > edge); // beyond what had gone in
    if (expected == "<text>C") // at the edge, or at the end once the rest is in
        QCOMPARE(pane_->textCursor().position(), pane_->document()->characterCount() - 1);
    // The caret shows.
    QVERIFY(pane_->viewport()->rect().contains(pane_->cursorRect().center()));

    const int caret = pane_->textCursor().selectionStart();
    QTest::keyClicks(pane_.get(), "C");
    expected.replace("<line 0>", text.left(text.indexOf("\r\n") + 2))
        .replace("<at caret>", QString(text).insert(IndexAt(text, caret), u'C'))
        .replace("<text>", text);
    // Read while it fills too: the rest stands before what was typed at the edge.
    QCOMPARE(pane_->Text(), expected);
    QTRY_VERIFY(!pane_->Filling());
    QCOMPARE(pane_->Text(), expected);
    if (expected == text + "C") {
        // The view followed the end, and the caret stands after the letter.
        QVERIFY(pane_->viewport()->rect().contains(pane_->cursorRect().center()));
        QCOMPARE(pane_->textCursor().position(), pane_->document()->characterCount() - 1);
    }
    // What was typed at the edge, or into a paste, is an undo step of its own.
    if (paste || expected == text + "C") {
        QTest::keyClick(pane_.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(pane_->Text(), text);
    }
}

void TestPaneFillEnd::scrollBarDraggedToItsEnd_data()
{
    QTest::addColumn<bool>("paste"); // a paste at the end of a text, not a given text

    // A given text keeps filling, the caret at its edge; a paste's rest goes in first.
    QTest::newRow("a given text") << false;
    QTest::newRow("a paste at the end of a text") << true;
}

void TestPaneFillEnd::scrollBarDraggedToItsEnd()
{
    QFETCH(bool, paste);

    const QString pasted = ManyLines(4 * 1000 * 1000);
    const QString before = paste ? ManyLines(200 * 1000) : QString();
    const QString text = before + pasted;
    const auto fill = [&] {
        if (!paste) {
            pane_->SetText(text);
            return;
        }
        pane_->SetText(before);
        QTRY_VERIFY(!pane_->Filling());
        QTest::keyClick(pane_.get(), Qt::Key_End, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(pane_.get(), Qt::Key_V, Qt::ControlModifier);
    };
    fill();
    QScrollBar *bar = pane_->verticalScrollBar();
    QTRY_VERIFY(bar->isVisible());
    QVERIFY(pane_->Filling());
    const auto atTheEnd = [&] {
        QCOMPARE(pane_->Filling(), !paste);
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(pane_->textCursor().position(), pane_->document()->characterCount() - 1);
    };

    // Dragged to the bottom of its groove and let go there: the view shows the end of the text.
    const QPoint handle = Control(*bar, QStyle::SC_ScrollBarSlider).center();
    const QPoint bottom(handle.x(), Control(*bar, QStyle::SC_ScrollBarGroove).bottom() + 20);
    QTest::mousePress(bar, Qt::LeftButton, {}, handle);
    QTest::mouseMove(bar, bottom);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, bottom);
    atTheEnd();
    // A letter there: after the end of the whole text, the view following it.
    QTest::keyClicks(pane_.get(), "C");
    QCOMPARE(pane_->Text(), text + "C");
    QTRY_VERIFY(!pane_->Filling());
    QVERIFY(pane_->viewport()->rect().contains(pane_->cursorRect().center()));
    QTRY_VERIFY(pane_->cursorForPosition(pane_->viewport()->rect().bottomLeft()).block() ==
                pane_->document()->lastBlock());
    QCOMPARE(pane_->Text(), text + "C");
    QTest::keyClick(pane_.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(pane_->Text(), text);

    // Dragged only part of the way: the fill goes on, the caret where it was.
    fill();
    const int caret = pane_->textCursor().position();
    QTest::mousePress(bar, Qt::LeftButton, {}, Control(*bar, QStyle::SC_ScrollBarSlider).center());
    QTest::mouseMove(bar, Control(*bar, QStyle::SC_ScrollBarGroove).center());
    QTest::mouseRelease(bar, Qt::LeftButton, {},
                        Control(*bar, QStyle::SC_ScrollBarGroove).center());
    QVERIFY(pane_->Filling());
    QCOMPARE(pane_->textCursor().position(), caret);

    // Sent to its bottom by a key on it (as its menu's Bottom does): the end of the text too.
    QTest::keyClick(bar, Qt::Key_End);
    atTheEnd();
    QTest::keyClicks(pane_.get(), "D");
    QTRY_VERIFY(!pane_->Filling());
    QCOMPARE(pane_->Text(), text + "D");
    QTRY_VERIFY(pane_->cursorForPosition(pane_->viewport()->rect().bottomLeft()).block() ==
                pane_->document()->lastBlock());
}

void TestPaneFillEnd::aPasteInsideTheTextLeavesTheEndAlone()
{
    // A large paste at the start of a text goes in there; the end is the end already.
    pane_->SetText("abc\r\ndef");
    const QString pasted = ManyLines(600 * 1000, "\n");
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(pane_.get(), Qt::Key_V, Qt::ControlModifier);
    QVERIFY(pane_->Filling());
    QTest::keyClick(pane_.get(), Qt::Key_End, Qt::ControlModifier);
    QVERIFY(pane_->Filling());
    QTest::keyClicks(pane_.get(), "C");
    QTRY_VERIFY(!pane_->Filling());
    QCOMPARE(pane_->Text(), pasted + "abc\r\ndefC");
}

void TestPaneFillEnd::typingAtTheEndOfAPasteLetsItFill_data()
{
    // "^" Ctrl+End, "v" PageDown, "_" Down, "<" Left, "\b" Backspace, "\n" Enter
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("finishes");    // whether the paste is put in whole first
    QTest::addColumn<QString>("typed");    // what stands after the text once it is in
    QTest::addColumn<bool>("undoMidFill"); // Ctrl+Z before the fill is done

    QTest::newRow("a letter") << "C" << false << "C" << false;
    QTest::newRow("Ctrl+End, a letter") << "^C" << false << "C" << false;
    QTest::newRow("PageDown, a letter") << "vC" << false << "C" << false;
    QTest::newRow("Down, a letter") << "_C" << false << "C" << false;
    QTest::newRow("Ctrl+End, letters, Backspace") << "^CDE\b" << false << "CD" << false;
    QTest::newRow("Backspace of the second letter") << "CD\b" << false << "C" << false;
    QTest::newRow("Enter in the pane's style") << "C\nD" << false << "C\r\nD" << false;
    QTest::newRow("the caret inside what was typed stays") << "CD<x" << false << "CxD" << false;
    QTest::newRow("undo while it fills") << "^C" << false << "C" << true;
    // Backspace at the edge takes the paste's last line break: the paste goes in whole first.
    QTest::newRow("Backspace at the edge") << "\b" << true << "<less>" << false;
}

void TestPaneFillEnd::typingAtTheEndOfAPasteLetsItFill()
{
    QFETCH(QString, keys);
    QFETCH(bool, finishes);
    QFETCH(QString, typed);
    QFETCH(bool, undoMidFill);

    // A large paste into the empty pane: the caret at the fill's edge, the end of the paste.
    const QString text = ManyLines(2 * 1000 * 1000);
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(pane_.get(), Qt::Key_V, Qt::ControlModifier);
    QVERIFY(pane_->Filling());
    for (const QChar key : keys) {
        if (key == u'^')
            QTest::keyClick(pane_.get(), Qt::Key_End, Qt::ControlModifier);
        else if (key == u'v')
            QTest::keyClick(pane_.get(), Qt::Key_PageDown);
        else if (key == u'_')
            QTest::keyClick(pane_.get(), Qt::Key_Down);
        else if (key == u'<')
            QTest::keyClick(pane_.get(), Qt::Key_Left);
        else if (key == u'\b')
            QTest::keyClick(pane_.get(), Qt::Key_Backspace);
        else if (key == u'\n')
            QTest::keyClick(pane_.get(), Qt::Key_Return);
        else
            QTest::keyClicks(pane_.get(), QString(key));
    }
    QCOMPARE(pane_->Filling(), !finishes);
    const QString expected = typed == "<less>" ? text.chopped(2) : text + typed;
    // Read while it fills: the rest stands before what was typed.
    QCOMPARE(pane_->Text(), expected);
    if (undoMidFill) {
        // The paste goes in whole first; the letter is the step undo takes back.
        QTest::keyClick(pane_.get(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!pane_->Filling());
        QCOMPARE(pane_->Text(), text);
        QTest::keyClick(pane_.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    } else {
        // The view follows the end while the caret is there.
        QTRY_VERIFY(!pane_->Filling());
        QVERIFY(pane_->viewport()->rect().contains(pane_->cursorRect().center()));
    }
    QCOMPARE(pane_->Text(), expected);
    if (typed == "CxD") {
        // The caret stayed between what was typed before it and after it.
        QTest::keyClicks(pane_.get(), "y");
        QCOMPARE(pane_->Text(), text + "CxyD");
        return;
    }
    QCOMPARE(pane_->textCursor().position(), pane_->document()->characterCount() - 1);
    // What was typed is an undo step of its own, and the paste one more.
    QTest::keyClick(pane_.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(pane_->Text(), text);
    QTest::keyClick(pane_.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(pane_->Text(), QString());
    QTest::keyClick(pane_.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(!pane_->Filling());
    QCOMPARE(pane_->Text(), text);
    QTest::keyClick(pane_.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(pane_->Text(), expected);
}

void TestPaneFillEnd::typingAtTheEndOfAGivenTextIsAnUndoStep()
{
    const QString text = ManyLines(8 * 1000 * 1000);
    pane_->SetText(text);
    QTest::keyClick(pane_.get(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(pane_.get(), "CD");
    // The view follows the end while the fill goes on before what was typed.
    const int shown = pane_->verticalScrollBar()->value();
    QTRY_VERIFY(pane_->verticalScrollBar()->value() > shown);
    QVERIFY(pane_->Filling());
    QVERIFY(pane_->viewport()->rect().contains(pane_->cursorRect().center()));
    // Scrolled to the top, it stays there.
    pane_->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    QTRY_VERIFY(!pane_->Filling());
    QCOMPARE(pane_->verticalScrollBar()->value(), 0);
    QCOMPARE(pane_->Text(), text + "CD");
    QVERIFY(pane_->CanUndo());
    QTest::keyClick(pane_.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(pane_->Text(), text);
    QVERIFY(!pane_->CanUndo());
    QTest::keyClick(pane_.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(pane_->Text(), text + "CD");
}

PALVERN_REGISTER_TEST(TestPaneFillEnd)

#include "tst_panefillend.moc"
