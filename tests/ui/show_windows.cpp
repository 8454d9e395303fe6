// Shows the window and the About box as the program makes them, in the user's language (as the
// program picks it), with a palette and a font given on the command line, for screenshots
// (scripts/screenshots):
//   show-windows [dark] [points=N] [about]
// "dark" gives the application a dark palette, "points=N" its font at N points, "about" shows
// the About box beside the window. Without "dark" the palette is the desktop's (the platform
// theme's, qt6ct's among them).

#include "platform/Application.h"
#include "product/ProgramIdentity.h"
#include "tests/support/DarkPalette.h"
#include "ui/AboutUnit.h"
#include "ui/MainFormUnit.h"
#include "ui/Translations.h"

#include <QFont>

int main(int argc, char *argv[])
{
    Application application(argc, argv);
    const Translations translations;
    SetProgramIdentity();
    bool about = false;
    for (const QString &argument : Application::arguments().mid(1)) {
        if (argument == QLatin1String("dark")) {
            Application::setPalette(DarkPalette());
        } else if (argument.startsWith(QLatin1String("points="))) {
            QFont font = Application::font();
            font.setPointSize(argument.mid(7).toInt());
            Application::setFont(font);
        } else if (argument == QLatin1String("about")) {
            about = true;
        }
    }

    TFrmMain mainWindow;
    TAboutBox aboutBox(&mainWindow);
    mainWindow.SetAboutBox(&aboutBox);
    mainWindow.show();
    if (about)
        aboutBox.show();
    return Application::exec();
}
