// palvern-cli's documents: the shell completions of bash (sourced, complete -p, the words
// compgen offers), fish (complete -C) and zsh (found by compinit), and --help, the man page,
// the README's palvern-cli section and the completions, which must name the same modes,
// options, encodings and exit statuses.

#include "tests/cli/CliTest.h"

#include <QRegularExpression>
#include <QStandardPaths>

#ifdef Q_OS_LINUX
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// The names a usage section lists: the first column of each line after its heading, up to the
// next empty line ("-h, --help" gives both; "--encoding NAME" gives the option alone). A line
// indented further continues the one before.
QStringList UsageEntries(const QString &usage, const QString &heading)
{
    QStringList entries;
    const QStringList lines = usage.split('\n');
    // The heading must be a whole line, equal to the last character. A heading that is not found
    // gives an empty list, which the fixed lists in usageManPageReadmeAndCompletionsAgree reject.
    qsizetype at = lines.indexOf(heading);
    if (at < 0)
        return entries;
    for (++at; at < lines.size() && !lines[at].isEmpty(); ++at) {
        if (lines[at].startsWith(QStringLiteral("   ")))
            continue;
        // Two spaces end the column: "  -e, --encoding NAME  text" leaves "-e, --encoding NAME",
        // which gives "-e" and "--encoding". An entry itself may therefore be indented by at most
        // two spaces.
        const QString column = lines[at].trimmed().section(QStringLiteral("  "), 0, 0);
        for (const QString &name : column.split(QStringLiteral(", ")))
            entries << name.section(' ', 0, 0);
    }
    entries.sort();
    return entries;
}

// The exit statuses that the usage's last paragraph gives.
QStringList UsageStatuses(const QString &usage)
{
    QStringList statuses;
    const QString paragraph = usage.section(QStringLiteral("Exit status:"), 1);
    // A status counts only at the start of the paragraph or right after "; ", and with a space
    // behind it, so other numbers in the text are passed over.
    for (const auto &match : QRegularExpression(R"((?:^\s*|; )(\d+) )").globalMatch(paragraph))
        statuses << match.captured(1);
    // Sorted as text, not by value: "141" comes before "2".
    statuses.sort();
    return statuses;
}

// The tags of a man page section's .TP entries, with troff's font and dash escapes taken
// out ("\-h ", " \-\-help" gives both).
QStringList ManPageEntries(const QString &page, const QString &section)
{
    QStringList entries;
    const QStringList lines = page.split('\n');
    bool inSection = false;
    for (qsizetype at = 0; at < lines.size(); ++at) {
        if (lines[at].startsWith(QStringLiteral(".SH "))) {
            // Every .SH line sets this again, so the next section's heading ends the one wanted.
            // The name must follow ".SH " exactly as given, without quotes.
            inSection = lines[at] == ".SH " + section;
        } else if (inSection && lines[at] == QStringLiteral(".TP") && at + 1 < lines.size()) {
            QString tag = lines[at + 1];
            // The steps from here work on one another's results. The tag .BR \-e ", " \-\-encoding
            // " \fINAME\fR" loses its macro, gets plain dashes, loses NAME and then its quotes;
            // splitting at blanks and commas leaves "-e" and "--encoding". If NAME stayed, it
            // would count as an option.
            tag.remove(QRegularExpression(R"(^\.[A-Z]+ )"));
            tag.replace(QStringLiteral("\\-"), QStringLiteral("-"));
            tag.remove(QRegularExpression(R"(\\fI.*\\fR)")); // the value an option takes
            tag.remove('"');
            for (const QString &name :
                 tag.split(QRegularExpression(R"([\s,]+)"), Qt::SkipEmptyParts))
                entries << name;
        }
    }
    entries.sort();
    return entries;
}

} // namespace

namespace {

QString SourceFile(const QString &path)
{
    return QStringLiteral(PALVERN_SOURCE_DIR) + "/" + path;
}

// The scripts below put these paths between single quotes, so the source folder's path must not
// contain one.
const QString kBashCompletion = SourceFile("share/bash-completion/completions/palvern-cli");
const QString kZshCompletion = SourceFile("share/zsh/site-functions/_palvern-cli");
const QString kFishCompletion = SourceFile("share/fish/vendor_completions.d/palvern-cli.fish");

QString Text(const QString &path)
{
    return QString::fromUtf8(Contents(path));
}

// Runs a shell's script in folder; its standard output, or a null array when it failed.
QByteArray Shell(const QString &shell, const QStringList &arguments, const QString &folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(shell, arguments);
    // waitForFinished is also false when the shell could not be started, so a missing shell, a
    // timeout of 30 seconds, a crash and a nonzero exit status all give the null array.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

// Lets a test skip itself where the shell is not installed. bashCompletion does not ask, so there
// a missing bash is a failure.
bool HaveShell(const QString &shell)
{
    return !QStandardPaths::findExecutable(shell).isEmpty();
}

// The sorted words of a line of a completion script: "local NAME=\"...\"" (bash) or
// "set -l NAME ..." (fish).
QStringList ScriptWords(const QString &script, const QString &pattern)
{
    // The pattern's first group must hold the words. MultilineOption lets ^ and $ match at each
    // line of the script instead of only at its two ends. Only the first match counts, and no
    // match gives an empty list.
    const QRegularExpressionMatch match =
        QRegularExpression(pattern, QRegularExpression::MultilineOption).match(script);
    QStringList words = match.captured(1).split(' ', Qt::SkipEmptyParts);
    words.sort();
    return words;
}

QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

// Keeps the order of EncodingNames, which one comparison below relies on; the others sort the list
// first.
QStringList EncodingList()
{
    QStringList names;
    for (const std::string_view name : EncodingNames())
        names << QString::fromUtf8(name.data(), qsizetype(name.size()));
    return names;
}

} // namespace

// Qt Test runs initTestCase first, then the other slots in turn; a slot with a _data partner runs
// once for each row of it. All share the folder dir_, where the shells are started, so that bare
// file names can be completed.
class TestCliDocuments : public CliTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bashCompletion_data();
    void bashCompletion();
    void bashCompletionTyped_data();
    void bashCompletionTyped();
    void fishCompletion_data();
    void fishCompletion();
    void zshCompletion();
    void usageManPageReadmeAndCompletionsAgree();
};

// The files the completions offer.
void TestCliDocuments::initTestCase()
{
    QVERIFY(dir_.isValid());
    // "wide3" must match exactly two files and "-d" one that looks like an option. plain.txt
    // begins like none of the words completed, so it shows up in a result only if the prefix was
    // ignored.
    for (const char *name : {"wide32-le.txt", "wide32-be.txt", "-dash.txt", "plain.txt"})
        Write(name, kPlain);
}

void TestCliDocuments::bashCompletion_data()
{
    QTest::addColumn<QStringList>("words"); // the command line, the word completed last
    // Must be written in sorted order, since the test sorts only what bash gave.
    QTest::addColumn<QStringList>("offered");

    QTest::newRow("the modes") << QStringList{"palvern-cli", ""}
                               << QStringList{"escape", "unescape"};
    QTest::newRow("a mode after options")
        << QStringList{"palvern-cli", "-n", "-e", "utf-8", "un"} << QStringList{"unescape"};
    QTest::newRow("the options") << QStringList{"palvern-cli", "--"}
                                 << QStringList{"--",         "--encoding", "--help",
                                                "--in-place", "--numeric",  "--version"};
    QTest::newRow("the encodings after -e") << QStringList{"palvern-cli", "-e", "utf-3"}
                                            << QStringList{"utf-32", "utf-32be", "utf-32le"};
    // Bash breaks words at "=", so --encoding=utf-16 reaches the function as three words, and the
    // replies are the bare names.
    QTest::newRow("the encodings after --encoding=")
        << QStringList{"palvern-cli", "--encoding", "=", "utf-16"}
        << QStringList{"utf-16", "utf-16be", "utf-16le"};
    QTest::newRow("files after the mode") << QStringList{"palvern-cli", "escape", "-i", "wide3"}
                                          << QStringList{"wide32-be.txt", "wide32-le.txt"};
    QTest::newRow("files after --, even with a dash")
        << QStringList{"palvern-cli", "unescape", "--", "-d"} << QStringList{"-dash.txt"};
}

// The bash completion as bash uses it: sourced, it registers itself for palvern-cli, and its
// function offers what compgen gives for the words on the line.
void TestCliDocuments::bashCompletion()
{
    QFETCH(QStringList, words);
    QFETCH(QStringList, offered);
#ifdef Q_OS_WIN
    QSKIP("the shell completions are for the shells of Linux");
#endif

    QString quoted;
    // The quotes keep an empty word as an element of the array: the first row gives COMP_WORDS=(
    // 'palvern-cli' '') and COMP_CWORD=1. A word must not contain a single quote.
    for (const QString &word : words)
        quoted += " '" + word + "'";
    // The && chain makes any failing step, a nonzero return of _palvern_cli included, end in a
    // null output. With nothing offered, printf still prints one empty line, which the split below
    // drops.
    const QString script = "source '" + kBashCompletion +
                           "' && complete -p palvern-cli && COMP_WORDS=(" + quoted +
                           ") && COMP_CWORD=" + QString::number(words.size() - 1) +
                           " && _palvern_cli && printf '%s\\n' \"${COMPREPLY[@]}\"";
    const QByteArray output = Shell("bash", {"--norc", "--noprofile", "-c", script}, dir_.path());
    QVERIFY2(!output.isNull(), qPrintable(script));
    QStringList lines = QString::fromUtf8(output).split('\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    // The first line comes from complete -p. With -o filenames readline treats the replies as file
    // names and quotes the blanks in them, which the typed names with a space need.
    QCOMPARE(lines.takeFirst(),
             QStringLiteral("complete -o filenames -F _palvern_cli palvern-cli"));
    QCOMPARE(Sorted(lines), offered);
}

void TestCliDocuments::bashCompletionTyped_data()
{
    QTest::addColumn<QByteArray>("typed"); // Tab completes the last word
    // Each typed prefix must fit one candidate only, since a single Tab has to complete the word.
    // The brackets show where words end: an unquoted blank would give <sp><ace.txt> instead of <sp
    // ace.txt>.
    QTest::addColumn<QByteArray>("run");   // the words the command then runs with

    QTest::newRow("a name with a space")
        << QByteArray("palvern-cli escape sp\t") << QByteArray("<escape><sp ace.txt>");
    QTest::newRow("a name with a space after -i")
        << QByteArray("palvern-cli -i unescape 'sp\t") << QByteArray("<-i><unescape><sp ace.txt>");
    QTest::newRow("the encoding after -ie")
        << QByteArray("palvern-cli -ie utf-32b\t") << QByteArray("<-ie><utf-32be>");
    QTest::newRow("the mode after -ie NAME")
        << QByteArray("palvern-cli -ie utf-8 un\t") << QByteArray("<-ie><utf-8><unescape>");
    // Here option and value are a single word, so the completed word has to keep its "-e".
    QTest::newRow("the encoding joined to -e")
        << QByteArray("palvern-cli -eutf-16l\t") << QByteArray("<-eutf-16le>");
    QTest::newRow("the encoding after --encoding=")
        << QByteArray("palvern-cli --encoding=utf-32l\t") << QByteArray("<--encoding=utf-32le>");
    QTest::newRow("the mode after --encoding=NAME")
        << QByteArray("palvern-cli --encoding=utf-8 esc\t")
        << QByteArray("<--encoding=utf-8><escape>");
}

// Typed into an interactive bash with bash-completion loaded, on a terminal: Tab completes the
// word, Enter runs the line (palvern-cli a function here that shows its words).
void TestCliDocuments::bashCompletionTyped()
{
#ifndef Q_OS_LINUX
    QSKIP("the shell completions are for the shells of Linux");
#else
    QFETCH(QByteArray, typed);
    QFETCH(QByteArray, run);

    const QString loader = "/usr/share/bash-completion/bash_completion";
    if (!HaveShell("bash") || !QFileInfo::exists(loader))
        QSKIP("needs bash and bash-completion");
    Write("sp ace.txt", kPlain);
    const QByteArray folder = dir_.path().toLocal8Bit();
    int terminal = -1;
    // Readline handles Tab only in an interactive shell, hence a pseudoterminal, which becomes the
    // child's input, output and controlling terminal. The call returns in both processes, with 0
    // in the child.
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    QVERIFY(child >= 0);
    // The settings keep the user's key bindings and prompt out, and a dumb terminal keeps control
    // sequences out of the text read back.
    if (child == 0) {
        ::setenv("TERM", "dumb", 1);
        ::setenv("INPUTRC", "/dev/null", 1);
        ::setenv("PS1", "$ ", 1);
        // _exit is reached only if chdir or execlp failed. It ends the child at once, without
        // running the test program's exit handlers or going on with the tests.
        if (::chdir(folder.constData()) == 0)
            ::execlp("bash", "bash", "--norc", "--noprofile", "-i", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    // The function replaces the real program and prints its words on one line, then "done" on the
    // next, which is the mark the reading loop waits for.
    const QByteArray setup = "source " + loader.toLocal8Bit() + "; source '" +
                             kBashCompletion.toLocal8Bit() +
                             "'; palvern-cli() { printf '<%s>' \"$@\"; printf '\\n%s\\n' done; }\n";
    QVERIFY(::write(terminal, setup.constData(), setup.size()) == setup.size());
    // The Tab is already the last byte of typed; the newline is Enter. Nothing waits for a prompt,
    // as the terminal holds the bytes until bash reads them.
    const QByteArray line = typed + "\n";
    QVERIFY(::write(terminal, line.constData(), line.size()) == line.size());
    QByteArray seen;
    while (!seen.contains("\ndone")) {
        pollfd poll = {terminal, POLLIN, 0};
        // The 30 seconds apply to each wait for more output, not to the whole run.
        if (::poll(&poll, 1, 30000) <= 0)
            break;
        char buffer[512];
        const ssize_t count = ::read(terminal, buffer, sizeof buffer);
        // Once the child's side is closed, Linux reports an error here rather than an end of file.
        // The missing "done" then fails the test below.
        if (count <= 0)
            break;
        seen.append(buffer, count);
    }
    // Only a warning, so that the terminal is still closed and the child still waited for. Closing
    // comes first: it hangs up on a bash that did not exit, which waitpid would otherwise wait
    // for.
    if (::write(terminal, "exit\n", 5) != 5)
        qWarning("bash was not told to exit");
    ::close(terminal);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The terminal turns each newline into "\r\n". The returns must go before the positions are
    // taken, or the line compared would end in one.
    seen.replace('\r', "");
    const qsizetype end = seen.indexOf("\ndone");
    QVERIFY2(end >= 0, seen.constData());
    // The line before "done" begins after the previous newline: in "x\n<-i>\ndone" end is 6, the
    // newline before it is at 1, so start is 2 and the four characters "<-i>" are compared.
    const qsizetype start = seen.lastIndexOf('\n', end - 1) + 1;
    QCOMPARE(seen.mid(start, end - start), run);
#endif
}

void TestCliDocuments::fishCompletion_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("offered");

    QTest::newRow("the modes") << "palvern-cli " << QStringList{"escape", "unescape"};
    // Unlike bash's list, this one has no "--" of its own.
    QTest::newRow("the options") << "palvern-cli --"
                                 << QStringList{"--encoding", "--help", "--in-place", "--numeric",
                                                "--version"};
    QTest::newRow("the encodings") << "palvern-cli -e " << Sorted(EncodingList());
    QTest::newRow("files after the mode")
        << "palvern-cli unescape wide3" << QStringList{"wide32-be.txt", "wide32-le.txt"};
}

// The fish completion, asked with complete -C as fish asks it when Tab is pressed.
void TestCliDocuments::fishCompletion()
{
    QFETCH(QString, line);
    QFETCH(QStringList, offered);
    if (!HaveShell("fish"))
        QSKIP("fish is not installed (scripts/install-deps installs it)");

    const QByteArray output =
        Shell("fish",
              {"--no-config", "-c", "source '" + kFishCompletion + "'; complete -C '" + line + "'"},
              dir_.path());
    QVERIFY(!output.isNull());
    QStringList words;
    // Fish prints a candidate, a tab and its description; only the candidate is compared.
    for (const QString &entry : QString::fromUtf8(output).split('\n', Qt::SkipEmptyParts))
        words << entry.section('\t', 0, 0);
    QCOMPARE(Sorted(words), offered);
}

// The zsh completion, found by compinit on its fpath for palvern-cli and loaded as a function.
void TestCliDocuments::zshCompletion()
{
    if (!HaveShell("zsh"))
        QSKIP("zsh is not installed (scripts/install-deps installs it)");
    const QString folder = QFileInfo(kZshCompletion).path();
    // compinit fills _comps from the #compdef lines of the files on fpath. -u keeps it from
    // stopping to ask about folders, and -d puts its dump in the test's folder instead of the
    // user's home. autoload +X loads the function at once without running it, so a file that
    // cannot be loaded fails the script.
    const QString script = "fpath=('" + folder +
                           "' $fpath); autoload -Uz compinit; compinit -u -d '" +
                           dir_.filePath("zcompdump") +
                           "'; print -r -- $_comps[palvern-cli]; autoload -Uz +X _palvern-cli";
    QCOMPARE(Shell("zsh", {"-f", "-c", script}, dir_.path()), QByteArray("_palvern-cli\n"));
    // With -n zsh only parses the file. execute gives a negative number if zsh does not start or
    // crashes, so 0 means that it ran and found no syntax error.
    QCOMPARE(QProcess::execute("zsh", {"-n", kZshCompletion}), 0);
}

// --help is where the options, modes, encodings and statuses are defined; the man page, the
// README's palvern-cli section and the three completions must say the same.
void TestCliDocuments::usageManPageReadmeAndCompletionsAgree()
{
    const QString page = Text(PALVERN_CLI_MAN_PAGE);
    const QString usage = QString::fromUtf8(Usage());

    const QStringList modes = UsageEntries(usage, "Modes:");
    const QStringList options = UsageEntries(usage, "Options:");
    const QStringList statuses = UsageStatuses(usage);
    // Fixed lists come first: without them, a parser that found nothing on either side would make
    // two empty lists agree. A new mode, option or status has to be added here too.
    QCOMPARE(modes, (QStringList{"escape", "unescape"}));
    QCOMPARE(options, (QStringList{"--", "--encoding", "--help", "--in-place", "--numeric",
                                   "--version", "-e", "-h", "-i", "-n"}));
    QCOMPARE(statuses, (QStringList{"0", "1", "141", "2"}));

    QCOMPARE(ManPageEntries(page, "MODES"), modes);
    QCOMPARE(ManPageEntries(page, "OPTIONS"), options);
    QCOMPARE(ManPageEntries(page, "EXIT STATUS"), statuses);

    const QStringList encodings = EncodingList();
    // Compared unsorted, so the order of the names is checked as well.
    QCOMPARE(encodings, (QStringList{"utf-8", "utf-16le", "utf-16be", "utf-32le", "utf-32be",
                                     "utf-16", "utf-32"}));
    QString plainPage = page;
    plainPage.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    // Runs from the heading to the next one of the same level; "\n### " does not match "\n## ", so
    // subsections are kept. Without the heading the text is empty.
    const QString readme = Text(SourceFile("README.md"))
                               .section(QStringLiteral("## palvern-cli"), 1)
                               .section(QStringLiteral("\n## "), 0, 0);
    QVERIFY(!readme.isEmpty());
    for (const QString &name : encodings) {
        QVERIFY2(usage.contains(name), qPrintable(name));
        QVERIFY2(plainPage.contains(".BR " + name) || plainPage.contains(".B " + name),
                 qPrintable(name));
        QVERIFY2(readme.contains(name), qPrintable(name));
    }
    for (const QString &option : options + modes) {
        // The neighbours must be neither a word character nor a dash, so "-e" is not found in
        // "--encoding", nor "escape" in "unescape".
        if (option != "--")
            QVERIFY2(readme.contains(QRegularExpression(
                         "(^|[^-\\w])" + QRegularExpression::escape(option) + "($|[^-\\w])")),
                     qPrintable(option));
    }

    const QString bash = Text(kBashCompletion);
    // The pattern contains a parenthesis followed by a quote, which would end a plain raw string,
    // hence the delimiter "re". %1 takes the variable's name.
    const QString bashWords = R"re(^\s*local %1="([^"]*)")re";
    QCOMPARE(ScriptWords(bash, bashWords.arg("options")), options);
    QCOMPARE(ScriptWords(bash, bashWords.arg("modes")), modes);
    QCOMPARE(ScriptWords(bash, bashWords.arg("encodings")), Sorted(encodings));

    const QString fish = Text(kFishCompletion);
    const QString fishWords = R"(^set -l %1 (.*)$)";
    QCOMPARE(ScriptWords(fish, fishWords.arg("modes")), modes);
    QCOMPARE(ScriptWords(fish, fishWords.arg("encodings")), Sorted(encodings));
    // "--" is added by hand, because the pattern below needs a letter or dash after -s or -l and a
    // blank.
    QStringList fishOptions{"--"};
    const QRegularExpression fishOption(R"(\s-([sl]) ([a-z-]+))");
    for (const QString &line : fish.split('\n')) {
        // Without this, "set -l modes" would be read as an option --modes. Each option must be
        // declared on a line that starts with "complete ", and only once, since duplicates are not
        // removed.
        if (!line.startsWith(QStringLiteral("complete ")))
            continue;
        // "-s e -l encoding" gives "-e" and "--encoding".
        for (const auto &match : fishOption.globalMatch(line))
            fishOptions << (match.captured(1) == "s" ? "-" : "--") + match.captured(2);
    }
    QCOMPARE(Sorted(fishOptions), options);

    const QString zsh = Text(kZshCompletion);
    QStringList zshOptions{"--"};
    // An option counts when a comma, a closing brace or an opening bracket follows it, with + or =
    // allowed between: {-e+,--encoding=} gives "-e" and "--encoding". Names in an exclusion list
    // such as (-h --help) are followed by a blank or a parenthesis and do not count.
    for (const auto &match :
         QRegularExpression(R"([{,]?(--?[a-z][a-z-]*)[+=]?[,}\[])").globalMatch(zsh))
        zshOptions << match.captured(1);
    zshOptions.removeDuplicates();
    QCOMPARE(Sorted(zshOptions), options);
    const QString zshEncodings = R"(:encoding:\(([^)]*)\))";
    QCOMPARE(ScriptWords(zsh, zshEncodings), Sorted(encodings));
    // A mode stands before its description as mode\:text, the backslash keeping zsh from taking
    // the colon as the end of a field.
    for (const QString &mode : modes)
        QVERIFY2(zsh.contains(mode + "\\:"), qPrintable(mode));
}

// Needs no display: the main function it defines creates a QCoreApplication.
QTEST_GUILESS_MAIN(TestCliDocuments)
#include "tst_cli_documents.moc"
