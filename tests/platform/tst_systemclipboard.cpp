// The desktop clipboard behind the window: plain text in and out, all else replaced.

#include "platform/desktop/Clipboard.h"
#include "tests/support/TestRegistry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtTest>

// Each test puts its content on the desktop clipboard through Qt directly, then looks at what
// SystemClipboard makes of it.
class TestSystemClipboard : public QObject
{
    Q_OBJECT

private slots:
    void writeReplacesEveryFormat_data();
    void writeReplacesEveryFormat();
    void readsOnlyPlainText();
};

void TestSystemClipboard::writeReplacesEveryFormat_data()
{
    QTest::addColumn<QString>("text");

    // Markup and a CRLF must come back as the same characters, neither taken for HTML nor with the
    // line ending changed.
    QTest::newRow("text") << "<a href=\"x\">\r\n";
    QTest::newRow("empty") << QString();
    QTest::newRow("large") << QString(1 << 20, QChar('x'));
}

void TestSystemClipboard::writeReplacesEveryFormat()
{
    QFETCH(QString, text);

    // The clipboard takes ownership of the data in setMimeData(), so the test must not delete it.
    auto *before = new QMimeData;
    before->setHtml("<b>old</b>");
    before->setText("old");
    QGuiApplication::clipboard()->setMimeData(before);

    SystemClipboard clipboard;
    clipboard.SetText(text);
    const QMimeData *now = QGuiApplication::clipboard()->mimeData();
    QVERIFY(now);
    // Comparing the whole list catches a text/html format left over from the old content.
    QCOMPARE(now->formats(), QStringList{"text/plain"});
    QCOMPARE(now->text(), text);
    QCOMPARE(clipboard.Text(), text);
}

void TestSystemClipboard::readsOnlyPlainText()
{
    auto *html = new QMimeData;
    html->setHtml("<b>bold</b>");
    QGuiApplication::clipboard()->setMimeData(html);
    // HTML alone gives an empty text, not its markup or the word inside it.
    QCOMPARE(SystemClipboard().Text(), QString());

    QGuiApplication::clipboard()->clear();
    QCOMPARE(SystemClipboard().Text(), QString());
}

PALVERN_REGISTER_TEST(TestSystemClipboard)

#include "tst_systemclipboard.moc"
