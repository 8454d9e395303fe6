// The window's clipboard flows: the copy and paste actions, a clipboard with no text, one that
// refuses to be read or written or changes while it is read, a failure nobody expected, and
// line breaks kept on their way through.

#include "tests/support/GuiDriver.h"
#include "tests/support/TestRegistry.h"
#include "tests/ui/MainWindowFixture.h"

#include <QImage>
#include <QMimeData>
#include <QtTest>

#include <exception>
#include <new>
#include <stdexcept>

// Lets a data column hold an exception_ptr; addColumn and QFETCH work only with types known to the
// meta-type system. It must stand outside any namespace.
Q_DECLARE_METATYPE(std::exception_ptr)

class TestClipboardFlows : public QObject
{
    Q_OBJECT

private slots:
    // The clipboard is shared by the whole process and outlives each Window, so every row starts
    // from a known text that also shows whether anything was written.
    void init() { QGuiApplication::clipboard()->setText(QStringLiteral("untouched")); }

    void pasteActions_data();
    void pasteActions();
    void pasteWithoutText_data();
    void pasteWithoutText();
    void refusedClipboardWrite_data();
    void refusedClipboardWrite();
    void unexpectedFailureReachesTheErrorHandler_data();
    void unexpectedFailureReachesTheErrorHandler();
    void clipboardChangesWhilePasting_data();
    void clipboardChangesWhilePasting();
    void lineBreakStyleCarriesToClipboard_data();
    void lineBreakStyleCarriesToClipboard();
};

void TestClipboardFlows::pasteActions_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("output");

    QTest::newRow("paste, escape & copy") << "PasteEscapeCopy1"
                                          << "<a & b>"
                                          << "&lt;a &amp; b&gt;";
    QTest::newRow("paste, unescape & copy") << "PasteUnescapeCopy1"
                                            << "&lt;a &amp; b&gt;"
                                            << "<a & b>";
}

void TestClipboardFlows::pasteActions()
{
    QFETCH(QString, entry);
    QFETCH(QString, clipboard);
    QFETCH(QString, output);

    Window w;
    w.Show();
    QGuiApplication::clipboard()->setText(clipboard);
    // A text that differs from the clipboard's, so the check below proves that the paste replaced
    // it and did not add to it.
    w.source()->SetText("old source");
    w.action(entry)->trigger();
    QCOMPARE(w.source()->Text(), clipboard);
    QCOMPARE(w.output()->Text(), output);
    QCOMPARE(ClipboardText(), output);
    // The busy cursor shows while the text goes to the clipboard, and only then.
    QVERIFY(w.clipboard->busyWhileWriting);
    // Null means no override cursor is left on the application's stack.
    QVERIFY(!QGuiApplication::overrideCursor());
    // A paste entry becomes the button's current action like any other, so the button shows its
    // caption. "PasteEscapeCopy1" does not contain "Unescape" and so belongs to btnEscape.
    QCOMPARE(w.button(entry.contains("Unescape") ? "btnUnescape" : "btnEscape")->text(),
             w.action(entry)->text());
}

void TestClipboardFlows::pasteWithoutText_data()
{
    // A key for the branches in the test, not the text itself.
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("refuseRead");
    QTest::addColumn<Qt::Key>("answer");

    QTest::newRow("empty text, Enter") << "empty" << false << Qt::Key_Return;
    QTest::newRow("empty text, Esc") << "empty" << false << Qt::Key_Escape;
    QTest::newRow("empty but not null text") << "empty, not null" << false << Qt::Key_Return;
    QTest::newRow("nothing at all") << "cleared" << false << Qt::Key_Return;
    QTest::newRow("no plain text format") << "html only" << false << Qt::Key_Return;
    QTest::newRow("an image only") << "image only" << false << Qt::Key_Return;
    // Here the clipboard does hold a text, so only the refusal can bring up the message.
    QTest::newRow("clipboard cannot be read") << "text" << true << Qt::Key_Escape;
}

void TestClipboardFlows::pasteWithoutText()
{
    QFETCH(QString, clipboard);
    QFETCH(bool, refuseRead);
    QFETCH(Qt::Key, answer);

    Window w;
    w.Show();
    if (clipboard == "empty") {
        QGuiApplication::clipboard()->setText(QString());
    } else if (clipboard == "empty, not null") {
        // QString() above is null, while this one is empty but not null. The check after it makes
        // sure the clipboard keeps that difference, or the row would merely repeat the first.
        QGuiApplication::clipboard()->setText(QStringLiteral(""));
        QVERIFY(!QGuiApplication::clipboard()->text().isNull());
    } else if (clipboard == "image only") {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(image);
        // Confirms the starting point: an image on the clipboard must not come with a text of its
        // own.
        QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasText());
    } else if (clipboard == "cleared") {
        QGuiApplication::clipboard()->clear();
    } else if (clipboard == "html only") {
        auto *data = new QMimeData;
        data->setData("text/html", "<b>bold</b>");
        // The clipboard takes ownership of the data object, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(data);
    } else {
        QGuiApplication::clipboard()->setText("text");
    }
    // The formats are compared before and after to show that the clipboard was left as it was,
    // whatever it held; an image or HTML would not show up in a comparison of texts. The lambda
    // also copes with a clipboard that offers no data at all.
    const auto formats = [] {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        return data ? data->formats() : QStringList();
    };
    const QStringList formatsBefore = formats();
    w.clipboard->refuseRead = refuseRead;
    w.source()->SetText("source stays");
    w.output()->SetText("output stays");

    for (const QString entry : {"PasteEscapeCopy1", "PasteUnescapeCopy1"}) {
        // Must be arranged before the trigger: the message box is modal and holds the trigger
        // until it is closed, so by the next line it has been seen and answered.
        const auto seen = AnswerNextModal(answer);
        w.action(entry)->trigger();
        QVERIFY(seen->seen);
        QCOMPARE(seen->title, "Information");
        QCOMPARE(seen->text, "There is no text on the Clipboard");
        QCOMPARE(seen->icon, QMessageBox::Information);
        QCOMPARE(seen->buttons, QStringList{"OK"});
        QVERIFY(seen->closedByKey);
        QCOMPARE(w.source()->Text(), "source stays");
        QCOMPARE(w.output()->Text(), "output stays");
        // The count runs on through both entries, so neither of them may have tried to write, not
        // even an empty text.
        QCOMPARE(w.clipboard->writes, 0);
        QCOMPARE(formats(), formatsBefore);
    }
}

void TestClipboardFlows::refusedClipboardWrite_data()
{
    // Either the object name of a drop-down entry or the shortcut "Alt+U"; the test branches on it
    // throughout.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("output");

    QTest::newRow("escape & copy picked") << "EscapeCopy1"
                                          << "<x>"
                                          << "&lt;x&gt;";
    QTest::newRow("unescape & copy by Alt+U") << "Alt+U"
                                              << "&lt;x&gt;"
                                              << "<x>";
    QTest::newRow("paste, escape & copy") << "PasteEscapeCopy1"
                                          << "pasted <y>"
                                          << "pasted &lt;y&gt;";
}

void TestClipboardFlows::refusedClipboardWrite()
{
    QFETCH(QString, how);
    QFETCH(QString, source);
    QFETCH(QString, output);

    Window w;
    w.Show();
    // Shortcuts such as Alt+U reach only the active window.
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    // The shortcut runs whatever mode the button is in, so Unescape & Copy is picked first. This
    // happens before writes are refused, so that the pick itself brings up no message.
    if (how == "Alt+U") {
        ClickNextMenuEntry("UnescapeCopy1");
        ClickArrowStrip(w.button("btnUnescape"));
    }
    // For the paste row the clipboard supplies the source and the pane holds "old"; the other rows
    // have the text in the pane already. Setting the clipboard here also wipes out what the pick
    // for Alt+U copied.
    QGuiApplication::clipboard()->setText(how.startsWith("Paste") ? source : "untouched");
    w.source()->SetText(how.startsWith("Paste") ? "old" : source);
    w.clipboard->refuseWrite = true;

    const auto seen = AnswerNextModal(Qt::Key_Return);
    if (how == "Alt+U") {
        QTest::keyClick(w.source(), Qt::Key_U, Qt::AltModifier);
        QTRY_VERIFY(seen->seen);
    } else if (how.startsWith("Paste")) {
        w.action(how)->trigger();
    } else {
        // The click on the entry is arranged first, because the drop-down opens only with the
        // click on the arrow.
        ClickNextMenuEntry(how);
        ClickArrowStrip(w.button("btnEscape"));
    }
    QTRY_VERIFY(seen->seen);
    QCOMPARE(seen->text, "Cannot open clipboard.");
    QCOMPARE(seen->title, "Palvern");
    QCOMPARE(seen->icon, QMessageBox::Critical);
    QCOMPARE(seen->buttons, QStringList{"OK"});
    QCOMPARE(w.source()->Text(), source);
    // The converted text is shown even though the copy failed, so the user does not lose the
    // result.
    QCOMPARE(w.output()->Text(), output);
    // A refused write leaves the earlier contents: "untouched", or for the paste row the text that
    // was pasted.
    QCOMPARE(ClipboardText(), how.startsWith("Paste") ? source : "untouched");

    // The program carries on: once the clipboard takes text again, the same button copies.
    w.clipboard->refuseWrite = false;
    // The main part runs the button's current action again. In the paste row that pastes once
    // more, and since the clipboard still holds "pasted <y>" the output is the same "pasted
    // &lt;y&gt;".
    ClickMainPart(w.button(how == "Alt+U" ? "btnUnescape" : "btnEscape"));
    QTRY_COMPARE(ClipboardText(), output);
}

void TestClipboardFlows::unexpectedFailureReachesTheErrorHandler_data()
{
    // An exception_ptr can carry a thrown value of any type, so one column serves both the
    // standard exceptions and the plain int below.
    QTest::addColumn<std::exception_ptr>("failure");
    QTest::addColumn<QString>("message");

    QTest::newRow("out of memory")
        << std::make_exception_ptr(std::bad_alloc()) << "std::bad_alloc.";
    // The message is the exception's own text with a full stop added.
    QTest::newRow("a failure with its own message")
        << std::make_exception_ptr(std::runtime_error("The copy went wrong"))
        << "The copy went wrong.";
    // An int has no text to show, so the handler falls back to a fixed message.
    QTest::newRow("no standard exception") << std::make_exception_ptr(42) << "Unknown failure.";
}

void TestClipboardFlows::unexpectedFailureReachesTheErrorHandler()
{
    QFETCH(std::exception_ptr, failure);
    QFETCH(QString, message);

    Window w;
    w.Show();
    // The mode is picked while writing still works; the failure is set only afterwards, so it hits
    // the click below and nothing earlier.
    ClickNextMenuEntry("EscapeCopy1");
    ClickArrowStrip(w.button("btnEscape"));
    w.source()->SetText("<x>");
    w.clipboard->writeFailure = failure;

    const auto seen = AnswerNextModal(Qt::Key_Return);
    ClickMainPart(w.button("btnEscape"));
    QTRY_VERIFY(seen->seen);
    QCOMPARE(seen->text, message);
    QCOMPARE(seen->title, "Palvern");
    QCOMPARE(seen->icon, QMessageBox::Critical);
    QCOMPARE(w.output()->Text(), "&lt;x&gt;");
    // The busy cursor is on while the text is written, so it must be taken off even when an
    // exception leaves that step.
    QVERIFY(!QGuiApplication::overrideCursor());

    // The program carries on.
    w.clipboard->writeFailure = nullptr;
    // Another text than before, so a result left over from the failed run cannot pass.
    w.source()->SetText("<y>");
    ClickMainPart(w.button("btnEscape"));
    QCOMPARE(ClipboardText(), "&lt;y&gt;");
}

void TestClipboardFlows::clipboardChangesWhilePasting_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("output");

    // The clipboard text is "<read> &amp;". Escaping turns its ampersand into another "&amp;",
    // which gives "&amp;amp;"; unescaping turns "&amp;" into "&" and leaves the bare angle
    // brackets alone.
    QTest::newRow("paste, escape & copy") << "PasteEscapeCopy1"
                                          << "&lt;read&gt; &amp;amp;";
    QTest::newRow("paste, unescape & copy") << "PasteUnescapeCopy1"
                                            << "<read> &";
}

void TestClipboardFlows::clipboardChangesWhilePasting()
{
    QFETCH(QString, entry);
    QFETCH(QString, output);

    // Another program copies right after the window read the clipboard: the window goes on
    // with what it read, and its own copy, which comes later, is what the clipboard holds.
    Window w;
    w.Show();
    QGuiApplication::clipboard()->setText("<read> &amp;");
    // A window that read the clipboard a second time would get this text, and the source or the
    // output would show it.
    w.clipboard->afterRead = [] {
        QGuiApplication::clipboard()->setText("another program's");
    };
    w.action(entry)->trigger();
    QCOMPARE(w.source()->Text(), "<read> &amp;");
    QCOMPARE(w.output()->Text(), output);
    QCOMPARE(ClipboardText(), output);
}

void TestClipboardFlows::lineBreakStyleCarriesToClipboard_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("copied");

    QTest::newRow("CRLF stays CRLF") << "<a>\r\n<b>\r\n"
                                     << "&lt;a&gt;\r\n&lt;b&gt;\r\n";
    QTest::newRow("LF stays LF") << "<a>\n<b>\n"
                                 << "&lt;a&gt;\n&lt;b&gt;\n";
    // Qt's toPlainText would turn the no-break space into an ordinary one, so this row fails if a
    // pane's text is taken that way.
    QTest::newRow("lone CR and no-break space stay")
        << QString::fromUtf8("a\rb\u00a0<") << QString::fromUtf8("a\rb\u00a0&lt;");
}

void TestClipboardFlows::lineBreakStyleCarriesToClipboard()
{
    QFETCH(QString, pasted);
    QFETCH(QString, copied);

    Window w;
    w.Show();
    // Pasted by the user with Ctrl+V into the source pane, copied out by Escape & Copy.
    QGuiApplication::clipboard()->setText(pasted);
    w.source()->setFocus();
    // Goes through the pane's own paste, not through the window's paste actions, which
    // pasteActions covers.
    QTest::keyClick(w.source(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.source()->Text(), pasted);
    ClickNextMenuEntry("EscapeCopy1");
    ClickArrowStrip(w.button("btnEscape"));
    QCOMPARE(ClipboardText(), copied);

    // Select all and copy from the output pane gives the same text.
    QGuiApplication::clipboard()->setText("untouched");
    // Ctrl+C takes the text from the pane's selection, another way out than the button's copy. The
    // clipboard was reset just before, so the text must come from here.
    w.output()->setFocus();
    QTest::keyClick(w.output(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w.output(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(ClipboardText(), copied);

    // A line typed into the source pane takes the pane's line breaks.
    if (pasted.contains("\n")) {
        // The cursor goes to the end so that Return adds a line there. With CRLF the pasted text
        // already ends in a break, so the copy becomes "&lt;a&gt;\r\n&lt;b&gt;\r\n\r\nc". The row
        // with the lone CR has no "\n" and skips this part.
        w.source()->moveCursor(QTextCursor::End);
        QTest::keyClick(w.source(), Qt::Key_Return);
        QTest::keyClicks(w.source(), "c");
        ClickMainPart(w.button("btnEscape"));
        // "\r\n" is looked for first, since a CRLF text contains "\n" as well.
        const QString lineBreak = pasted.contains("\r\n") ? "\r\n" : "\n";
        QCOMPARE(ClipboardText(), copied + lineBreak + "c");
    }
}

PALVERN_REGISTER_TEST(TestClipboardFlows)

#include "tst_clipboardflows.moc"
