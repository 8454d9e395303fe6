/*
 * Checks hex digits decoded with a repeating key, the texts a resource factory gives by number,
 * the addresses OpenUrl completes before opening them, and the identity the application takes on.
 * Many expected values are built from the build's configured texts and the product's constants, so
 * they follow the configuration. The address tests share one catcher, whose list of opened URLs is
 * emptied before each row. SetProgramIdentity has to run before the application's desktop file
 * name and icon are read back.
 */
#include "product/ProductConstants.h"
#include "product/ProgramIdentity.h"
#include "product/ResourceFactoryUnit.h"
#include "product/StoredTexts.h"
#include "product/UtilFunctions.h"
#include "tests/support/UrlCatcher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QList>
#include <QObject>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// The key of the decoder table: its pairs of "00" digits give back the key itself.
constexpr char TableKey[] = "abcdefghijklmnopqrstuv";

// The configured plain texts, passed in by the build.
QString Configured(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

class TestProduct : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void decodeEntry_data();
    void decodeEntry();
    void storeGivesConfiguredTexts_data();
    void storeGivesConfiguredTexts();
    void storedFormIsLowerCaseHex();

    void openUrl_data();
    void openUrl();
    void openUrlTwiceOpensTwice();

    void programIdentity();

private:
    UrlCatcher catcher_{{"http", "https"}};
};

void TestProduct::init()
{
    // QtTest calls init before each data row, not just each function, so a row that expects
    // nothing to open does not see the URLs of the row before.
    catcher_.opened.clear();
}

void TestProduct::decodeEntry_data()
{
    QTest::addColumn<QByteArray>("digits");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("plain");

    const QByteArray key = TableKey;
    QTest::newRow("empty") << ""_ba << key << ""_ba;
    QTest::newRow("single digit") << "2"_ba << key << ""_ba;
    // Each pair is a byte XORed with the key character at its position: 29 xor a (61) is 48, H,
    // and 07 xor b (62) is 65, e.
    QTest::newRow("pairs xor key") << "29070f080a"_ba << key << "Hello"_ba;
    QTest::newRow("upper-case digits") << "29070F080A"_ba << key << "Hello"_ba;
    // A last digit without a partner adds nothing: five pairs and a 7 still give five characters.
    QTest::newRow("odd digit ignored") << "29070f080a7"_ba << key << "Hello"_ba;
    // 32 xor a lower-case letter is its upper-case letter.
    QTest::newRow("non-hex pair") << "zz"_ba << key << "A"_ba;
    // A bad pair counts as 20 and still uses up its key character: 20 xor b (62) is 42, B, and 0f
    // then meets c (63) to give 6c, l.
    QTest::newRow("non-hex pair amid hex") << "29zz0f"_ba << key << "HBl"_ba;
    // One bad digit spoils the whole pair. Read as 2 alone, it would give 02 xor 61, which is 63,
    // c.
    QTest::newRow("one digit of pair not hex") << "2g"_ba << key << "A"_ba;
    // A parser like strtol accepts a sign or a leading space and would read 1 in this row and the
    // next, giving 60 instead of 41, A.
    QTest::newRow("sign is no digit") << "+1"_ba << key << "A"_ba;
    QTest::newRow("space is no digit") << " 1"_ba << key << "A"_ba;
    // The 23rd pair is past the key's 22 characters and starts again at a.
    QTest::newRow("key repeats at 22") << "00"_ba.repeated(23) << key << key + 'a';
    // With no key the bytes come out unchanged: 41 is A, and the bad pair's 20 is a space.
    QTest::newRow("empty key") << "41zz"_ba
                               << ""_ba
                               << "A "_ba;
    QTest::newRow("empty key, one pair") << "60"_ba
                                         << ""_ba
                                         << "`"_ba;
    // Bytes above 7f must work on both sides of the XOR: 0f xor ff is f0, and 80 xor 7f is ff.
    QTest::newRow("high bytes") << "0f80"_ba
                                << "\xff\x7f"_ba
                                << "\xf0\xff"_ba;
}

void TestProduct::decodeEntry()
{
    QFETCH(QByteArray, digits);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, plain);

    const std::string decoded =
        TResourceFactory::DecodeEntry(digits.toStdString(), key.toStdString());
    QCOMPARE(QByteArray::fromStdString(decoded), plain);
}

void TestProduct::storeGivesConfiguredTexts_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("plain");

    QTest::newRow("2000 product name") << 2000 << Configured(PALVERN_TEST_PRODUCT_NAME);
    QTest::newRow("2001 edition") << 2001 << Configured(PALVERN_TEST_EDITION);
    QTest::newRow("3002 official site") << 3002 << Configured(PALVERN_TEST_SITE);
    QTest::newRow("3003 online manual") << 3003 << Configured(PALVERN_TEST_MANUAL);
    // Numbers beside the known ones, zero and a negated known one give an empty text, not a
    // neighbour's.
    QTest::newRow("1999 missing") << 1999 << QString();
    QTest::newRow("2002 missing") << 2002 << QString();
    QTest::newRow("0 missing") << 0 << QString();
    QTest::newRow("-2000 missing") << -2000 << QString();
}

void TestProduct::storeGivesConfiguredTexts()
{
    QFETCH(int, id);
    QFETCH(QString, plain);

    const TResourceFactory first;
    const TResourceFactory second;
    // Two factories are asked in turn, so a read through one that changed what the other gives
    // would show.
    QCOMPARE(first.GetString(id), plain);
    QCOMPARE(second.GetString(id), plain);
    QCOMPARE(first.GetString(id), plain); // asked again, unscrambled anew
}

void TestProduct::storedFormIsLowerCaseHex()
{
    // In the order of StoredTexts, with one text for each of its entries, since the loop below
    // uses one index for both.
    const QString plains[] = {Configured(PALVERN_TEST_PRODUCT_NAME),
                              Configured(PALVERN_TEST_EDITION), Configured(PALVERN_TEST_SITE),
                              Configured(PALVERN_TEST_MANUAL)};
    for (std::size_t i = 0; i < StoredTexts.size(); ++i) {
        const std::string digits = StoredTexts[i].Digits;
        QVERIFY2(
            std::all_of(digits.begin(), digits.end(),
                        [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }),
            digits.c_str());
        // Two digits stand for each UTF-8 byte, not each character: a two-byte letter takes four
        // digits.
        QCOMPARE(qsizetype(digits.size()), 2 * plains[i].toUtf8().size());
    }
}

void TestProduct::openUrl_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("addProduct");
    QTest::addColumn<QStringList>("opened");

    // Built around SiteMarker, so the rows using this host meet the marker condition whatever its
    // value is.
    const QString host = u"www."_s + QLatin1String(SiteMarker) + u".example"_s;
    const QString ver = u"ver="_s + QLatin1String(ProgramVersion);

    QTest::newRow("no scheme, product")
        << host + u"/page"_s << true
        << QStringList{u"http://"_s + host + u"/page?"_s + ver + u"&p=Palvern"_s};
    QTest::newRow("host only") << host << false << QStringList{u"http://"_s + host + u"?"_s + ver};
    // A second scheme in front would fail this row. The query already has its question mark, so
    // the version follows an ampersand.
    QTest::newRow("upper-case scheme and query kept")
        << u"HTTP://"_s + host + u"/page?a=b"_s << false
        << QStringList{u"HTTP://"_s + host + u"/page?a=b&"_s + ver};
    QTest::newRow("https kept") << u"https://"_s + host + u"/page"_s << true
                                << QStringList{u"https://"_s + host + u"/page?"_s + ver +
                                               u"&p=Palvern"_s};
    QTest::newRow("mixed-case https kept") << u"HtTpS://"_s + host + u"/"_s << false
                                           << QStringList{u"HtTpS://"_s + host + u"/?"_s + ver};
    // Only http and https count as a scheme already present; anything else is treated as part of
    // an address without one.
    QTest::newRow("other scheme gets http")
        << u"ftp://"_s + host + u"/f"_s << false
        << QStringList{u"http://ftp://"_s + host + u"/f?"_s + ver};
    // An s=1 anywhere in the address, in either case, keeps both the version and the product out,
    // even with addProduct true. The next three rows find it after an ampersand, at the end of
    // class=1 and in the path.
    QTest::newRow("s=1 in query") << host + u"/page?s=1"_s << true
                                  << QStringList{u"http://"_s + host + u"/page?s=1"_s};
    QTest::newRow("S=1 with scheme") << u"http://"_s + host + u"/?a=b&S=1"_s << true
                                     << QStringList{u"http://"_s + host + u"/?a=b&S=1"_s};
    QTest::newRow("s=1 inside class=1")
        << host + u"/x?class=1"_s << true << QStringList{u"http://"_s + host + u"/x?class=1"_s};
    QTest::newRow("s=1 in path") << host + u"/s=1"_s << true
                                 << QStringList{u"http://"_s + host + u"/s=1"_s};
    QTest::newRow("marker in other case")
        << host.toUpper() + u"/page"_s << false
        << QStringList{u"http://"_s + host.toUpper() + u"/page?"_s + ver};
    QTest::newRow("empty") << QString() << true << QStringList();
    QTest::newRow("no marker") << u"www.example.org/page"_s << false << QStringList();
    // The marker is present, but a port above 65535 makes the URL invalid, so nothing opens.
    QTest::newRow("no valid URL") << host + u":99999/page"_s << false << QStringList();

    // The marker is sought in the completed address, product parameter included.
    const QString other = u"http://www.example.org/page?"_s + ver + u"&p=Palvern"_s;
    // The expected list depends on the configured marker: one address if the completed address
    // contains it in any case, otherwise none.
    QTest::newRow("marker only in product parameter")
        << u"www.example.org/page"_s << true
        << (other.contains(QLatin1String(SiteMarker), Qt::CaseInsensitive) ? QStringList{other}
                                                                           : QStringList());
}

void TestProduct::openUrl()
{
    QFETCH(QString, address);
    QFETCH(bool, addProduct);
    QFETCH(QStringList, opened);

    OpenUrl(address, addProduct);

    // A failed QCOMPARE returns from the function, so the loop never indexes past the end of a
    // shorter list.
    QCOMPARE(catcher_.opened.size(), opened.size());
    for (qsizetype i = 0; i < opened.size(); ++i) {
        // Invalid URLs can compare equal, so validity is checked before the comparison.
        QVERIFY(catcher_.opened[i].isValid());
        QCOMPARE(catcher_.opened[i], QUrl(opened[i]));
    }
}

void TestProduct::openUrlTwiceOpensTwice()
{
    const QString address = u"www."_s + QLatin1String(SiteMarker) + u".example/page"_s;
    const QUrl expected(u"http://"_s + address + u"?ver="_s + QLatin1String(ProgramVersion) +
                        u"&p=Palvern"_s);

    OpenUrl(address, true);
    OpenUrl(address, true);

    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(catcher_.opened, (QList<QUrl>{expected, expected}));
}

void TestProduct::programIdentity()
{
    SetProgramIdentity();

#ifdef Q_OS_LINUX
    // The desktop finds the program's entry, and through it its icon, by the desktop file name:
    // it must name the desktop entry that the build makes for the install (Linux's alone).
    const QString entry = QStringLiteral(PALVERN_TEST_SHARE_DIR "/") +
                          QGuiApplication::desktopFileName() + u".desktop"_s;
    QVERIFY2(QFileInfo::exists(entry), qPrintable(entry));
#endif

    // The windows' icon comes at every rendered size, so no size is drawn stretched.
    QCOMPARE(
        QGuiApplication::windowIcon().availableSizes(),
        (QList<QSize>{
            {16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {96, 96}, {128, 128}, {256, 256}}));
}

// This main creates the application object before the test object, so catcher_ and
// SetProgramIdentity both find one in place.
QTEST_MAIN(TestProduct)

#include "tst_product.moc"
