#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>

class PaneEdit;

namespace Ui {
class TFrameEditor;
}

// One text pane: a caption strip above a multi-line edit. The window places it twice. While
// the edit fills with a large text for longer than a moment, the caption strip shows the
// text's size and a thin progress bar.
class TFrameEditor : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ Caption WRITE setCaption)

public:
    explicit TFrameEditor(QWidget *parent = nullptr);
    ~TFrameEditor() override;

    QString Caption() const;
    void setCaption(const QString &caption);

    PaneEdit *memEdit() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    static constexpr int CaptionHeight = 22;

    void FitToFont();
    void FillingChanged(bool filling);
    void FillProgressed(qsizetype done, qsizetype total, qsizetype characters);
    void ShowProgress();
    void OpenContextMenu();

    std::unique_ptr<Ui::TFrameEditor> ui;
    QTimer *progressDelay_; // named, so that a test can shorten the wait
};
