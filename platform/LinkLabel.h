#pragma once

#include <QLabel>

// A label that reads as a link: blue, underlined, with a pointing-hand cursor. A left click
// on it (press and release over the label) emits Clicked(). Assistive technology sees it as a
// link whose press action clicks it.
class LinkLabel : public QLabel
{
    Q_OBJECT

public:
    explicit LinkLabel(QWidget *parent = nullptr);

signals:
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool pressed_ = false;
};
