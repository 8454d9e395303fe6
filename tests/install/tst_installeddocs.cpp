// The documents an install brings, as a user and a packager read them: the man pages and the
// changelog compressed as Debian has them, the copyright file in Debian's machine-readable
// form with the product's licence, and the metainfo's release and addresses beside them.

#include "tests/install/StagedInstall.h"

#include <QDateTime>
#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QtTest>
#include <QXmlStreamReader>

namespace {

const QString AppId = QStringLiteral(PALVERN_APP_ID);
constexpr bool HasCompanion = PALVERN_HAS_CLI;

// The decompressed bytes of a gzip file, by gzip itself.
QByteArray Gunzip(const QString &path)
{
    QProcess gzip;
    gzip.start("gzip", {"-dc", path});
    if (!gzip.waitForFinished(60000) || gzip.exitCode() != 0)
        return QByteArray();
    return gzip.readAllStandardOutput();
}

// An address as the package shows it: https:// added when it has no scheme.
QString WithScheme(const QString &address)
{
    return address.contains(QRegularExpression("^[A-Za-z][A-Za-z0-9+.-]*://"))
               ? address
               : "https://" + address;
}

// The paragraphs of a Debian control-style file: each a map from field name to its value, the
// value's lines after the first joined with '\n' and without their leading space.
QList<QMap<QString, QString>> Paragraphs(const QString &text)
{
    QList<QMap<QString, QString>> paragraphs;
    for (const QString &block : text.split(QRegularExpression("\n\\s*\n"), Qt::SkipEmptyParts)) {
        QMap<QString, QString> fields;
        QString field;
        for (const QString &line : block.split('\n', Qt::SkipEmptyParts)) {
            if (line.startsWith(' ') && !field.isEmpty()) {
                fields[field] += '\n' + line.mid(1);
            } else {
                field = line.section(':', 0, 0);
                fields[field] = line.section(':', 1).trimmed();
            }
        }
        paragraphs << fields;
    }
    return paragraphs;
}

struct ChangelogEntry
{
    QString header;
    QStringList items;
    QString trailer;
};

// The newest entry of a changelog in Debian's format: an item starts with "  * " and goes on
// in lines indented by four spaces; the entry ends with its " -- " trailer.
ChangelogEntry NewestEntry(const QString &changelog)
{
    ChangelogEntry entry;
    const QStringList lines = changelog.split('\n');
    entry.header = lines.value(0);
    for (const QString &line : lines.mid(1)) {
        if (line.startsWith(" -- ")) {
            entry.trailer = line.mid(4);
            break;
        }
        if (line.startsWith("  * "))
            entry.items << line.mid(4);
        else if (line.startsWith("    ") && !entry.items.isEmpty())
            entry.items.last() += ' ' + line.trimmed();
    }
    return entry;
}

struct Release
{
    QString version;
    QString date;
    QStringList items;
    QList<QStringList> translations; // the languages after each item
};

// The metainfo's first release: its version, its date, the English items of its description,
// and for each of them the languages of the translations that follow it.
Release FirstRelease(const QString &metainfo)
{
    Release release;
    QXmlStreamReader xml(metainfo);
    bool inRelease = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"release" && release.version.isEmpty()) {
            inRelease = true;
            release.version = xml.attributes().value("version").toString();
            release.date = xml.attributes().value("date").toString();
        } else if (xml.isEndElement() && xml.name() == u"release") {
            inRelease = false;
        } else if (inRelease && xml.isStartElement() && xml.name() == u"li") {
            const QString language = xml.attributes().value("xml:lang").toString();
            const QString text = xml.readElementText().simplified();
            if (language.isEmpty()) {
                release.items << text;
                release.translations << QStringList();
            } else if (!release.translations.isEmpty() && !text.isEmpty()) {
                release.translations.last() << language;
            }
        }
    }
    return xml.hasError() ? Release() : release;
}

// The languages that the desktop entry and the metainfo are translated into.
QStringList ShareLanguages()
{
    QStringList languages;
    for (const QFileInfo &file :
         QDir(PALVERN_SOURCE_DIR "/share/l10n").entryInfoList({"*.txt"}, QDir::Files, QDir::Name))
        languages << file.completeBaseName();
    languages.sort();
    return languages;
}

} // namespace

class TestInstalledDocs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void compressedLikeDebian_data();
    void compressedLikeDebian();
    void manPagesRender_data();
    void manPagesRender();
    void copyrightIsMachineReadable();
    void metainfoReleaseIsTheChangelogs();
    void metainfoNamesLicenceAndAddresses();

private:
    QString Installed(const QString &path) const { return stage_.filePath("usr/" + path); }

    QTemporaryDir stage_;
};

void TestInstalledDocs::initTestCase()
{
    QVERIFY(stage_.isValid());
    const Run install = InstallInto(stage_);
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));
}

void TestInstalledDocs::compressedLikeDebian_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("source");

    QTest::newRow("palvern.1") << "share/man/man1/palvern.1.gz"
                               << PALVERN_SOURCE_DIR "/share/man/man1/palvern.1";
    if (HasCompanion)
        QTest::newRow("palvern-cli.1") << "share/man/man1/palvern-cli.1.gz"
                                       << PALVERN_SOURCE_DIR "/share/man/man1/palvern-cli.1";
    QTest::newRow("changelog") << "share/doc/palvern/changelog.gz"
                               << PALVERN_BUILD_DIR "/share/changelog";
}

void TestInstalledDocs::compressedLikeDebian()
{
    QFETCH(QString, file);
    QFETCH(QString, source);

    // gzip -9n: no file name (flags 0) and no time stamp in the header, so that the package's
    // bytes depend on the text alone; the best compression (extra flags 2).
    const QByteArray gz = ReadBytes(Installed(file));
    QVERIFY2(gz.size() > 18, qPrintable(file));
    QCOMPARE(gz.left(3), QByteArray("\x1f\x8b\x08"));
    QCOMPARE(int(gz.at(3)), 0);
    QCOMPARE(gz.mid(4, 4), QByteArray(4, '\0'));
    QCOMPARE(int(gz.at(8)), 2);

    const QByteArray text = ReadBytes(source);
    QVERIFY2(!text.isEmpty(), qPrintable(source));
    QCOMPARE(Gunzip(Installed(file)), text);
}

void TestInstalledDocs::manPagesRender_data()
{
    QTest::addColumn<QString>("program");

    QTest::newRow("palvern") << "palvern";
    if (HasCompanion)
        QTest::newRow("palvern-cli") << "palvern-cli";
}

void TestInstalledDocs::manPagesRender()
{
    QFETCH(QString, program);

    // As lintian reads a man page: any warning of man or groff counts.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("MANWIDTH", "80");
    environment.insert("MANPAGER", "cat");
    environment.insert("LC_ALL", "C.UTF-8");
    QProcess man;
    man.setProcessEnvironment(environment);
    man.start("man", {"--warnings", "-E", "UTF-8", "-l",
                      Installed("share/man/man1/" + program + ".1.gz")});
    QVERIFY(man.waitForFinished(60000));
    const QString page = QString::fromUtf8(man.readAllStandardOutput());
    const QString warnings = QString::fromUtf8(man.readAllStandardError());
    QCOMPARE(man.exitCode(), 0);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings));
    for (const QString section : {"NAME", "SYNOPSIS", "DESCRIPTION"})
        QVERIFY2(page.contains(
                     QRegularExpression("^" + section + "$", QRegularExpression::MultilineOption)),
                 qPrintable(section + " is missing:\n" + page));
    const QRegularExpression name("^\\s+" + QRegularExpression::escape(program) + "\\s+- ",
                                  QRegularExpression::MultilineOption);
    QVERIFY2(page.contains(name), qPrintable(page));
}

void TestInstalledDocs::copyrightIsMachineReadable()
{
    const auto paragraphs = Paragraphs(ReadText(Installed("share/doc/palvern/copyright")));
    QVERIFY(paragraphs.size() >= 3);

    const auto &header = paragraphs.first();
    QCOMPARE(header.value("Format"),
             "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");
    QCOMPARE(header.value("Upstream-Name"), PALVERN_TEST_PRODUCT_NAME);
    QVERIFY2(
        header.value("Upstream-Contact").contains(QString("<") + PALVERN_TEST_SUPPORT_MAIL + ">"),
        qPrintable(header.value("Upstream-Contact")));
    QCOMPARE(header.value("Source"), WithScheme(PALVERN_TEST_SITE));

    // Every file is under the product's licence, whose text stands in a paragraph of its own.
    const QString id = PALVERN_TEST_LICENSE_ID;
    const auto files = std::find_if(paragraphs.begin(), paragraphs.end(),
                                    [](const auto &p) { return p.contains("Files"); });
    QVERIFY(files != paragraphs.end());
    QCOMPARE(files->value("Files"), "*");
    QVERIFY(files->value("Copyright").contains(PALVERN_TEST_PRODUCT_NAME));
    QCOMPARE(files->value("License"), id);

    const auto licence = std::find_if(paragraphs.begin(), paragraphs.end(), [](const auto &p) {
        return p.size() == 1 && p.contains("License");
    });
    QVERIFY(licence != paragraphs.end());
    QStringList lines = licence->value("License").split('\n');
    QCOMPARE(lines.takeFirst(), id);
    QCOMPARE(lines, QStringList{QString(PALVERN_TEST_LICENSE).trimmed()});
}

void TestInstalledDocs::metainfoReleaseIsTheChangelogs()
{
    const ChangelogEntry entry =
        NewestEntry(QString::fromUtf8(Gunzip(Installed("share/doc/palvern/changelog.gz"))));
    QCOMPARE(entry.header, "palvern (" PALVERN_TEST_VERSION ") unstable; urgency=medium");
    QVERIFY(!entry.items.isEmpty());

    // The trailer: the package's maintainer, two spaces, the date as RFC 2822 gives it.
    const QString maintainer =
        QStringLiteral("%1 support <%2>").arg(PALVERN_TEST_PRODUCT_NAME, PALVERN_TEST_SUPPORT_MAIL);
    QVERIFY2(entry.trailer.startsWith(maintainer + "  "), qPrintable(entry.trailer));
    const QDateTime date =
        QDateTime::fromString(entry.trailer.mid(maintainer.size() + 2), Qt::RFC2822Date);
    QVERIFY2(date.isValid(), qPrintable(entry.trailer));

    const Release release =
        FirstRelease(ReadText(Installed("share/metainfo/" + AppId + ".metainfo.xml")));
    QCOMPARE(release.version, PALVERN_TEST_VERSION);
    QCOMPARE(release.date, date.date().toString(Qt::ISODate));
    QCOMPARE(release.items, entry.items);
    // Each item is followed by its translation into every language of the desktop entry.
    const QStringList expected = ShareLanguages();
    QVERIFY(!expected.isEmpty());
    for (QStringList languages : release.translations) {
        languages.sort();
        QCOMPARE(languages, expected);
    }
}

void TestInstalledDocs::metainfoNamesLicenceAndAddresses()
{
    const QString metainfo = ReadText(Installed("share/metainfo/" + AppId + ".metainfo.xml"));
    QMap<QString, QString> urls;
    QString licence;
    QXmlStreamReader xml(metainfo);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"url") {
            const QString type = xml.attributes().value("type").toString();
            urls[type] = xml.readElementText();
        } else if (xml.name() == u"project_license")
            licence = xml.readElementText();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));

    QCOMPARE(licence, PALVERN_TEST_LICENSE_ID);
    QCOMPARE(urls.value("homepage"), WithScheme(PALVERN_TEST_SITE));
    QCOMPARE(urls.value("help"), WithScheme(PALVERN_TEST_MANUAL));
    QCOMPARE(urls.value("bugtracker"), WithScheme(PALVERN_TEST_BUGTRACKER));
}

QTEST_GUILESS_MAIN(TestInstalledDocs)

#include "tst_installeddocs.moc"
