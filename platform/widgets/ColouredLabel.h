#pragma once

#include <QColor>
#include <QLabel>

// A label drawn in a colour of its own, in the shade of that colour that stays legible on the
// window's background: at start and whenever the desktop changes its palette or theme.
class ColouredLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QColor colour READ Colour WRITE setColour)

public:
    explicit ColouredLabel(QWidget *parent = nullptr);

    QColor Colour() const;
    void setColour(const QColor &colour);

protected:
    // The shade the text is drawn in on the palette.
    virtual QColor ShadeFor(const QPalette &palette) const;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void ApplyShade();

private:
    QColor colour_;
};
