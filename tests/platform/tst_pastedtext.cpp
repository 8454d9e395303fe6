// Text from the clipboard or a drop, exactly as its owner wrote it.

#include "platform/desktop/PastedText.h"
#include "tests/support/TestRegistry.h"

#include <QMimeData>
#include <QtTest>

// Fills a QMimeData in one of three ways and compares what PastedText makes of it with the exact
// text expected. The comparison covers the whole length, so a lost mark, a dropped carriage return
// or a text cut at a NUL fails the row.
class TestPastedText : public QObject
{
    Q_OBJECT

private slots:
    void keepsEveryCharacter_data();
    void keepsEveryCharacter();
};

void TestPastedText::keepsEveryCharacter_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    const QString utf8 = QStringLiteral("text/plain;charset=utf-8");
    const QString x11 = QStringLiteral("UTF8_STRING");
    const QString bom = QString(QChar(0xFEFF));
    // The length is given because a constructor that measures the string would stop at the first
    // NUL. Seven counts a, NUL, b, CR, LF, c and the last NUL, but not the literal's own
    // terminator.
    const QByteArray nuls("a\0b\r\nc\0", 7);
    const QString nulText = QString::fromUtf8(nuls);
    // The literal is split after the mark because a, b and c are hex digits and would be read as
    // part of the last escape.
    QTest::newRow("utf-8: leading byte order mark") << utf8
                                                    << QByteArray("\xEF\xBB\xBF"
                                                                  "abc")
                                                    << bom + "abc";
    QTest::newRow("utf-8: two marks")
        << utf8 << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx") << bom + bom + "x";
    QTest::newRow("utf-8: NULs, the last at the end") << utf8 << nuls << nulText;
    QTest::newRow("X11: leading byte order mark") << x11
                                                  << QByteArray("\xEF\xBB\xBF"
                                                                "abc")
                                                  << bom + "abc";
    QTest::newRow("X11: NULs, the last at the end") << x11 << nuls << nulText;
    QTest::newRow("X11: only a NUL") << x11 << QByteArray(1, '\0') << QString(QChar(0));
    QTest::newRow("plain text") << QString() << QByteArray() << bom + "a\r\nb" + QChar(0);
    // QCOMPARE takes a null and an empty QString as equal, so either passes here.
    QTest::newRow("no text") << QStringLiteral("text/html") << QByteArray("<b>x</b>") << QString();
}

void TestPastedText::keepsEveryCharacter()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    QMimeData data;
    if (format.isEmpty())
        data.setText(text); // text of this program's own: Qt's text() is exact
    else if (format == QLatin1String("UTF8_STRING")) {
        // As X11's data holds it: the bytes under X11's name, Qt's text beside them.
        data.setData(format, bytes);
        // Without its first character this text differs from the expected one, so the row passes
        // only if the bytes are used. For the lone NUL it is empty.
        data.setText(QString::fromUtf8(bytes).mid(1));
    } else
        data.setData(format, bytes);
    QCOMPARE(PastedText(data), text);
}

PALVERN_REGISTER_TEST(TestPastedText)

#include "tst_pastedtext.moc"
