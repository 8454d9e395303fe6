/*
 * Wires the main window to its About box, then runs the event loop until exit.
 */
#include "platform/Application.h"
#include "platform/StartupGuard.h"
#include "product/ProgramIdentity.h"
#include "ui/AboutUnit.h"
#include "ui/MainFormUnit.h"
#include "ui/Translations.h"

int main(int argc, char *argv[])
{
    StartupGuard guard;
    Application application(argc, argv);
    guard.Release();
    const Translations translations;

    TFrmMain mainWindow;
    // Declared after the window, so it is destroyed first.
    TAboutBox aboutBox(&mainWindow);
    mainWindow.SetAboutBox(&aboutBox);
    SetProgramIdentity(&mainWindow);

    mainWindow.show();
    return Application::exec();
}
