#pragma once

#include <QDialog>

#include <memory>

class TResourceFactory;

namespace Ui {
class TAboutBox;
}

// The About box: the product's name, version, official site and support mail address, with the
// site and the address as links. Created once, hidden, at start-up and shown modally on demand;
// closing it only hides it. Its labels are filled once, at creation.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *parent = nullptr);
    ~TAboutBox() override;

    void FormCreate();
    void lbUrlClick();
    void lbEmailClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<Ui::TAboutBox> ui;
    std::unique_ptr<TResourceFactory> resources_;
};
