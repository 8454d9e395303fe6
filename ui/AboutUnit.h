#pragma once

#include <QDialog>

#include <memory>

class TResourceFactory;

namespace Ui {
class TAboutBox;
}

// The About box: the product's name, version, official site and support mail address, with the
// site and the address as links. Created once, hidden, at start-up and shown modally on demand;
// closing it only hides it. Its labels are filled once, at creation. Its size is fixed: the
// designed one, or larger where a larger font needs more room. Each showing starts on OK; Tab
// reaches the two links before OK, Enter or Space follows them, and Esc leaves the box open.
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
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    static constexpr int DesignWidth = 292;
    static constexpr int DesignHeight = 196;
    static constexpr int ButtonWidth = 75;
    static constexpr int ButtonHeight = 25;

    void FitToFont();

    std::unique_ptr<Ui::TAboutBox> ui;
    std::unique_ptr<TResourceFactory> resources_;
    bool sharpIcon_ = false; // the icon is drawn for the screen's scale
};
