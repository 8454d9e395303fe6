/*
 * Runs the registered tests under one application object, exiting 1 unless RunAll returns 0.
 */
#include "platform/Application.h"
#include "tests/support/TestRegistry.h"

int main(int argc, char *argv[])
{
    Application application(argc, argv);
    Application::setApplicationName(QStringLiteral("palvern"));
    return TestRegistry::RunAll(argc, argv) == 0 ? 0 : 1;
}
