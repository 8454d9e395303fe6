// A large text the pane holds as UTF-8 gives back every character as it was, and the UTF-8 of it
// to other programs, read before it is all encoded or after, also where UTF-8 cannot hold it.

#include "platform/pane/PaneCompactText.h"
#include "platform/pane/PaneWholeText.h"
#include "tests/platform/pane/PaneTexts.h"
#include "tests/support/TestRegistry.h"

#include <QAbstractEventDispatcher>
#include <QObject>
#include <QtTest>

#include <memory>

using namespace PaneTexts;

class TestPaneCompactText : public QObject
{
    Q_OBJECT

private slots:
    void heldTextComesBackExactly_data();
    void heldTextComesBackExactly();
};

void TestPaneCompactText::heldTextComesBackExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("utf8"); // whether UTF-8 holds it exactly
    QTest::addColumn<int>("turns"); // of the event loop before it is read

    // Encoded from the end in pieces of 16 M code units: a surrogate pair across each place one
    // would end, a byte order mark first and a NUL last.
    constexpr qsizetype piece = 16 * 1024 * 1024;
    QString text =
        QStringLiteral("\ufeff") + ManyLines(2 * piece + 1000, QStringLiteral("\n")) + QChar(0);
    for (const qsizetype end : {text.size() - piece, text.size() - 2 * piece})
        text.replace(end - 1, 2, QStringLiteral("\U0001F600"));
    QString lone = text;
    lone[text.size() - piece - 5] = QChar(0xdc00);
    for (const int turns : {0, 1, 100}) {
        QTest::addRow("pieces, read after %d turns", turns) << text << true << turns;
        QTest::addRow("a lone surrogate, read after %d turns", turns) << lone << false << turns;
    }
}

void TestPaneCompactText::heldTextComesBackExactly()
{
    QFETCH(QString, text);
    QFETCH(bool, utf8);
    QFETCH(int, turns);

    QObject context;
    // A copy of its own: the held text is the only one, as a conversion's result is.
    std::shared_ptr<PaneText> held =
        std::make_shared<PaneWholeText>(QString(text.constData(), text.size()));
    std::shared_ptr<PaneCompactText> replaced;
    PaneCompactText::Replace(held, &context,
                             [&](std::shared_ptr<PaneCompactText> compact) { replaced = compact; });
    // The pane alone held it: it holds the compact form at once.
    QVERIFY(replaced);
    QCOMPARE(held, std::static_pointer_cast<PaneText>(replaced));
    for (int turn = 0; turn < turns; ++turn)
        QCoreApplication::processEvents();
    QCOMPARE(held->SizeHint(), text.size());
    QVERIFY(held->Whole() == text);
    QVERIFY(held->Made() == text);
    if (utf8)
        QVERIFY(replaced->Bytes() == text.toUtf8());
}

PALVERN_REGISTER_TEST(TestPaneCompactText)

#include "tst_panecompacttext.moc"
