// The conversion that a pane makes piece by piece: whatever the pieces, the result is the
// whole text's conversion, and what is made at any moment is the start of it, also where the
// source is read from its pane piece by piece too, or decoded piece by piece from the UTF-8 the
// pane holds it as.

#include "platform/pane/PaneEdit.h"
#include "platform/pane/PaneReader.h"
#include "tests/support/FivePassOracle.h"
#include "tests/support/TestRegistry.h"
#include "ui/StagedConversion.h"

#include <QtTest>

using Direction = StagedConversion::Direction;

class TestStagedConversion : public QObject
{
    Q_OBJECT

private slots:
    void piecesMakeTheWhole_data();
    void piecesMakeTheWhole();
    void sourceEditedMeanwhile();
    void heldUtf8SourceConvertsExactly_data();
    void heldUtf8SourceConvertsExactly();
};

void TestStagedConversion::piecesMakeTheWhole_data()
{
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("step"); // how much more each request asks for
    QTest::addColumn<bool>("fromPane");  // the source is read from an edited pane

    // References of every length, shifted by one unit a row, so that the conversion's own
    // piece ends fall at every place inside one.
    const QString references = QStringLiteral("&amp;&lt;&gt;&quot;&apos;&amp;lt;&x;&&");
    const QString plain = QStringLiteral("<a href=\"x\">'&'</a>\r\n") + QChar(0xd800);
    for (int shift = 0; shift < 7; ++shift) {
        QString escaped = QString(shift, u'.');
        QString raw = QString(shift, u'.');
        while (escaped.size() < 300 * 1000) {
            escaped += references;
            raw += plain;
        }
        const QByteArray row = QByteArray::number(shift);
        for (const bool fromPane : {false, true}) {
            const QByteArray name = row + (fromPane ? ", read from a pane" : "");
            QTest::newRow("unescape, shift " + name)
                << Direction::UnEscape << escaped << qsizetype(fromPane ? 30001 : 1) << fromPane;
            QTest::newRow("escape, shift " + name)
                << Direction::Escape << raw << qsizetype(70001) << fromPane;
        }
    }
    QTest::newRow("unescape, small") << Direction::UnEscape << references << qsizetype(1) << false;
    QTest::newRow("empty") << Direction::Escape << QString() << qsizetype(1) << false;
}

void TestStagedConversion::piecesMakeTheWhole()
{
    QFETCH(Direction, direction);
    QFETCH(QString, text);
    QFETCH(qsizetype, step);
    QFETCH(bool, fromPane);

    PaneEdit pane;
    if (fromPane) {
        // An edit, so that the pane's text is read from its document.
        pane.SetText(text);
        QTRY_VERIFY(!pane.Filling());
        pane.moveCursor(QTextCursor::End);
        QTest::keyClick(&pane, Qt::Key_Backspace);
        text.chop(1);
    }
    const std::u16string source = text.toStdU16String();
    const QString whole = QString::fromStdU16String(direction == Direction::Escape
                                                        ? FivePassOracle::Escape(source)
                                                        : FivePassOracle::UnEscape(source));
    StagedConversion conversion =
        fromPane ? StagedConversion(pane.ReadText(), direction) : StagedConversion(text, direction);
    if (!fromPane)
        QVERIFY(conversion.SizeHint() >= whole.size());
    qsizetype asked = 0;
    while (!conversion.Complete()) {
        asked += step;
        const qsizetype made = conversion.MakeUpTo(asked);
        QVERIFY(made >= std::min(asked, qsizetype(whole.size())));
        QCOMPARE(conversion.Made().size(), made);
        QVERIFY(conversion.Made() == QStringView(whole).first(made));
    }
    QCOMPARE(conversion.Whole(), whole);
    QCOMPARE(conversion.Whole(), whole);
}

void TestStagedConversion::sourceEditedMeanwhile()
{
    // The conversion is of the text as it was when it began, however the pane changes while it
    // is still being read.
    PaneEdit pane;
    const QString text = QStringLiteral("<a href='x'>&amp;</a>\r\n").repeated(40000);
    pane.SetText(text);
    QTRY_VERIFY(!pane.Filling());
    pane.moveCursor(QTextCursor::End);
    QTest::keyClicks(&pane, "<");
    StagedConversion conversion(pane.ReadText(), Direction::Escape);
    conversion.MakeUpTo(1000);
    QTest::keyClicks(&pane, "b");
    QTest::keyClick(&pane, Qt::Key_Z, Qt::ControlModifier);
    pane.SetText(QStringLiteral("other"));
    QCOMPARE(conversion.Whole(),
             QString::fromStdU16String(FivePassOracle::Escape((text + "<").toStdU16String())));
}

void TestStagedConversion::heldUtf8SourceConvertsExactly_data()
{
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("step"); // how much more each request asks for
    QTest::addColumn<bool>("utf8");      // the pane holds the text as UTF-8

    // Mostly surrogate pairs (four bytes each in UTF-8) and CRLFs, shifted by a unit and a pair
    // more each row (five bytes), so that the pieces decoded and the pieces converted end inside
    // a pair, a CRLF and a reference.
    const QString face = QString::fromUtf8("\U0001F600");
    const QString raw = face + face + "\r\n<&>" + face + "\r\n\"'" + QString::fromUtf8("é\r");
    const QString escaped = face + "&amp;&lt;\r\n" + face + face + "&quot;&apos;&gt;\r\n&x;\r";
    for (int shift = 0; shift < 5; ++shift) {
        const QString start = QString(shift, u'.') + face.repeated(shift);
        const QByteArray row = QByteArray::number(shift);
        QTest::newRow("escape, shift " + row)
            << Direction::Escape << (start + raw.repeated(30000)) << qsizetype(70001) << true;
        QTest::newRow("unescape, shift " + row)
            << Direction::UnEscape << (start + escaped.repeated(20000)) << qsizetype(1) << true;
    }
    // A leading U+FEFF is part of the text; one step asks for the whole at once.
    QTest::newRow("escape, a leading mark, whole at once")
        << Direction::Escape << (QChar(0xfeff) + raw.repeated(30000)) << qsizetype(1) << true;
    QTest::newRow("unescape, whole at once") << Direction::UnEscape << escaped.repeated(20000)
                                             << std::numeric_limits<qsizetype>::max() << true;
    // UTF-8 cannot hold a lone surrogate: the pane keeps that text as UTF-16.
    QTest::newRow("escape, a lone surrogate")
        << Direction::Escape << (raw.repeated(30000) + QChar(0xdc00) + raw) << qsizetype(70001)
        << false;
}

void TestStagedConversion::heldUtf8SourceConvertsExactly()
{
    QFETCH(Direction, direction);
    QFETCH(QString, text);
    QFETCH(qsizetype, step);
    QFETCH(bool, utf8);

    // A text of the pane's own (a copy nothing else shares), as a conversion's result or a
    // paste is: once it is in, the pane holds it as UTF-8.
    PaneEdit pane;
    pane.SetText(QString(text.constData(), text.size()));
    QTRY_VERIFY(!pane.Filling());
    const std::u16string source = text.toStdU16String();
    const std::u16string converted = direction == Direction::Escape
                                         ? FivePassOracle::Escape(source)
                                         : FivePassOracle::UnEscape(source);
    // Code unit by code unit (fromStdU16String would take a leading U+FEFF for a byte order mark).
    const QString whole(reinterpret_cast<const QChar *>(converted.data()),
                        qsizetype(converted.size()));
    std::unique_ptr<PaneReader> reader = pane.ReadText();
    QCOMPARE(!reader->Utf8().isNull(), utf8);
    StagedConversion conversion(std::move(reader), direction);
    QCOMPARE(conversion.SizeHint(), direction == Direction::Escape ? whole.size() : text.size());
    QCOMPARE(conversion.Characters(), conversion.SizeHint() - PaneText::SurrogatePairs(text));
    qsizetype asked = 0;
    qsizetype checked = 0; // what was made so far and compared
    while (!conversion.Complete()) {
        asked = std::min(asked, std::numeric_limits<qsizetype>::max() - step) + step;
        const qsizetype made = conversion.MakeUpTo(asked);
        QVERIFY(made >= std::min(asked, qsizetype(whole.size())));
        // Each step's new part; the whole is compared once at the end.
        QCOMPARE(conversion.Made().size(), made);
        QVERIFY(conversion.Made().sliced(checked) ==
                QStringView(whole).sliced(checked, made - checked));
        checked = made;
    }
    QVERIFY(conversion.Whole() == whole);
    QCOMPARE(conversion.Characters(), whole.size() - PaneText::SurrogatePairs(whole));
    // The pane's text is as it was.
    QVERIFY(pane.Text() == text);
}

PALVERN_REGISTER_TEST(TestStagedConversion)

#include "tst_stagedconversion.moc"
