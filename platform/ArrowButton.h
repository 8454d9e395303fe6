#pragma once

#include <QToolButton>

// A push button with a drop-down arrow strip along its right edge.
//
// A press inside the strip opens the button's menu at once, with its top-left corner at the
// button's bottom-left corner, and runs nothing. A press and release on the rest of the button
// clicks it; a release over the strip or outside the button does not. The caption's '&' letter
// is an Alt mnemonic that clicks the button wherever the focus is in its window. The button
// never takes the keyboard focus.
class ArrowButton : public QToolButton
{
    Q_OBJECT

public:
    static constexpr int ArrowWidth = 12;

    explicit ArrowButton(QWidget *parent = nullptr);
    ~ArrowButton() override;

    // The rectangle of the arrow strip, in the button's coordinates.
    QRect ArrowRect() const;

protected:
    bool hitButton(const QPoint &pos) const override;

private:
    class Style;
};
