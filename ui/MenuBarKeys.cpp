#include "MenuBarKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

MenuBarKeys::MenuBarKeys(QMenuBar *bar, QWidget *window)
    : QObject(bar)
    , bar_(bar)
    , window_(window)
{
    bar_->installEventFilter(this);
    // The widget the keyboard goes back to: the last one in the window that took it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && now != bar_ && now->window() == window_)
            cameFrom_ = now;
    });
}

void MenuBarKeys::OpenFirstMenu()
{
    for (QAction *title : bar_->actions()) {
        if (!title->isVisible() || !title->isEnabled() || !title->menu())
            continue;
        bar_->setActiveAction(title);
        for (QAction *entry : title->menu()->actions())
            if (entry->isVisible() && entry->isEnabled() && !entry->isSeparator()) {
                title->menu()->setActiveAction(entry);
                break;
            }
        return;
    }
}

bool MenuBarKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != bar_ || QApplication::activePopupWidget())
        return false;
    if (event->type() == QEvent::FocusIn) {
        QMetaObject::invokeMethod(this, &MenuBarKeys::Settle, Qt::QueuedConnection);
        return false;
    }
    if (event->type() != QEvent::KeyPress || !bar_->hasFocus())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers chord = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const QString typed = key->text();
    // Space opens the highlighted menu, as Enter and Down do; other printable keys are text.
    if (!(key->modifiers() & chord) && !typed.isEmpty() && typed.at(0).isPrint() &&
        !typed.at(0).isSpace() && !NamesAMenu(typed)) {
        // The letter was meant for the widget the keyboard came from.
        GiveBack();
        if (cameFrom_ && cameFrom_->hasFocus()) {
            QKeyEvent again(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                            key->nativeVirtualKey(), key->nativeModifiers(), typed,
                            key->isAutoRepeat(), ushort(key->count()));
            QCoreApplication::sendEvent(cameFrom_, &again);
        }
        return true;
    }
    // Whatever the bar does with the key, it must not end up holding the keyboard bare.
    QMetaObject::invokeMethod(this, &MenuBarKeys::Settle, Qt::QueuedConnection);
    return false;
}

bool MenuBarKeys::NamesAMenu(const QString &typed) const
{
    for (const QAction *title : bar_->actions()) {
        const QKeySequence letter = QKeySequence::mnemonic(title->text());
        if (!letter.isEmpty() &&
            QKeySequence(letter[0].key()) == QKeySequence(typed.at(0).toUpper().unicode()))
            return true;
    }
    return false;
}

void MenuBarKeys::Settle()
{
    if (bar_->hasFocus() && !bar_->activeAction() && !QApplication::activePopupWidget())
        GiveBack();
}

void MenuBarKeys::GiveBack()
{
    // Esc is how the bar itself leaves its keyboard mode and unhighlights its title.
    if (bar_->activeAction()) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(bar_, &escape);
    }
    if (bar_->hasFocus() && cameFrom_)
        cameFrom_->setFocus(Qt::OtherFocusReason);
}
