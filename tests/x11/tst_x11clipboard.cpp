// The window's copy on a real X11 display, against a second program that takes the clipboard.
//
// The X server settles who owns the clipboard by the time stamp each claim carries: a claim
// older than the present owner's is turned down. While the window converts a large text it
// handles no events, so a program that takes the clipboard then does so after the last event
// the window saw; a copy that claimed with that event's time lost to it.

#include "platform/Application.h"
#include "tests/support/GuiDriver.h"
#include "tests/ui/MainWindowFixture.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTextBlock>
#include <QThread>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// The X client that owns the clipboard (or the selection) now, asked over the window's own
// connection without handling any of its events.
xcb_window_t ClipboardOwner(const char *name = "CLIPBOARD")
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11->connection();
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
        connection,
        xcb_get_selection_owner(connection, atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE)),
        nullptr);
    const xcb_window_t window = owner ? owner->owner : XCB_NONE;
    std::free(owner);
    std::free(atom);
    return window;
}

// The clipboard's (or the selection's) text as another X client reads it. The event loop keeps
// running meanwhile, so that this program can hand over a text it owns.
QString ReadByOtherProgram(const QString &selection = QStringLiteral("clipboard"))
{
    QProcess xclip;
    QSignalSpy finished(&xclip, &QProcess::finished);
    xclip.start(PALVERN_XCLIP, {"-selection", selection, "-o"});
    if (!xclip.waitForStarted() || !finished.wait(60000))
        return QStringLiteral("<xclip did not finish>");
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

// A slow other program: it asks for the clipboard's UTF-8 text over a connection of its own and
// takes the pieces one by one, letting the window run meanwhile and calling between after the
// first piece. The bytes, or none where the owner gave no pieces.
QByteArray ReadInPiecesSlowly(const std::function<void()> &between)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const auto atom = [connection](const char *name) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    };
    const xcb_atom_t property = atom("_PALVERN_SLOW_READ");
    const xcb_atom_t incr = atom("INCR");
    const xcb_window_t window = xcb_generate_id(connection);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK,
                      &events);
    xcb_convert_selection(connection, window, atom("CLIPBOARD"), atom("UTF8_STRING"), property,
                          XCB_CURRENT_TIME);
    xcb_flush(connection);
    // Takes the property's value, and so asks for the next piece.
    const auto take = [&](xcb_atom_t *type) {
        xcb_get_property_reply_t *reply =
            xcb_get_property_reply(connection,
                                   xcb_get_property(connection, 1, window, property,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 28),
                                   nullptr);
        QByteArray value;
        if (reply) {
            *type = reply->type;
            value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        }
        std::free(reply);
        xcb_flush(connection);
        return value;
    };
    QByteArray text;
    bool pieces = false;
    int taken = 0;
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents();
        xcb_generic_event_t *event = xcb_poll_for_event(connection);
        if (!event) {
            QThread::msleep(1);
            continue;
        }
        const uint8_t type = event->response_type & 0x7f;
        const bool notified = type == XCB_SELECTION_NOTIFY;
        const bool piece =
            type == XCB_PROPERTY_NOTIFY &&
            reinterpret_cast<xcb_property_notify_event_t *>(event)->state == XCB_PROPERTY_NEW_VALUE;
        std::free(event);
        if (notified) {
            xcb_atom_t kind = XCB_NONE;
            take(&kind);
            pieces = kind == incr;
            if (!pieces)
                break;
        } else if (piece && pieces) {
            xcb_atom_t kind = XCB_NONE;
            const QByteArray value = take(&kind);
            if (value.isEmpty())
                break;
            text += value;
            if (++taken == 1)
                between();
        }
    }
    xcb_disconnect(connection);
    return pieces ? text : QByteArray();
}
} // namespace

class TestX11Clipboard : public QObject
{
    Q_OBJECT

private slots:
    void copyWinsOverAClaimMadeDuringTheConversion_data();
    void copyWinsOverAClaimMadeDuringTheConversion();
    void paneCopyReachesOtherPrograms_data();
    void paneCopyReachesOtherPrograms();
    void copyGoesOnWhenReplacedMidTransfer();
    void paneSelectionReplacesAnotherProgramsSelection();
    void pasteFromOtherProgramIsExact_data();
    void pasteFromOtherProgramIsExact();
};

void TestX11Clipboard::copyWinsOverAClaimMadeDuringTheConversion_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("escaped");

    QTest::newRow("short text") << "<a href=\"x\">"
                                << "&lt;a href=&quot;x&quot;&gt;";
    // Ten million characters unless the environment says otherwise (the sanitizer build,
    // whose handing over of a large text to another program is slow, takes one million).
    bool ok = false;
    const int millions = qEnvironmentVariableIntValue("PALVERN_X11_COPY_MILLIONS", &ok);
    const int lines = (ok && millions > 0 ? millions : 10) * 100000;
    QTest::newRow("a large text") << QString("<p>&amp;\r\n").repeated(lines)
                                  << QString("&lt;p&gt;&amp;amp;\r\n").repeated(lines);
}

void TestX11Clipboard::copyWinsOverAClaimMadeDuringTheConversion()
{
    QFETCH(QString, source);
    QFETCH(QString, escaped);

    Window w;
    w.Show();
    ClickNextMenuEntry("EscapeCopy1");
    ClickArrowStrip(w.button("btnEscape"));
    QTRY_VERIFY(!QApplication::activePopupWidget());
    w.source()->SetText(source);

    // xclip takes the clipboard after the conversion, right before the window's copy, while
    // the window is still busy with the click.
    QProcess other;
    bool otherTookIt = false;
    w.clipboard->beforeWrite = [&] {
        const xcb_window_t before = ClipboardOwner();
        other.start(PALVERN_XCLIP, {"-selection", "clipboard", "-i", "-quiet"});
        other.waitForStarted();
        other.write("other program's text");
        other.waitForBytesWritten();
        other.closeWriteChannel();
        const QDeadlineTimer deadline(10000);
        while (!otherTookIt && !deadline.hasExpired()) {
            otherTookIt = ClipboardOwner() != before;
            QThread::msleep(5);
        }
    };

    const auto seen = AnswerNextModal(Qt::Key_Return);
    ClickMainPart(w.button("btnEscape"));
    QVERIFY(otherTookIt);
    QVERIFY2(!seen->seen, qPrintable("the copy failed: " + seen->text));
    QVERIFY(w.output()->Text() == escaped);
    const QString read = ReadByOtherProgram();
    QVERIFY2(read == escaped, qPrintable(QString("another program read %1 characters, starting %2")
                                             .arg(read.size())
                                             .arg(read.left(40))));
    QCOMPARE(w.source()->Text(), source);
    other.kill();
    other.waitForFinished();
}

void TestX11Clipboard::paneCopyReachesOtherPrograms_data()
{
    QTest::addColumn<QString>("where"); // the letter typed right after the copy
    QTest::addColumn<bool>("faces");    // lines of faces, each a surrogate pair, after the text

    QTest::newRow("at the end") << "end" << false;
    QTest::newRow("in the middle") << "middle" << false;
    QTest::newRow("at the start") << "start" << false;
    // Read by the other program before the pane has read it, it goes in pieces, never one
    // between the two halves of a pair.
    QTest::newRow("faces, at the end") << "end" << true;
}

void TestX11Clipboard::paneCopyReachesOtherPrograms()
{
    QFETCH(QString, where);
    QFETCH(bool, faces);

    // An edited pane's text, large enough that the pane reads it from the event loop.
    Window w;
    w.Show();
    QString text = QString("a <b>\r\nline\nend\r").repeated(40000) + QChar(0x2029) + "last";
    if (faces)
        text +=
            (QStringLiteral("\n") + QString::fromUtf8("\U0001F600").repeated(500)).repeated(3000);
    w.source()->SetText(text);
    QTRY_VERIFY(!w.source()->Filling());
    w.source()->setFocus();
    QTest::keyClick(w.source(), Qt::Key_X);
    text.prepend(u'x');
    // Select All gives X11's selection the text, Ctrl+C the clipboard; an edit right after
    // them, wherever it is, leaves both as they were.
    QTest::keyClick(w.source(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w.source(), Qt::Key_C, Qt::ControlModifier);
    QString edited = text;
    if (where == "end") {
        QTest::keyClick(w.source(), Qt::Key_End, Qt::ControlModifier);
        edited += "y";
    } else if (where == "middle") {
        // Each 16 units of the text hold three lines: line 60,000 starts at unit 320,001.
        QTextCursor cursor = w.source()->textCursor();
        cursor.setPosition(w.source()->document()->findBlockByNumber(60000).position());
        w.source()->setTextCursor(cursor);
        edited.insert(320001, u'y');
    } else {
        QTest::keyClick(w.source(), Qt::Key_Home, Qt::ControlModifier);
        edited.prepend(u'y');
    }
    QTest::keyClick(w.source(), Qt::Key_Y);
    QVERIFY(w.source()->Text() == edited);
    const QString clipboard = ReadByOtherProgram();
    QVERIFY2(clipboard == text, qPrintable(QString("the clipboard held %1 characters, starting %2")
                                               .arg(clipboard.size())
                                               .arg(clipboard.left(40))));
    const QString primary = ReadByOtherProgram(QStringLiteral("primary"));
    QVERIFY2(primary == text, qPrintable(QString("the selection held %1 characters, starting %2")
                                             .arg(primary.size())
                                             .arg(primary.left(40))));
}

void TestX11Clipboard::copyGoesOnWhenReplacedMidTransfer()
{
    // A large copy of an edited pane, read by a slow program; the user copies something else
    // after its first piece: it still gets the whole of the first copy.
    Window w;
    w.Show();
    QString text = QString("a <b>\r\nline\nend\r").repeated(100000) + "last";
    w.source()->SetText(text);
    QTRY_VERIFY(!w.source()->Filling());
    w.source()->setFocus();
    QTest::keyClick(w.source(), Qt::Key_X);
    text.prepend(u'x');
    QTest::keyClick(w.source(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w.source(), Qt::Key_C, Qt::ControlModifier);
    const QByteArray read = ReadInPiecesSlowly([&] {
        QTest::keyClick(w.source(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(w.source(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(w.source(), Qt::Key_C, Qt::ControlModifier);
    });
    QVERIFY2(read == text.toUtf8(), qPrintable(QString("%1 bytes read").arg(read.size())));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("x"));
}

void TestX11Clipboard::paneSelectionReplacesAnotherProgramsSelection()
{
    // Another program owns X11's selection first.
    QProcess other;
    other.start(PALVERN_XCLIP, {"-selection", "primary", "-i", "-quiet"});
    QVERIFY(other.waitForStarted());
    other.write("other program's text");
    other.closeWriteChannel();
    QTRY_COMPARE(ReadByOtherProgram(QStringLiteral("primary")), "other program's text");

    Window w;
    w.Show();
    const QString text = QStringLiteral("alpha\r\nbeta\rgamma\ndelta");
    w.source()->SetText(text);
    w.source()->setFocus();
    // Qt's own Shift+Down, then the pane's own Shift+End: the lines as the text has them.
    QTest::keyClick(w.source(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(w.source(), Qt::Key_Down);
    QTest::keyClick(w.source(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(w.source(), Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(ReadByOtherProgram(QStringLiteral("primary")), "beta\rgamma");

    // A middle-click after delta pastes it there.
    QTextCursor end(w.source()->document());
    end.movePosition(QTextCursor::End);
    const QPoint after = w.source()->cursorRect(end).center() + QPoint(20, 0);
    QTest::mouseClick(w.source()->viewport(), Qt::MiddleButton, {}, after);
    QCOMPARE(w.source()->Text(), text + "beta\rgamma");
    other.kill();
    other.waitForFinished();
}

void TestX11Clipboard::pasteFromOtherProgramIsExact_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    const QString clipboard = QStringLiteral("clipboard");
    const QChar bom(0xFEFF);
    const QChar nul(0);
    for (const QString target : {"UTF8_STRING", "text/plain;charset=utf-8"}) {
        const QByteArray name = target.toLatin1();
        QTest::newRow(name + ": leading byte order mark") << clipboard << target
                                                          << QByteArray("\xEF\xBB\xBF"
                                                                        "abc")
                                                          << bom + QStringLiteral("abc");
        QTest::newRow(name + ": NULs, the last at the end")
            << clipboard << target << QByteArray("a\0b\r\nc\0", 7)
            << QStringLiteral("a") + nul + "b\r\nc" + nul;
        QTest::newRow(name + ": mark, breaks of every kind, two NULs")
            << clipboard << target
            << QByteArray("\xEF\xBB\xBF"
                          "a\r\nb\rc\n\xE2\x80\xA8"
                          "d\0\0",
                          16)
            << bom + QStringLiteral("a\r\nb\rc\n") + QChar(0x2028) + "d" + nul + nul;
    }
    // Larger than one request can carry: the owner sends it in pieces (INCR), which come in
    // while the window goes on, and it fills the pane in stages.
    const QByteArray lines =
        QByteArray("<a href=\"x\">&amp; caf\xC3\xA9</a>\r\n").repeated(800 * 1000);
    QTest::newRow("UTF8_STRING: 21 MB in pieces")
        << clipboard << QStringLiteral("UTF8_STRING") << "\xEF\xBB\xBF" + lines + '\0'
        << bom + QString::fromUtf8(lines) + nul;
    // X11's selection, pasted with a middle-click after the last character.
    QTest::newRow("selection: mark and a trailing NUL")
        << QStringLiteral("primary") << QStringLiteral("UTF8_STRING")
        << QByteArray("\xEF\xBB\xBF"
                      "a\r\nb\0",
                      8)
        << bom + QStringLiteral("a\r\nb") + nul;
}

void TestX11Clipboard::pasteFromOtherProgramIsExact()
{
    QFETCH(QString, selection);
    QFETCH(QString, target);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    Window w;
    w.Show();
    w.source()->SetText(QStringLiteral("<>"));
    const bool primary = selection == QLatin1String("primary");
    const char *name = primary ? "PRIMARY" : "CLIPBOARD";
    const xcb_window_t before = ClipboardOwner(name);
    QProcess other;
    other.start(PALVERN_XCLIP, {"-selection", selection, "-t", target, "-i", "-quiet"});
    QVERIFY(other.waitForStarted());
    other.write(bytes);
    other.waitForBytesWritten();
    other.closeWriteChannel();
    QTRY_VERIFY(ClipboardOwner(name) != before);

    w.source()->setFocus();
    if (primary) {
        // A middle-click after the last character.
        QTextCursor end(w.source()->document());
        end.movePosition(QTextCursor::End);
        const QPoint after = w.source()->cursorRect(end).center() + QPoint(20, 0);
        QTest::mouseClick(w.source()->viewport(), Qt::MiddleButton, {}, after);
        QVERIFY(w.source()->Text() == "<>" + text);
    } else {
        // Ctrl+V between the two characters.
        QTest::keyClick(w.source(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(w.source(), Qt::Key_Left);
        QTest::keyClick(w.source(), Qt::Key_V, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!w.source()->Filling(), 60000);
        QVERIFY(w.source()->Text() == "<" + text + ">");
    }
    other.kill();
    other.waitForFinished();
}

int main(int argc, char *argv[])
{
    Application application(argc, argv);
    Application::setApplicationName(QStringLiteral("palvern"));
    Application::setQuitOnLastWindowClosed(false);
    TestX11Clipboard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11clipboard.moc"
