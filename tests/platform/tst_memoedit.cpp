// The text pane gives back exactly what was put into it, and after an edit writes its line
// breaks in the style of the text last put in.

#include "platform/MemoEdit.h"
#include "tests/platform/PlatformTests.h"

#include <QClipboard>
#include <QMimeData>
#include <QtTest>

namespace {

const QString nbsp = QString(QChar(0x00a0));

} // namespace

class TestMemoEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { memo_.reset(); }

    void givesBackExactly_data();
    void givesBackExactly();
    void editsTakeTheLineBreakStyle_data();
    void editsTakeTheLineBreakStyle();
    void pasteIntoAnEmptyPaneIsExact();
    void pasteIntoTextSetsTheStyle();
    void copyCarriesTheSameText();

private:
    std::unique_ptr<MemoEdit> memo_;
};

void TestMemoEdit::init()
{
    memo_ = std::make_unique<MemoEdit>();
    memo_->show();
    memo_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(memo_.get()));
}

void TestMemoEdit::givesBackExactly_data()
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

void TestMemoEdit::givesBackExactly()
{
    QFETCH(QString, text);

    memo_->SetText(text);
    QCOMPARE(memo_->Text(), text);
    // Setting text is no edit: the text is given back as often as it is asked for.
    QCOMPARE(memo_->Text(), text);
}

void TestMemoEdit::editsTakeTheLineBreakStyle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("afterTyping");

    QTest::newRow("CRLF") << "a\r\nb"
                          << "a\r\nb\r\nc";
    QTest::newRow("LF") << "a\nb"
                        << "a\nb\nc";
    QTest::newRow("no-break space survives an edit") << nbsp + "\r\n" << nbsp + "\r\n\r\nc";
}

void TestMemoEdit::editsTakeTheLineBreakStyle()
{
    QFETCH(QString, text);
    QFETCH(QString, afterTyping);

    memo_->SetText(text);
    memo_->moveCursor(QTextCursor::End);
    QTest::keyClick(memo_.get(), Qt::Key_Return);
    QTest::keyClicks(memo_.get(), "c");
    QCOMPARE(memo_->Text(), afterTyping);

    // Undoing the edit reads the document again, still in the same style.
    memo_->undo();
    memo_->undo();
    QCOMPARE(memo_->Text(), QString(text).replace("\r\n", memo_->UsesCrlf() ? "\r\n" : "\n"));
}

void TestMemoEdit::pasteIntoAnEmptyPaneIsExact()
{
    const QString text = "one\rtwo\r\n" + nbsp;
    QGuiApplication::clipboard()->setText(text);
    memo_->paste();
    QCOMPARE(memo_->Text(), text);

    // Select all and paste again replaces everything: still exact.
    memo_->selectAll();
    memo_->paste();
    QCOMPARE(memo_->Text(), text);
}

void TestMemoEdit::pasteIntoTextSetsTheStyle()
{
    memo_->SetText("a\nb");
    QGuiApplication::clipboard()->setText("x\r\ny");
    memo_->moveCursor(QTextCursor::End);
    memo_->paste();
    QCOMPARE(memo_->Text(), "a\r\nbx\r\ny");

    // A pasted text without a line break keeps the style.
    QGuiApplication::clipboard()->setText("z");
    memo_->paste();
    QCOMPARE(memo_->Text(), "a\r\nbx\r\nyz");
}

void TestMemoEdit::copyCarriesTheSameText()
{
    const QString text = "a\rb\r\n" + nbsp + "c\r\n";
    memo_->SetText(text);
    memo_->selectAll();
    memo_->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), text);

    // Part of it: the pane's line breaks, the no-break space kept.
    QTextCursor cursor = memo_->textCursor();
    cursor.setPosition(2);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    memo_->setTextCursor(cursor);
    memo_->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), "b\r\n" + nbsp + "c\r\n");
}

int RunMemoEditTests(int argc, char **argv)
{
    TestMemoEdit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_memoedit.moc"
