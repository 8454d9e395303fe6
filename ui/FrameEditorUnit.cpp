#include "ui/FrameEditorUnit.h"

#include "platform/pane/PaneEdit.h"
#include "ui_FrameEditorUnit.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QLocale>
#include <QScrollBar>
#include <QShortcut>

#include <algorithm>
#include <chrono>

using namespace std::chrono_literals;

TFrameEditor::TFrameEditor(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TFrameEditor>())
    , progressDelay_(new QTimer(this))
{
    ui->setupUi(this);
    ui->Panel2->setBuddy(ui->memEdit);
    ui->memEdit->horizontalScrollBar()->setAccessibleName(tr("Horizontal"));
    ui->memEdit->verticalScrollBar()->setAccessibleName(tr("Vertical"));
    progressDelay_->setObjectName(QStringLiteral("progressDelay"));
    progressDelay_->setSingleShot(true);
    progressDelay_->setInterval(300ms);
    FitToFont();
    connect(progressDelay_, &QTimer::timeout, this, &TFrameEditor::ShowProgress);
    connect(ui->memEdit, &PaneEdit::FillingChanged, this, &TFrameEditor::FillingChanged);
    connect(ui->memEdit, &PaneEdit::FillProgressed, this, &TFrameEditor::FillProgressed);

    // Shift+F10 opens the pane's context menu, as the Menu key does.
    auto *menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), ui->memEdit);
    menuKey->setContext(Qt::WidgetShortcut);
    connect(menuKey, &QShortcut::activated, this, &TFrameEditor::OpenContextMenu);
}

TFrameEditor::~TFrameEditor() = default;

void TFrameEditor::FitToFont()
{
    // The caption strip has its designed height, or as much more as its text needs.
    ui->Panel2->setMinimumHeight(std::max(CaptionHeight, ui->Panel2->sizeHint().height()));
}

void TFrameEditor::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        QMetaObject::invokeMethod(this, &TFrameEditor::FitToFont, Qt::QueuedConnection);
}

QString TFrameEditor::Caption() const
{
    return ui->Panel2->text();
}

void TFrameEditor::setCaption(const QString &caption)
{
    ui->Panel2->setText(caption);
    FitToFont();
    // The pane is named after its caption, without the caption's closing colon.
    QString name = caption.trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    // Only the edit carries the name: the frame around it and the caption that labels it would
    // make a screen reader say it again on the way in.
    ui->memEdit->setAccessibleName(name.trimmed());
}

void TFrameEditor::OpenContextMenu()
{
    // Where the Menu key opens it: at the text cursor.
    PaneEdit *edit = ui->memEdit;
    const QPoint at = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, edit->mapToGlobal(at));
    QCoreApplication::sendEvent(edit, &event);
}

PaneEdit *TFrameEditor::memEdit() const
{
    return ui->memEdit;
}

void TFrameEditor::FillingChanged(bool filling)
{
    if (filling) {
        ui->pbFill->setValue(0);
        progressDelay_->start();
        return;
    }
    progressDelay_->stop();
    ui->lbFill->hide();
    ui->pbFill->hide();
}

void TFrameEditor::FillProgressed(qsizetype done, qsizetype total, qsizetype characters)
{
    ui->pbFill->setValue(int(done * ui->pbFill->maximum() / std::max<qsizetype>(total, 1)));
    // The count picks the plural form that goes with the number shown (which is formatted by
    // the locale, so it fills %1 rather than %n). Plural rules look at the last digits only.
    const int count =
        int(characters < 1'000'000'000 ? characters : 1'000'000'000 + characters % 1'000'000'000);
    ui->lbFill->setText(tr("%1 characters", nullptr, count).arg(QLocale().toString(characters)));
    // Assistive technology reads the size as the label's name; before the first fill the
    // hidden label keeps the name of what it shows.
    ui->lbFill->setAccessibleName(ui->lbFill->text());
}

void TFrameEditor::ShowProgress()
{
    if (!ui->memEdit->Filling())
        return;
    ui->lbFill->show();
    ui->pbFill->show();
}
