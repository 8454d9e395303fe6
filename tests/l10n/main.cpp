#include "platform/Application.h"
#include "tests/l10n/WindowTexts.h"

#include <QTest>

#include <cstdio>
#include <cstring>

int RunTranslationTests(int argc, char **argv);

int main(int argc, char *argv[])
{
    // Started by the start-up test in an environment of its own: print and leave.
    if (argc > 1 && std::strcmp(argv[1], kWindowTextsOption) == 0) {
        std::fputs(WindowTexts(argc, argv).toUtf8().constData(), stdout);
        return 0;
    }
    Application application(argc, argv);
    Application::setApplicationName(QStringLiteral("palvern"));
    Application::setQuitOnLastWindowClosed(false);
    return RunTranslationTests(argc, argv);
}
