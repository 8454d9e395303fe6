#pragma once

#include "platform/widgets/ColouredLabel.h"

// A label that reads as a link: in the palette's link colour where that is legible on its
// background, otherwise in a legible shade of blue (the palette's own when it is one), underlined,
// with a pointing-hand cursor. A left click on it (press and release over the label) emits
// Clicked(). Assistive technology sees it as a link whose press action clicks it.
class LinkLabel : public ColouredLabel
{
    Q_OBJECT

public:
    explicit LinkLabel(QWidget *parent = nullptr);

    // What the link leads to: assistive technology reports it as the hyperlink's target
    // ("http://...", "mailto:...").
    QString Address() const;
    void SetAddress(const QString &address);

signals:
    void Clicked();

protected:
    QColor ShadeFor(const QPalette &palette, const QColor &background) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // With the keyboard focus (it takes none unless its window gives it a focus policy), Enter
    // and Space emit Clicked() too, and the style's focus frame shows around it.
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool pressed_ = false;
    QString address_;
};
