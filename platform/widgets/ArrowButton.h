#pragma once

#include <QToolButton>

class QShortcut;

// A push button with a drop-down arrow strip along its right edge.
//
// A press inside the strip opens the button's menu at once, with its top-left corner at the
// button's bottom-left corner, and runs nothing. A press and release on the rest of the button
// clicks it; a release over the strip or outside the button does not. The caption's '&' letter
// is an Alt mnemonic that clicks the button wherever the focus is in its window; Alt+Shift with
// the same letter opens the drop-down from the keyboard, with the entry that the caption shows
// highlighted. The button never takes the keyboard focus.
//
// Assistive technology sees a button with a menu: its press action runs it as a click does,
// its show-menu action opens the drop-down, and the drop-down's entries are its children.
class ArrowButton : public QToolButton
{
    Q_OBJECT

public:
    static constexpr int ArrowWidth = 12;

    explicit ArrowButton(QWidget *parent = nullptr);
    ~ArrowButton() override;

    // The rectangle of the arrow strip, in the button's coordinates.
    QRect ArrowRect() const;

    // Opens the drop-down menu without waiting for it to close (a press on the arrow strip
    // waits): for assistive technology, which must not be kept waiting.
    void PopUpMenu();

    // Sets the caption, and with it the drop-down key (it hides QAbstractButton::setText, which
    // Designer's forms and the window call on an ArrowButton).
    void setText(const QString &caption);

    // Alt+Shift with the caption's Alt letter, or nothing for a caption without one.
    QKeySequence DropDownKey() const;

protected:
    bool hitButton(const QPoint &pos) const override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Style;

    void OpenFromKeyboard();

    QShortcut *dropDownKey_ = nullptr;

    QMetaObject::Connection closeOnPick_;
};
