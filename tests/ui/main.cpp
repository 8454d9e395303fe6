#include "platform/Application.h"
#include "tests/support/TestRegistry.h"

int main(int argc, char *argv[])
{
    Application application(argc, argv);
    // The error handler's title comes from the application's name: the program's own.
    Application::setApplicationName(QStringLiteral("palvern"));
    // The tests close their windows themselves; the application outlives them.
    Application::setQuitOnLastWindowClosed(false);
    return TestRegistry::RunAll(argc, argv) == 0 ? 0 : 1;
}
