#pragma once

#include <QWidget>

#include <memory>

class MemoEdit;

namespace Ui {
class TFrameEditor;
}

// One text pane: a caption strip above a multi-line edit. The window places it twice.
class TFrameEditor : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ Caption WRITE setCaption)

public:
    explicit TFrameEditor(QWidget *parent = nullptr);
    ~TFrameEditor() override;

    QString Caption() const;
    void setCaption(const QString &caption);

    MemoEdit *memEdit() const;

private:
    std::unique_ptr<Ui::TFrameEditor> ui;
};
