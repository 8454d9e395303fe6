#pragma once

#include <QColor>
#include <QLabel>
#include <QPointer>

// A label drawn in a colour of its own, in the shade of that colour that stays legible on the
// background it is drawn on (that of the nearest widget that fills its own, up to the window):
// at start and whenever the desktop changes its palette or theme.
class ColouredLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QColor colour READ Colour WRITE setColour)

public:
    explicit ColouredLabel(QWidget *parent = nullptr);

    QColor Colour() const;
    void setColour(const QColor &colour);

protected:
    // The shade the text is drawn in with the palette, on the background.
    virtual QColor ShadeFor(const QPalette &palette, const QColor &background) const;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void ApplyShade();

private:
    QColor Background() const;
    void WatchWindow();

    QColor colour_;
    // The window whose theme changes the label follows.
    QPointer<QWidget> window_;
};
