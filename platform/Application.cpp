/*
 * Passes events through Guarded(), so that an exception thrown in a handler ends in the modal
 * error box both ShowException() overloads share.
 */
#include "platform/Application.h"

#ifdef Q_OS_WIN
#include "desktop/WindowsText.h"
#endif

#include <QMessageBox>

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
#ifdef Q_OS_WIN
    // Every copy and drag too, the panes' own included, gives Windows the text as it is.
    KeepWindowsTextExact();
#endif
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    // Stays false if the handler throws, as the assignment below is then never reached.
    bool handled = false;
    Guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

QString Application::Title()
{
    const QString name = applicationName().section(QLatin1Char('.'), 0, 0);
    return name.left(1).toUpper() + name.mid(1).toLower();
}

void Application::ShowException(const std::exception &error)
{
    ShowException(QString::fromUtf8(error.what()));
}

void Application::ShowException(const QString &message)
{
    QString text = message;
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    QMessageBox box(QMessageBox::Critical, Title(), text, QMessageBox::Ok, activeWindow());
    // Blocks in a nested event loop, so further events go through notify() before this returns.
    box.exec();
}
