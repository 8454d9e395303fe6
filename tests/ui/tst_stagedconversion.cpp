// The conversion that a pane makes piece by piece: whatever the pieces, the result is the
// whole text's conversion, and what is made at any moment is the start of it.

#include "tests/support/FivePassOracle.h"
#include "tests/ui/UiTests.h"
#include "ui/StagedConversion.h"

#include <QtTest>

using Direction = StagedConversion::Direction;

class TestStagedConversion : public QObject
{
    Q_OBJECT

private slots:
    void piecesMakeTheWhole_data();
    void piecesMakeTheWhole();
};

void TestStagedConversion::piecesMakeTheWhole_data()
{
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("step"); // how much more each request asks for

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
        QTest::newRow("unescape, shift " + row) << Direction::UnEscape << escaped << qsizetype(1);
        QTest::newRow("escape, shift " + row) << Direction::Escape << raw << qsizetype(70001);
    }
    QTest::newRow("unescape, small") << Direction::UnEscape << references << qsizetype(1);
    QTest::newRow("empty") << Direction::Escape << QString() << qsizetype(1);
}

void TestStagedConversion::piecesMakeTheWhole()
{
    QFETCH(Direction, direction);
    QFETCH(QString, text);
    QFETCH(qsizetype, step);

    const std::u16string source = text.toStdU16String();
    const QString whole = QString::fromStdU16String(direction == Direction::Escape
                                                        ? FivePassOracle::Escape(source)
                                                        : FivePassOracle::UnEscape(source));
    StagedConversion conversion(text, direction);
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

int RunStagedConversionTests(int argc, char **argv)
{
    TestStagedConversion test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_stagedconversion.moc"
