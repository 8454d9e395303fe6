#pragma once

#include <QApplication>

#include <exception>

// The program's application object: the event loop and the general error handler.
//
// A failure that a handler does not deal with itself is shown to the user in an error box with
// the application's title, and the program carries on. Qt's own libraries are built without
// exception support, so an exception must never unwind through them: handlers run their work
// through Guarded(), which catches at the handler's own frame, and notify() is the last line
// for anything thrown straight out of an event handler.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The application's title: the application's name (by default the executable's file name
    // without its folder) cut at its first dot, with the first letter in upper case and the rest
    // in lower case ("palvern" gives "Palvern").
    static QString Title();

    // Shows a failure the way the general error handler does: error icon, one OK button, the
    // application's title, and the message with a full stop added.
    static void ShowException(const std::exception &error);
    static void ShowException(const QString &message);

    // Runs work() and hands any exception that escapes it to ShowException().
    template <typename Work> static void Guarded(Work &&work) noexcept
    {
        try {
            work();
        } catch (const std::exception &error) {
            ShowException(error);
        } catch (...) {
            ShowException(QStringLiteral("Unknown failure"));
        }
    }
};
