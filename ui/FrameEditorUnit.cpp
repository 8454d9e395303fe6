#include "ui/FrameEditorUnit.h"

#include "ui_FrameEditorUnit.h"

TFrameEditor::TFrameEditor(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TFrameEditor>())
{
    ui->setupUi(this);
    ui->Panel2->setBuddy(ui->memEdit);
}

TFrameEditor::~TFrameEditor() = default;

QString TFrameEditor::Caption() const
{
    return ui->Panel2->text();
}

void TFrameEditor::setCaption(const QString &caption)
{
    ui->Panel2->setText(caption);
    // The pane is named after its caption, without the caption's closing colon.
    QString name = caption.trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    ui->memEdit->setAccessibleName(name.trimmed());
}

MemoEdit *TFrameEditor::memEdit() const
{
    return ui->memEdit;
}
