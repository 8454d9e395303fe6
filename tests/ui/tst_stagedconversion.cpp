// The conversion that a pane makes piece by piece: whatever the pieces, the result is the
// whole text's conversion, and what is made at any moment is the start of it, also where the
// source is read from its pane piece by piece too.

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

PALVERN_REGISTER_TEST(TestStagedConversion)

#include "tst_stagedconversion.moc"
