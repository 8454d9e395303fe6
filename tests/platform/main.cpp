/*
 * Runs the listed suites in order, going on after failures, on one shared application object.
 */
#include "platform/Application.h"
#include "tests/platform/PlatformTests.h"

int main(int argc, char *argv[])
{
    Application application(argc, argv);
    Application::setApplicationName(QStringLiteral("palvern"));
    int failures = 0;
    for (auto run : {RunApplicationTests, RunArrowButtonTests, RunContrastTests, RunMemoEditTests,
                     RunPaneFillTests, RunPaneHistoryTests, RunPaneCopyTests, RunDisplayLinesTests,
                     RunSystemClipboardTests})
        failures += run(argc, argv);
    // Not the sum itself: 256 would reach a POSIX shell as 0.
    return failures == 0 ? 0 : 1;
}
