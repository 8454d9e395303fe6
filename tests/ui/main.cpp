#include "platform/Application.h"
#include "tests/ui/UiTests.h"

int main(int argc, char *argv[])
{
    Application application(argc, argv);
    // The error handler's title comes from the application's name: the program's own.
    Application::setApplicationName(QStringLiteral("palvern"));
    // The tests close their windows themselves; the application outlives them.
    Application::setQuitOnLastWindowClosed(false);
    int failures = 0;
    for (auto run : {RunMainFormTests, RunClipboardFlowTests, RunHelpMenuTests, RunAboutBoxTests,
                     RunAccessibilityTests, RunKeyboardTests, RunLargeTextTests,
                     RunStagedConversionTests, RunTextFidelityTests})
        failures += run(argc, argv);
    return failures == 0 ? 0 : 1;
}
