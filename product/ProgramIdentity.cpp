#include "product/ProgramIdentity.h"

#include "product/ProductConstants.h"

#include <QDirIterator>
#include <QGuiApplication>

QIcon ProgramIcon()
{
    QIcon icon;
    QDirIterator sizes(QStringLiteral(":/icons/sizes"), {QStringLiteral("*.png")});
    while (sizes.hasNext())
        icon.addFile(sizes.next());
    return icon;
}

void SetProgramIdentity()
{
    QGuiApplication::setDesktopFileName(QString::fromUtf8(ApplicationId));
    QGuiApplication::setWindowIcon(ProgramIcon());
}
