// Large texts in the window: conversions and copies while a pane still fills, a new text
// replacing a running fill, the user's paste of a large text, and the progress in the caption
// strip.

#include "platform/pane/PaneDisplayLines.h"
#include "platform/pane/PaneReader.h"
#include "tests/support/GuiDriver.h"
#include "tests/support/TestRegistry.h"
#include "tests/ui/MainWindowFixture.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QtTest>

namespace {

// Numbered lines of at least units code units, each different, with all five characters.
QString Lines(qsizetype units, const QString &word = QStringLiteral("line"))
{
    QString text;
    for (int line = 0; text.size() < units; ++line)
        text += QStringLiteral("<%1 n=\"%2\">a & 'b'</%1>\r\n").arg(word).arg(line);
    return text;
}

QString Escaped(QString text)
{
    return text.replace("&", "&amp;")
        .replace("<", "&lt;")
        .replace(">", "&gt;")
        .replace("\"", "&quot;")
        .replace("'", "&apos;");
}

TFrameEditor *Frame(const Window &w, const char *name)
{
    return w.window.findChild<TFrameEditor *>(name);
}

} // namespace

class TestLargeTexts : public QObject
{
    Q_OBJECT

private slots:
    void init() { QGuiApplication::clipboard()->setText(QStringLiteral("untouched")); }

    void conversionWhileAFillRuns();
    void copyVariantBeforeTheFillEnds();
    void userPasteOfALargeText();
    void lineBreakAtAPieceEnd();
    void heldUtf8SourceLeftMidWay_data();
    void heldUtf8SourceLeftMidWay();
    void progressShowsForLargeFillsOnly_data();
    void progressShowsForLargeFillsOnly();
};

void TestLargeTexts::conversionWhileAFillRuns()
{
    Window w;
    w.Show();
    const QString first = Lines(400 * 1000);
    w.source()->SetText(first);
    QVERIFY(w.source()->Filling());
    ClickMainPart(w.button("btnEscape"));
    QCOMPARE(w.output()->Text(), Escaped(first));
    QVERIFY(w.output()->Filling());

    // A second conversion while the output pane still fills replaces that fill.
    const QString second = Lines(300 * 1000, "row");
    w.source()->SetText(second);
    ClickMainPart(w.button("btnEscape"));
    QCOMPARE(w.output()->Text(), Escaped(second));
    QTRY_VERIFY(!w.output()->Filling() && !w.source()->Filling());
    // The output document holds the second result alone: an edit reads it back whole.
    w.output()->moveCursor(QTextCursor::End);
    QTest::keyClicks(w.output(), "!");
    QCOMPARE(w.output()->Text(), Escaped(second) + "!");
    QCOMPARE(w.output()->UsesCrlf(), true);
}

void TestLargeTexts::copyVariantBeforeTheFillEnds()
{
    Window w;
    w.Show();
    const QString text = Lines(500 * 1000);
    w.source()->SetText(text);
    ClickNextMenuEntry("EscapeCopy1");
    ClickArrowStrip(w.button("btnEscape"));
    QVERIFY(w.output()->Filling());
    QCOMPARE(ClipboardText(), Escaped(text));

    // The pane's own copy of everything, too.
    w.output()->setFocus();
    QTest::keyClick(w.output(), Qt::Key_A, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText("other");
    QTest::keyClick(w.output(), Qt::Key_C, Qt::ControlModifier);
    QVERIFY(w.output()->Filling());
    QCOMPARE(ClipboardText(), Escaped(text));
}

void TestLargeTexts::userPasteOfALargeText()
{
    Window w;
    w.Show();
    const QString text = Lines(600 * 1000);
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(w.source(), Qt::Key_V, Qt::ControlModifier);
    QVERIFY(w.source()->Filling());
    QCOMPARE(w.source()->Text(), text);
    QVERIFY(w.source()->UsesCrlf());
    ClickMainPart(w.button("btnEscape"));
    QCOMPARE(w.output()->Text(), Escaped(text));
    QTRY_VERIFY(!w.output()->Filling() && !w.source()->Filling());
    QCOMPARE(w.source()->Text(), text);
}

void TestLargeTexts::lineBreakAtAPieceEnd()
{
    Window w;
    w.Show();
    // The conversion's first piece ends between the CR and the LF.
    const int xs = 256 * 1024 - 1, ys = 100 * 1000;
    const QString text = QString(xs, u'x') + "\r\n" + QString(ys, u'y');
    w.source()->SetText(text);
    ClickMainPart(w.button("btnEscape"));
    QTRY_VERIFY(!w.output()->Filling());
    // Both lines in display lines, and no empty line between them.
    const int max = int(PaneDisplayLines::MaxLength);
    QCOMPARE(w.output()->document()->blockCount(), (xs + max - 1) / max + (ys + max - 1) / max);
    // An edit makes the pane read its document back.
    w.output()->moveCursor(QTextCursor::End);
    QTest::keyClicks(w.output(), "!");
    QCOMPARE(w.output()->Text(), text + "!");
}

void TestLargeTexts::heldUtf8SourceLeftMidWay_data()
{
    QTest::addColumn<QString>("then"); // what the user does while the output still fills

    QTest::newRow("a new conversion") << "unescape";
    QTest::newRow("the source replaced") << "type";
    QTest::newRow("the output typed into") << "output";
}

void TestLargeTexts::heldUtf8SourceLeftMidWay()
{
    QFETCH(QString, then);

    // A large paste is held as UTF-8 once it is in; a conversion of it decodes it as it goes.
    // Whatever the user does before the conversion is whole, the result is exactly the text's.
    Window w;
    w.Show();
    const QString face = QString::fromUtf8("\U0001F600");
    const QString text = (face + Lines(200) + face + "&amp;\r").repeated(3000);
    QGuiApplication::clipboard()->setText(text);
    w.source()->setFocus();
    QTest::keyClick(w.source(), Qt::Key_V, Qt::ControlModifier);
    QTRY_VERIFY(!w.source()->Filling());
    QTRY_VERIFY(!w.source()->ReadText()->Utf8().isNull());
    ClickMainPart(w.button("btnEscape"));
    QVERIFY(w.output()->Filling());
    QString expected = Escaped(text);
    if (then == "unescape") {
        ClickMainPart(w.button("btnUnescape"));
        expected = QString(text).replace("&amp;", "&");
    } else if (then == "type") {
        QTest::keyClick(w.source(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.source(), "x");
        QCOMPARE(w.source()->Text(), QStringLiteral("x"));
    } else {
        // Typed at the start of the output, where the fill has gone in already.
        w.output()->setFocus();
        w.output()->moveCursor(QTextCursor::Start);
        QTest::keyClicks(w.output(), "x");
        expected.prepend(u'x');
    }
    QTRY_VERIFY(!w.output()->Filling());
    QVERIFY(w.output()->Text() == expected);
    // An edit makes the pane read its document back.
    w.output()->moveCursor(QTextCursor::End);
    QTest::keyClicks(w.output(), "!");
    QVERIFY(w.output()->Text() == expected + "!");
}

void TestLargeTexts::progressShowsForLargeFillsOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shows");

    // A small fill is over before the event loop turns; a large one runs on through many turns.
    // The window's own delay before the progress shows is left out (set to nothing), so that
    // the case does not depend on how fast the machine fills.
    // Characters as a user counts them: a surrogate pair is one.
    const QString faces = QString::fromUtf8("\U0001F600\r\n").repeated(1000);
    QTest::newRow("small") << Lines(1000) << false;
    QTest::newRow("large") << Lines(2000 * 1000) + faces << true;
}

void TestLargeTexts::progressShowsForLargeFillsOnly()
{
    QFETCH(QString, text);
    QFETCH(bool, shows);

    Window w;
    w.Show();
    TFrameEditor *frame = Frame(w, "frameDest");
    auto *bar = frame->findChild<QProgressBar *>("pbFill");
    auto *size = frame->findChild<QLabel *>("lbFill");
    frame->findChild<QTimer *>("progressDelay")->setInterval(0);
    w.source()->SetText(text);
    ClickMainPart(w.button("btnEscape"));
    bool seen = false;
    int lastValue = 0;
    bool rising = true;
    while (w.output()->Filling() || w.source()->Filling()) {
        QCoreApplication::processEvents();
        if (bar->isVisible()) {
            seen = true;
            rising = rising && bar->value() >= lastValue;
            lastValue = bar->value();
            const qsizetype characters = Escaped(text).size() - text.count(QChar(0xd83d));
            QCOMPARE(size->text(), QLocale().toString(characters) + QStringLiteral(" characters"));
        }
    }
    QCOMPARE(seen, shows);
    QVERIFY(rising);
    QVERIFY(!bar->isVisible() && !size->isVisible());
    QCOMPARE(frame->Caption(), "Output text :");
}

PALVERN_REGISTER_TEST(TestLargeTexts)

#include "tst_largetexts.moc"
