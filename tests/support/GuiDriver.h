#pragma once

// Helpers that act on windows which come up while a test is blocked in a nested event loop
// (a modal box, a drop-down menu), the way a user would.

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

// How long a window may take to come up: Qt's five seconds of a QTRY_ wait, or what an
// emulated run allows (tests/support/EmulatedTimeouts.h).
#ifdef PALVERN_EMULATED_WAIT_MS
inline constexpr int kWindowUpMs = PALVERN_EMULATED_WAIT_MS;
#else
inline constexpr int kWindowUpMs = 5000;
#endif

// Polls from the event loop until find() gives a visible widget, then runs act() on it once.
// Gives up after kWindowUpMs, so a window that never comes up fails the test's checks instead
// of hanging it.
inline void WhenUp(std::function<QWidget *()> find, std::function<void(QWidget *)> act)
{
    auto *timer = new QTimer(qApp);
    const QDeadlineTimer deadline(kWindowUpMs);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget *widget = find();
        const bool up = widget && widget->isVisible();
        if (!up && !deadline.hasExpired())
            return;
        timer->stop();
        timer->deleteLater();
        if (up)
            act(widget);
    });
    timer->start(10);
}

// Presses the key where the keyboard focus is, as a user would, and tells whether that closed
// the dialog. The key goes only to a focus inside the dialog, and a dialog left open is
// rejected, so that a key that went astray fails the test's checks instead of leaving the test
// waiting for a dialog that never closes.
inline bool KeyClosesDialog(QDialog *dialog, Qt::Key key)
{
    // A dialog shows before its window is activated and takes the focus (long before, under
    // emulation): the key waits for the focus to come into it, as a user's would.
    const auto focusInside = [dialog] {
        QWidget *focus = QApplication::focusWidget();
        return focus && (focus == dialog || dialog->isAncestorOf(focus));
    };
    if (QTest::qWaitFor(focusInside, kWindowUpMs))
        QTest::keyClick(QApplication::focusWidget(), key);
    const bool closed = !dialog->isVisible();
    if (!closed)
        dialog->reject();
    return closed;
}

struct SeenBox
{
    bool seen = false;
    bool closedByKey = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// Answers the next modal dialog with a key press and records what it showed. A dialog that the
// key does not close is closed afterwards (closedByKey tells which).
inline std::shared_ptr<SeenBox> AnswerNextModal(Qt::Key key = Qt::Key_Return)
{
    auto seen = std::make_shared<SeenBox>();
    WhenUp([] { return QApplication::activeModalWidget(); },
           [seen, key](QWidget *widget) {
               seen->seen = true;
               seen->title = widget->windowTitle();
               if (auto *box = qobject_cast<QMessageBox *>(widget)) {
                   seen->text = box->text();
                   seen->icon = box->icon();
                   for (QAbstractButton *button : box->buttons())
                       seen->buttons << button->text();
               }
               QPointer<QWidget> guard(widget);
               QTest::keyClick(widget, key);
               seen->closedByKey = !guard || !guard->isVisible();
               if (guard && guard->isVisible())
                   if (auto *dialog = qobject_cast<QDialog *>(guard.data()))
                       dialog->reject();
           });
    return seen;
}

// Clicks the entry of the drop-down menu that comes up next.
inline void ClickNextMenuEntry(const QString &actionName)
{
    WhenUp([] { return QApplication::activePopupWidget(); },
           [actionName](QWidget *widget) {
               auto *menu = qobject_cast<QMenu *>(widget);
               const QList<QAction *> entries = menu ? menu->actions() : QList<QAction *>();
               const auto entry =
                   std::find_if(entries.begin(), entries.end(), [&](QAction *action) {
                       return action->objectName() == actionName;
                   });
               if (entry == entries.end()) {
                   widget->close();
                   return;
               }
               QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(*entry).center());
           });
}
