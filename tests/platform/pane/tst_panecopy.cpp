// A copy of a large part of a pane carries exactly the text it had when it was made, whatever
// the user does to the pane afterwards, also before all of it is read.

#include "platform/desktop/TextInPieces.h"
#include "platform/pane/PaneCopy.h"
#include "platform/pane/PaneDisplayLines.h"
#include "platform/pane/PaneEdit.h"
#include "platform/pane/PaneReader.h"
#include "tests/platform/pane/PaneTexts.h"
#include "tests/support/TestRegistry.h"

#include <QAbstractEventDispatcher>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QtTest>

using namespace PaneTexts;

namespace {

// Until the event loop has nothing left to do: whatever the pane does after a fill or a read.
void RunUntilIdle()
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    while (dispatcher->processEvents(QEventLoop::AllEvents)) {
    }
}

} // namespace

class TestPaneCopy : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY((pane_ = ShownPane())); }
    void cleanup() { pane_.reset(); }

    void copyKeepsItsText_data();
    void copyKeepsItsText();
    void copyReadsOnPastAnEditBeyondIt_data();
    void copyReadsOnPastAnEditBeyondIt();
    void cutCarriesWhatItTook();
    void partReadsBackExactly_data();
    void partReadsBackExactly();
    void readersOfOnePartShareIt_data();
    void readersOfOnePartShareIt();
    void readerOfAPartReadTwiceReadsOnAlone_data();
    void readerOfAPartReadTwiceReadsOnAlone();
    void largeTextIsCopiedExactly_data();
    void largeTextIsCopiedExactly();
    void copyRightAfterAFillStaysExact_data();
    void copyRightAfterAFillStaysExact();
    void piecesForAnotherProgramKeepPairsWhole_data();
    void piecesForAnotherProgramKeepPairsWhole();

private:
    std::unique_ptr<PaneEdit> pane_;
};

void TestPaneCopy::copyKeepsItsText_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("readMeanwhile"); // the event loop reads part of it first

    for (const char *action : {"type", "Delete", "Enter", "paste", "undo", "input method",
                               "delete everything, undo, type", "new text",
                               "delete everything, new text", "pane closed"}) {
        QTest::newRow(action) << action << false;
        QTest::newRow(qPrintable(QString(action) + ", part read")) << action << true;
    }
}

void TestPaneCopy::copyKeepsItsText()
{
    QFETCH(QString, action);
    QFETCH(bool, readMeanwhile);

    // An edited text, so that the copy has to read the document.
    const QString text =
        MixedBreaks() + "\n" + LongLine(5000) + "\r\n" + ManyLines(600 * 1000) + "end";
    pane_->SetText(text);
    QTRY_VERIFY(!pane_->Filling());
    QTest::keyClick(pane_.get(), Qt::Key_P);
    const QString copied = "p" + text;
    QTest::keyClick(pane_.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pane_.get(), Qt::Key_C, Qt::ControlModifier);
    if (readMeanwhile)
        QTest::qWait(20);
    // At the start, so that whatever changes moves all of the copied part.
    pane_->moveCursor(QTextCursor::Start);

    QString expected = copied;
    if (action == "type") {
        QTest::keyClicks(pane_.get(), "q");
        expected.prepend("q");
    } else if (action == "Delete") {
        QTest::keyClick(pane_.get(), Qt::Key_Delete);
        expected.remove(0, 1);
    } else if (action == "Enter") {
        QTest::keyClick(pane_.get(), Qt::Key_Return);
        expected.prepend("\r\n");
    } else if (action == "paste") {
        QTest::keyClick(pane_.get(), Qt::Key_V, Qt::ControlModifier);
        expected += copied;
    } else if (action == "undo") {
        QTest::keyClick(pane_.get(), Qt::Key_Z, Qt::ControlModifier);
        expected = text;
    } else if (action == "input method") {
        QInputMethodEvent event;
        event.setCommitString(QStringLiteral("\u00e9"));
        QApplication::sendEvent(pane_.get(), &event);
        expected.prepend(QStringLiteral("\u00e9"));
    } else if (action == "delete everything, undo, type") {
        QTest::keyClick(pane_.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(pane_.get(), Qt::Key_Delete);
        QTest::keyClick(pane_.get(), Qt::Key_Z, Qt::ControlModifier);
        pane_->moveCursor(QTextCursor::Start);
        QTest::keyClicks(pane_.get(), "q");
        expected.prepend("q");
    } else if (action.endsWith("new text")) {
        if (action.startsWith("delete")) {
            QTest::keyClick(pane_.get(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(pane_.get(), Qt::Key_Delete);
        }
        pane_->SetText(QStringLiteral("new"));
        expected = "new";
    } else {
        pane_.reset();
    }
    if (pane_) {
        QTRY_VERIFY(!pane_->Filling());
        QCOMPARE(pane_->Text(), expected);
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
}

void TestPaneCopy::copyReadsOnPastAnEditBeyondIt_data()
{
    QTest::addColumn<bool>("everything"); // Ctrl+A, else the text up to a display break
    QTest::addColumn<int>("at");          // the cursor, from the copied part's end
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("readsOn"); // the copy goes on reading in pieces
    QTest::addColumn<int>("changeAt"); // what the edit does, in the text from the part's end
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("inserted");

    QTest::newRow("everything, a letter at the end") << true << 0 << "q" << true << 0 << 0 << "q";
    QTest::newRow("everything, Enter at the end") << true << 0 << "Enter" << true << 0 << 0 << "\n";
    QTest::newRow("everything, input method at the end")
        << true << 0 << "input method" << true << 0 << 0 << QStringLiteral("\u00e9");
    QTest::newRow("everything, Backspace at the end")
        << true << 0 << "Backspace" << false << -1 << 1 << "";
    QTest::newRow("everything, pasted at the end")
        << true << 0 << "Ctrl+V" << false << 0 << 0 << "copied";
    QTest::newRow("a letter at the part's end") << false << 0 << "q" << true << 0 << 0 << "q";
    QTest::newRow("Enter at the part's end") << false << 0 << "Enter" << true << 0 << 0 << "\n";
    QTest::newRow("Delete over the display break after the part")
        << false << 0 << "Delete" << true << 0 << 1 << "";
    QTest::newRow("Backspace over the display break after the part")
        << false << 1 << "Backspace" << false << -1 << 1 << "";
    QTest::newRow("Backspace beyond the part") << false << 4 << "Backspace" << true << 2 << 1 << "";
    QTest::newRow("Ctrl+Backspace beyond the part")
        << false << 4 << "Ctrl+Backspace" << false << 0 << 3 << "";
    QTest::newRow("a letter at the part's last character")
        << false << -1 << "q" << false << -1 << 0 << "q";
}

void TestPaneCopy::copyReadsOnPastAnEditBeyondIt()
{
    QFETCH(bool, everything);
    QFETCH(int, at);
    QFETCH(QString, key);
    QFETCH(bool, readsOn);
    QFETCH(int, changeAt);
    QFETCH(int, removed);
    QFETCH(QString, inserted);

    // An edited text with a long line after many lines: the part ends at its first display break.
    const QString lines = ManyLines(500 * 1000, "\n");
    const QString text = lines + LongLine(3000) + "\n" + ManyLines(50 * 1000, "\n") + "end";
    pane_->SetText(text);
    QTRY_VERIFY(!pane_->Filling());
    QTest::keyClick(pane_.get(), Qt::Key_P);
    const QString edited = "p" + text;
    // Up to the part's end, document positions and the text's indices are the same.
    const int partEnd = everything ? int(edited.size()) : int(1 + lines.size() + 1024);
    if (everything) {
        QTest::keyClick(pane_.get(), Qt::Key_A, Qt::ControlModifier);
    } else {
        QTextCursor cursor(pane_->document());
        cursor.setPosition(partEnd, QTextCursor::KeepAnchor);
        QVERIFY(PaneDisplayLines::Continues(cursor.block().next()));
        pane_->setTextCursor(cursor);
    }
    QTest::keyClick(pane_.get(), Qt::Key_C, Qt::ControlModifier);
    const QString copied = edited.left(partEnd);
    const auto *copy = qobject_cast<const PaneCopy *>(QGuiApplication::clipboard()->mimeData());
    QVERIFY(copy);
    const PaneReader *reader = copy->findChild<PaneReader *>();
    QVERIFY(reader && reader->Reading());

    if (everything) {
        QTest::keyClick(pane_.get(), Qt::Key_End, Qt::ControlModifier);
    } else {
        QTextCursor cursor = pane_->textCursor();
        cursor.setPosition(partEnd + at);
        pane_->setTextCursor(cursor);
    }
    if (key == "Enter") {
        QTest::keyClick(pane_.get(), Qt::Key_Return);
    } else if (key == "Backspace") {
        QTest::keyClick(pane_.get(), Qt::Key_Backspace);
    } else if (key == "Ctrl+Backspace") {
        QTest::keyClick(pane_.get(), Qt::Key_Backspace, Qt::ControlModifier);
    } else if (key == "Delete") {
        QTest::keyClick(pane_.get(), Qt::Key_Delete);
    } else if (key == "Ctrl+V") {
        QTest::keyClick(pane_.get(), Qt::Key_V, Qt::ControlModifier);
        inserted = copied;
    } else if (key == "input method") {
        QInputMethodEvent event;
        event.setCommitString(inserted);
        QApplication::sendEvent(pane_.get(), &event);
    } else {
        QTest::keyClicks(pane_.get(), key);
    }
    QCOMPARE(reader->Reading() != nullptr, readsOn);

    QTRY_VERIFY(!pane_->Filling());
    QString expected = edited;
    expected.replace(partEnd + changeAt, removed, inserted);
    QVERIFY(pane_->Text() == expected);
    QVERIFY(QGuiApplication::clipboard()->text() == copied);
    // And so once read in pieces to its end.
    RunUntilIdle();
    QVERIFY(!reader->Reading());
    QVERIFY(QGuiApplication::clipboard()->text() == copied);
}

void TestPaneCopy::cutCarriesWhatItTook()
{
    // A cut of a large part that leaves much of an edited text: the clipboard has what it took.
    const QString text = ManyLines(400 * 1000, "\n") + ManyLines(400 * 1000, "\n") + "end";
    pane_->SetText(text);
    QTRY_VERIFY(!pane_->Filling());
    QTest::keyClick(pane_.get(), Qt::Key_P);
    const QString edited = "p" + text;
    const int from = 1000;
    const int to = int(edited.size()) - 200 * 1000;
    QTextCursor cursor(pane_->document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    pane_->setTextCursor(cursor);
    QTest::keyClick(pane_.get(), Qt::Key_X, Qt::ControlModifier);
    QVERIFY(pane_->Text() == edited.left(from) + edited.mid(to));
    QVERIFY(QGuiApplication::clipboard()->text() == edited.mid(from, to - from));
}

void TestPaneCopy::readersOfOnePartShareIt_data()
{
    QTest::addColumn<bool>("readPartly"); // one of them has read a part of it first

    QTest::newRow("none read yet") << false;
    QTest::newRow("one read partly") << true;
}

void TestPaneCopy::readersOfOnePartShareIt()
{
    QFETCH(bool, readPartly);

    // Two readers of the whole edited text and a copy of all of it but its last unit: an edit
    // has each take its own part as it was.
    const QString text =
        MixedBreaks() + "\n" + LongLine(5000) + "\r\n" + ManyLines(600 * 1000) + "end";
    pane_->SetText(text);
    QTRY_VERIFY(!pane_->Filling());
    QTest::keyClick(pane_.get(), Qt::Key_P);
    const QString whole = "p" + text;
    const std::unique_ptr<PaneReader> first = pane_->ReadText();
    const std::unique_ptr<PaneReader> second = pane_->ReadText();
    if (readPartly)
        second->ReadUpTo(1000);
    QTest::keyClick(pane_.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pane_.get(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(pane_.get(), Qt::Key_C, Qt::ControlModifier);
    pane_->moveCursor(QTextCursor::Start);
    QTest::keyClicks(pane_.get(), "q");
    QVERIFY(!first->Reading() && !second->Reading());
    QVERIFY(first->Whole() == whole);
    QVERIFY(second->Whole() == whole);
    QVERIFY(QGuiApplication::clipboard()->text() == whole.chopped(1));
    QVERIFY(pane_->Text() == "q" + whole);
}

void TestPaneCopy::readerOfAPartReadTwiceReadsOnAlone_data()
{
    QTest::addColumn<QString>("then"); // what ends the read after the first reader went

    QTest::newRow("read in pieces") << "pieces";
    QTest::newRow("an edit at the start") << "edit";
}

void TestPaneCopy::readerOfAPartReadTwiceReadsOnAlone()
{
    QFETCH(QString, then);

    // Two readers of one part read it once; the one that reads goes half way: the other reads
    // on from where it is, and gives the whole part.
    const QString text =
        MixedBreaks() + "\n" + LongLine(5000) + "\r\n" + ManyLines(600 * 1000) + "end";
    pane_->SetText(text);
    QTRY_VERIFY(!pane_->Filling());
    QTest::keyClick(pane_.get(), Qt::Key_P);
    const QString whole = "p" + text;
    std::unique_ptr<PaneReader> first = pane_->ReadText();
    const std::unique_ptr<PaneReader> second = pane_->ReadText();
    second->ReadUpTo(300 * 1000);
    QVERIFY(first->Read().size() >= 300 * 1000);
    QCOMPARE(second->Read().size(), first->Read().size());
    first.reset();
    QVERIFY(second->Reading());
    if (then == "pieces") {
        QTRY_VERIFY(!second->Reading());
    } else {
        pane_->moveCursor(QTextCursor::Start);
        QTest::keyClicks(pane_.get(), "q");
        QVERIFY(!second->Reading());
    }
    QVERIFY(second->Whole() == whole);
}

void TestPaneCopy::partReadsBackExactly_data()
{
    QTest::addColumn<int>("fromLine"); // the copy runs from the start of this block
    QTest::addColumn<int>("column");   // and this far into it, to the end less as many units

    QTest::newRow("from a block start") << 1 << 0;
    QTest::newRow("from inside a display line") << 3 << 700;
    QTest::newRow("from the start of a continuation") << 3 << 1024;
    QTest::newRow("from inside a line") << 200 << 3;
}

void TestPaneCopy::partReadsBackExactly()
{
    QFETCH(int, fromLine);
    QFETCH(int, column);

    const QString text = MixedBreaks() + "\n" + LongLine(5000) + "\r\n" +
                         ManyLines(500 * 1000, "\n") + LongLine(3000) + "\r" + "end";
    pane_->SetText(text);
    QTRY_VERIFY(!pane_->Filling());
    pane_->moveCursor(QTextCursor::End);
    QTest::keyClick(pane_.get(), Qt::Key_Backspace);
    const QTextDocument *document = pane_->document();
    const int from = Position(document->findBlockByNumber(fromLine), column);
    const int to = document->characterCount() - 1 - column;
    QTextCursor cursor(pane_->document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    pane_->setTextCursor(cursor);
    QTest::keyClick(pane_.get(), Qt::Key_C, Qt::ControlModifier);
    // Read in pieces from the event loop, it is the part as one read of the document gives it.
    const auto *copy = qobject_cast<const PaneCopy *>(QGuiApplication::clipboard()->mimeData());
    QVERIFY(copy);
    QTRY_VERIFY(!copy->findChild<PaneReader *>()->Reading());
    const QString part = PaneDisplayLines::Read(*document, from, to, u"\n");
    QVERIFY(part.size() > 400 * 1000);
    QCOMPARE(QGuiApplication::clipboard()->text(), part);
}

void TestPaneCopy::largeTextIsCopiedExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("utf8"); // whether UTF-8 holds it exactly

    const QString lines = ManyLines(400 * 1000);
    QTest::newRow("lines") << lines << true;
    QTest::newRow("byte order mark, NULs, every break")
        << QStringLiteral("\ufeff") + MixedBreaks() + QChar(0) + lines + "\r" + LongLine(3000) +
               QChar(0)
        << true;
    QTest::newRow("a face first") << QStringLiteral("\U0001F600") + lines + "caf\u00e9" << true;
    QTest::newRow("a lone surrogate") << lines + QChar(0xd800) + "x" << false;
}

void TestPaneCopy::largeTextIsCopiedExactly()
{
    QFETCH(QString, text);
    QFETCH(bool, utf8);

    // A large text given: copied whole, pasted back, copied again after an edit.
    pane_->SetText(text);
    QTRY_VERIFY(!pane_->Filling());
    RunUntilIdle();
    QTest::keyClick(pane_.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pane_.get(), Qt::Key_C, Qt::ControlModifier);
    QClipboard *clipboard = QGuiApplication::clipboard();
    QVERIFY(clipboard->text() == text);
    // What another program is given: the UTF-8 of the text.
    if (utf8)
        QVERIFY(clipboard->mimeData()->data(QStringLiteral("text/plain")) == text.toUtf8());
    QVERIFY(pane_->Text() == text);

    QTest::keyClick(pane_.get(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(pane_.get(), Qt::Key_V, Qt::ControlModifier);
    QTRY_VERIFY(!pane_->Filling());
    QVERIFY(pane_->Text() == text + text);
    QTest::keyClick(pane_.get(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(pane_->Text() == text);
    // Edited, it is read from the document for the copy, then kept as UTF-8 where it can be.
    QTest::keyClicks(pane_.get(), "q");
    QTest::keyClick(pane_.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pane_.get(), Qt::Key_C, Qt::ControlModifier);
    const auto *copy = qobject_cast<const PaneCopy *>(clipboard->mimeData());
    QVERIFY(copy);
    QTRY_VERIFY(!copy->findChild<PaneReader *>()->Reading());
    RunUntilIdle();
    QTest::keyClick(pane_.get(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(pane_.get(), "r");
    QVERIFY(clipboard->text() == text + "q");
    if (utf8)
        QVERIFY(clipboard->mimeData()->data(QStringLiteral("text/plain")) == (text + "q").toUtf8());
    QVERIFY(pane_->Text() == "r" + text + "q");
}

void TestPaneCopy::copyRightAfterAFillStaysExact_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QString>("action"); // done before the pane holds the text as UTF-8

    const QString lines = ManyLines(400 * 1000);
    for (const char *action : {"none", "type", "new text"}) {
        QTest::addRow("lines, %s", action) << lines << true << action;
        QTest::addRow("byte order mark, NULs, a face, %s", action)
            << QStringLiteral("\ufeff") + MixedBreaks() + QChar(0) + lines +
                   QStringLiteral("\U0001F600") + QChar(0)
            << true << action;
        QTest::addRow("a lone surrogate, %s", action)
            << lines + QChar(0xd800) + "x" << false << action;
    }
}

void TestPaneCopy::copyRightAfterAFillStaysExact()
{
    QFETCH(QString, text);
    QFETCH(bool, utf8);
    QFETCH(QString, action);

    // Copied the moment the fill is in, before the pane holds the text as UTF-8: the copy shares
    // the text, and then its UTF-8, and gives the same text throughout.
    pane_->SetText(text);
    QDeadlineTimer deadline(30 * 1000);
    while (pane_->Filling() && !deadline.hasExpired())
        QCoreApplication::processEvents();
    QVERIFY(!pane_->Filling());
    QTest::keyClick(pane_.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pane_.get(), Qt::Key_C, Qt::ControlModifier);
    QClipboard *clipboard = QGuiApplication::clipboard();
    QVERIFY(qobject_cast<const PaneCopy *>(clipboard->mimeData()));
    const auto exact = [&] {
        if (clipboard->text() != text)
            return false;
        return !utf8 || clipboard->mimeData()->data(QStringLiteral("text/plain")) == text.toUtf8();
    };
    QVERIFY(exact());
    QString now = text;
    if (action == "type") {
        QTest::keyClick(pane_.get(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(pane_.get(), "r");
        now = "r" + text;
    } else if (action == "new text") {
        now = ManyLines(300 * 1000, QStringLiteral("\n"));
        pane_->SetText(now);
        QTRY_VERIFY(!pane_->Filling());
    }
    RunUntilIdle();
    QVERIFY(exact());
    QVERIFY(pane_->Text() == now);
    // And once the pane goes on with another text.
    pane_->SetText(QStringLiteral("short"));
    RunUntilIdle();
    QVERIFY(exact());
}

void TestPaneCopy::piecesForAnotherProgramKeepPairsWhole_data()
{
    QTest::addColumn<bool>("readWhole"); // this program reads the copy whole after the first piece

    QTest::newRow("pieces as the copy is read") << false;
    QTest::newRow("pieces of a copy read whole meanwhile") << true;
}

void TestPaneCopy::piecesForAnotherProgramKeepPairsWhole()
{
    QFETCH(bool, readWhole);

    // Lines of faces, each a surrogate pair, in an edited pane: Select All and Ctrl+C make a copy
    // that is read in pieces. Another program takes it in pieces of 1,000 units while its lines are
    // 1,001, so that they end between the halves of a pair.
    const QString face = QString::fromUtf8("\U0001F600");
    const QString text = (QStringLiteral("\n") + face.repeated(500)).repeated(400);
    pane_->SetText(text);
    QTRY_VERIFY(!pane_->Filling());
    QTest::keyClick(pane_.get(), Qt::Key_P);
    QTest::keyClick(pane_.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pane_.get(), Qt::Key_C, Qt::ControlModifier);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    const auto *copy = dynamic_cast<const TextInPieces *>(data);
    QVERIFY(copy);
    const std::unique_ptr<TextInPieces::Transfer> transfer = copy->StartTransfer();
    QVERIFY(transfer);
    QByteArray bytes = transfer->Next(1000);
    if (readWhole)
        QVERIFY(data->text() == "p" + text);
    for (QByteArray piece; !(piece = transfer->Next(1000)).isEmpty();)
        bytes += piece;
    QVERIFY(bytes == ("p" + text).toUtf8());
}

PALVERN_REGISTER_TEST(TestPaneCopy)

#include "tst_panecopy.moc"
