#pragma once

#include <QObject>
#include <QPointer>

class QMenuBar;
class QWidget;

// The menu bar from the keyboard. F10 opens the first menu with its first entry highlighted,
// as Alt with the menu's letter does. The keyboard never stays on a menu bar that shows nothing
// open: one Esc closes an open menu (the bar keeps its title highlighted), the next gives the
// keyboard back to the widget it came from; a key that names no menu there, such as a letter
// typed after Esc, goes back to that widget and does there what it does; and a bar left with
// the focus but nothing highlighted gives the focus back at once.
class MenuBarKeys : public QObject
{
    Q_OBJECT

public:
    MenuBarKeys(QMenuBar *bar, QWidget *window);

    void OpenFirstMenu();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool NamesAMenu(const QString &typed) const;
    void Settle();
    void GiveBack();

    QMenuBar *bar_;
    QWidget *window_;
    QPointer<QWidget> cameFrom_;
};
