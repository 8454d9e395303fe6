/*
 * Pushes a wait cursor on Qt's override stack and pops it on destruction, so instances can nest.
 */
#include "platform/widgets/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

BusyCursor::BusyCursor(bool shown)
    : shown_(shown)
{
    if (shown_)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    if (shown_)
        QGuiApplication::restoreOverrideCursor();
}
