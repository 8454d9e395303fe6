/*
 * Parses the address into a QUrl first; an empty one is invalid and opens nothing.
 */
#include "platform/desktop/Shell.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

void ShellOpen(const QString &address)
{
    const QUrl url(address, QUrl::TolerantMode);
    if (url.isValid())
        QDesktopServices::openUrl(url);
}
