// Texts that are hard to keep whole, taken through the window the way a user does: pasted into
// the source pane with Ctrl+V, converted and copied by the buttons, copied out of the output
// pane with Ctrl+A, Ctrl+C, and unescaped back. Nothing may change but the conversion.

#include "tests/support/FivePassOracle.h"
#include "tests/support/GuiDriver.h"
#include "tests/support/TestRegistry.h"
#include "tests/ui/MainWindowFixture.h"

#include <QtTest>

namespace {

QString Escaped(const QString &text)
{
    return QString::fromStdU16String(FivePassOracle::Escape(text.toStdU16String()));
}

// Replaces the pane's whole text by the clipboard's, with the keys a user presses.
void PasteOver(PaneEdit *pane, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    pane->setFocus();
    QTest::keyClick(pane, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pane, Qt::Key_V, Qt::ControlModifier);
}

// Picks the drop-down entry that converts and copies; the button keeps that mode.
void PickCopyMode(Window &w, const char *button, const char *entry)
{
    ClickNextMenuEntry(entry);
    ClickArrowStrip(w.button(button));
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

// The size of the large paste, in millions of characters: 20 unless the environment says
// otherwise (CI's plain build pastes 100, its sanitizer build 10).
qsizetype LargePasteCharacters()
{
    bool ok = false;
    const int millions = qEnvironmentVariableIntValue("PALVERN_LARGE_PASTE_MILLIONS", &ok);
    return qsizetype(ok && millions > 0 ? millions : 20) * 1000 * 1000;
}

} // namespace

class TestTextFidelity : public QObject
{
    Q_OBJECT

private slots:
    void init() { QGuiApplication::clipboard()->setText(QStringLiteral("untouched")); }

    void comesBackExact_data();
    void comesBackExact();
    void largeTexts_data();
    void largeTexts();
};

void TestTextFidelity::comesBackExact_data()
{
    QTest::addColumn<QString>("text");

    const auto units = [](std::initializer_list<char16_t> list) {
        return QString(reinterpret_cast<const QChar *>(list.begin()), qsizetype(list.size()));
    };
    QTest::newRow("NUL") << units({'a', 0, '<', 0, 0, '&', 'b', 0});
    QTest::newRow("unpaired high surrogate") << units({'<', 0xD83D, '>', 'x', 0xD800});
    QTest::newRow("unpaired low surrogate") << units({0xDE00, '&', 'a', 'm', 'p', ';', 0xDFFF});
    QTest::newRow("surrogates the wrong way round") << units({0xDE00, 0xD83D, '"'});
    QTest::newRow("mixed CRLF, LF and CR") << "a<\r\nb>\nc&\rd'\r\n\r\r\n\n\"e";
    QTest::newRow("starts and ends with line breaks") << "\r\n<x>\r\n\n";
    QTest::newRow("characters outside the BMP")
        << QString::fromUtf8("\U0001F600<\U00010000&\U0010FFFF>\u00a0\ufeff'");
}

void TestTextFidelity::comesBackExact()
{
    QFETCH(QString, text);
    const QString escaped = Escaped(text);

    Window w;
    w.Show();
    PickCopyMode(w, "btnEscape", "EscapeCopy1");
    PickCopyMode(w, "btnUnescape", "UnescapeCopy1");

    PasteOver(w.source(), text);
    QCOMPARE(w.source()->Text(), text);
    ClickMainPart(w.button("btnEscape"));
    QCOMPARE(w.output()->Text(), escaped);
    QCOMPARE(ClipboardText(), escaped);

    // Copied out of the output pane by hand: the same text.
    QGuiApplication::clipboard()->setText("untouched");
    w.output()->setFocus();
    QTest::keyClick(w.output(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w.output(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(ClipboardText(), escaped);

    // And back: the escaped text pasted and unescaped gives the text.
    PasteOver(w.source(), escaped);
    ClickMainPart(w.button("btnUnescape"));
    QCOMPARE(w.output()->Text(), text);
    QCOMPARE(ClipboardText(), text);
}

void TestTextFidelity::largeTexts_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("escapedLine");
    QTest::addColumn<qsizetype>("characters");

    QTest::newRow("one line of 5 million characters") << "<a&b>"
                                                      << "&lt;a&amp;b&gt;" << qsizetype(5000000);
    QTest::newRow("a large paste in lines")
        << "<tr><td>a &amp; b</td></tr>\r\n"
        << "&lt;tr&gt;&lt;td&gt;a &amp;amp; b&lt;/td&gt;&lt;/tr&gt;\r\n"
        << LargePasteCharacters();
}

void TestTextFidelity::largeTexts()
{
    QFETCH(QString, line);
    QFETCH(QString, escapedLine);
    QFETCH(qsizetype, characters);

    const qsizetype lines = characters / line.size();
    QString text = line.repeated(lines);
    QString escaped = escapedLine.repeated(lines);

    Window w;
    w.Show();
    PickCopyMode(w, "btnEscape", "EscapeCopy1");
    PasteOver(w.source(), text);
    QVERIFY(w.source()->Text() == text);
    ClickMainPart(w.button("btnEscape"));
    // Whole texts this size are compared as a whole: a failure message would be useless.
    QVERIFY(w.output()->Text() == escaped);
    QVERIFY(ClipboardText() == escaped);
    QVERIFY(w.source()->Text() == text);
}

PALVERN_REGISTER_TEST(TestTextFidelity)

#include "tst_textfidelity.moc"
