#include "ui/FrameEditorUnit.h"

#include "ui_FrameEditorUnit.h"

TFrameEditor::TFrameEditor(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TFrameEditor>())
{
    ui->setupUi(this);
}

TFrameEditor::~TFrameEditor() = default;

QString TFrameEditor::Caption() const
{
    return ui->Panel2->text();
}

void TFrameEditor::setCaption(const QString &caption)
{
    ui->Panel2->setText(caption);
}

MemoEdit *TFrameEditor::memEdit() const
{
    return ui->memEdit;
}
