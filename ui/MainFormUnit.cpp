#include "ui/MainFormUnit.h"

#include "MenuBarKeys.h"
#include "platform/Application.h"
#include "platform/desktop/Clipboard.h"
#include "platform/pane/PaneEdit.h"
#include "platform/pane/PaneReader.h"
#include "platform/widgets/ArrowButton.h"
#include "platform/widgets/BusyCursor.h"
#include "platform/widgets/DirectionalLabels.h"
#include "platform/widgets/LinkLabel.h"
#include "platform/widgets/ScreenFit.h"
#include "product/ProductConstants.h"
#include "product/ResourceFactoryUnit.h"
#include "product/UtilFunctions.h"
#include "ui/AboutUnit.h"
#include "ui/StagedConversion.h"
#include "ui_MainFormUnit.h"

#include <QEvent>
#include <QGridLayout>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QUrl>

#include <algorithm>

namespace {

// A translated caption may be longer than the English one: the button grows to the widest
// caption that its drop-down can give it, and is never narrower than designed.
void FitCaptions(ArrowButton *button, const QMenu *menu)
{
    const QString shown = button->text();
    int width = button->minimumWidth();
    for (QAction *entry : menu->actions()) {
        if (!entry->isVisible())
            continue;
        button->setText(entry->text());
        width = std::max(width, button->sizeHint().width());
    }
    button->setText(shown);
    button->setFixedWidth(width);
}

// The smallest height that a layout gives the widget: its own minimum, when it has one.
int SmallestHeight(const QWidget *widget)
{
    return widget->minimumHeight() > 0 ? widget->minimumHeight()
                                       : widget->minimumSizeHint().height();
}

// The height at which a pane shows the given number of lines: its smallest height with its edit
// at the height for those lines.
int PaneHeightForLines(const TFrameEditor *pane, int lines)
{
    const PaneEdit *edit = pane->memEdit();
    return pane->minimumSizeHint().height() - SmallestHeight(edit) +
           ScreenFit::HeightForLines(edit, lines);
}

// The layouts take new sizes when the window is shown; ask them now.
void Remeasure(QWidget *window)
{
    for (QWidget *widget : window->findChildren<QWidget *>())
        widget->updateGeometry();
    for (QLayout *layout : window->findChildren<QLayout *>())
        layout->invalidate();
}

// The button's description and tooltip name its keys as the user's keyboard shows them: Alt
// with its letter runs it, Alt+Shift with the same letter opens its drop-down.
void DescribeKeys(ArrowButton *button)
{
    const QString run = QKeySequence::mnemonic(button->text()).toString(QKeySequence::NativeText);
    const QString open = button->DropDownKey().toString(QKeySequence::NativeText);
    button->setAccessibleDescription(
        button->accessibleDescription() + QLatin1Char(' ') +
        QCoreApplication::translate("TFrmMain", "%1 opens the drop-down menu.").arg(open));
    button->setToolTip(
        QCoreApplication::translate("TFrmMain", "%1 runs the button, %2 opens its drop-down menu.")
            .arg(run, open));
}

} // namespace

TFrmMain::TFrmMain(std::unique_ptr<Clipboard> clipboard, QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::TFrmMain>())
    , clipboard_(std::move(clipboard))
{
    ui->setupUi(this);
    DirectionalLabels::Align(this);
    ui->lbUrl->setText(QString::fromUtf8(SiteHostName));
    ui->lbUrl->SetAddress(QUrl::fromUserInput(ui->lbUrl->text()).toString());

    pmEscape = new QMenu(this);
    pmEscape->setAccessibleName(tr("Escape modes"));
    pmEscape->addActions({ui->Escape1, ui->EscapeCopy1, ui->PasteEscapeCopy1});
    ui->btnEscape->setMenu(pmEscape);
    pmUnescape = new QMenu(this);
    pmUnescape->setAccessibleName(tr("Unescape modes"));
    pmUnescape->addActions({ui->Unescape1, ui->UnescapeCopy1, ui->PasteUnescapeCopy1});
    ui->btnUnescape->setMenu(pmUnescape);
    DescribeKeys(ui->btnEscape);
    DescribeKeys(ui->btnUnescape);
    FitCaptions(ui->btnEscape, pmEscape);
    FitCaptions(ui->btnUnescape, pmUnescape);

    // F10 opens the menu bar's first menu, as on other desktops; Esc closes it and gives the
    // keyboard back to the pane it came from.
    auto *menuBarKeys = new MenuBarKeys(ui->MainMenu1, this);
    auto *menuKey = new QAction(this);
    menuKey->setShortcut(Qt::Key_F10);
    menuKey->setShortcutContext(Qt::WindowShortcut);
    addAction(menuKey);
    connect(menuKey, &QAction::triggered, menuBarKeys, &MenuBarKeys::OpenFirstMenu);

    // The source pane keeps its height when the window grows; the output pane takes the rest.
    ui->Splitter1->setStretchFactor(0, 0);
    ui->Splitter1->setStretchFactor(1, 1);

    designMinimum_ = minimumSize();
    designExtra_ = size() - minimumSize();
    FitToFont();
    // Centred on the screen, and moved no further than it takes to show it whole.
    ScreenFit::PlaceInside(this, size(), screen()->availableGeometry());
    ScreenFit::MoveInside(this, ScreenFit::ClientArea(this));
    ui->frameSource->memEdit()->setFocus();

    ConnectHandlers();
    FormCreate();
}

TFrmMain::~TFrmMain()
{
    // In two rows the gap before the labels is out of the layout, which deletes only its own.
    if (stripInTwoRows_)
        delete ui->labelGap;
}

void TFrmMain::FitToFont()
{
    // The designed sizes are the smallest; a larger font, or a translation's longer texts, make
    // the window larger where its texts need more room, in both directions: the button strip
    // grows with its labels, the source region never gets too small for its button strip, and
    // each pane shows at least a few lines. The window stays inside its screen: where the strip
    // is too wide for it in one row, its labels go under the buttons.
    Remeasure(this);
    const QRect area = ScreenFit::ClientArea(this);
    ArrangeStrip(false);
    if (StripWidth() > area.width())
        ArrangeStrip(true);
    ui->Panel2->setMinimumHeight(std::max(DesignStripHeight, ui->Panel2->sizeHint().height()));
    auto *source = ui->panelSource;
    source->setMinimumHeight(std::max(DesignSourceMinimum, source->minimumSizeHint().height()));
    Remeasure(this);
    setMinimumSize(designMinimum_.expandedTo(QSize(StripWidth(), minimumSizeHint().height())));

    // The source region starts at its designed height, or the one at which its pane shows the
    // lines; the output pane's share grows as far as its lines need. The user may drag the
    // divider further, down to the limits.
    int sourceHeight = std::max(
        DesignSourceHeight, source->minimumSizeHint().height() - SmallestHeight(ui->frameSource) +
                                PaneHeightForLines(ui->frameSource, MinimumPaneLines));
    const int outputMore = std::max(0, PaneHeightForLines(ui->frameDest, MinimumPaneLines) -
                                           SmallestHeight(ui->frameDest));
    const int linesHeight =
        minimumSizeHint().height() + sourceHeight - SmallestHeight(source) + outputMore;
    // What the design gives beyond its smallest size it keeps, as far as the screen has room.
    const QSize wanted = size()
                             .expandedTo(minimumSize() + designExtra_)
                             .expandedTo(QSize(0, linesHeight))
                             .boundedTo(area.size())
                             .expandedTo(minimumSize());
    if (wanted != size())
        resize(wanted);
    // Where the screen has too little room for the lines, the two panes go short alike.
    sourceHeight = std::max(SmallestHeight(source),
                            sourceHeight - std::max(0, linesHeight - wanted.height()) / 2);
    if (!isVisible()) {
        ui->Splitter1->SetLeadingSize(sourceHeight);
        return;
    }
    const QList<int> sizes = ui->Splitter1->sizes();
    if (sizes.size() == 2 && sizes[0] < sourceHeight)
        ui->Splitter1->setSizes({sourceHeight, sizes[0] + sizes[1] - sourceHeight});
    ScreenFit::MoveInside(this, area);
}

int TFrmMain::StripWidth() const
{
    // In one row, the labels keep the gap before them that the design gives.
    const int gap = stripInTwoRows_ ? 0 : ui->labelGap->sizeHint().width();
    return minimumSizeHint().width() + gap;
}

void TFrmMain::ArrangeStrip(bool twoRows)
{
    if (twoRows == stripInTwoRows_)
        return;
    stripInTwoRows_ = twoRows;
    auto *strip = ui->buttonStripLayout;
    strip->removeItem(ui->labelColumn);
    strip->removeItem(ui->labelGap);
    if (twoRows) {
        strip->addLayout(ui->labelColumn, 1, 0, 1, 4);
        strip->setVerticalSpacing(ui->buttonStripLayout->contentsMargins().top());
    } else {
        strip->addItem(ui->labelGap, 0, 3);
        strip->addLayout(ui->labelColumn, 0, 4);
        strip->setVerticalSpacing(0);
    }
    Remeasure(this);
}

void TFrmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The widgets take the new font after the window does; they are measured once they have.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        QMetaObject::invokeMethod(this, &TFrmMain::FitToFont, Qt::QueuedConnection);
    if (event->type() == QEvent::LayoutDirectionChange)
        DirectionalLabels::Align(this);
}

void TFrmMain::ConnectHandlers()
{
    connect(ui->btnEscape, &ArrowButton::clicked, this, [this] { Run(escapeAction_); });
    connect(ui->btnUnescape, &ArrowButton::clicked, this, [this] { Run(unescapeAction_); });
    connect(ui->Escape1, &QAction::triggered, this, &TFrmMain::Escape1Click);
    connect(ui->EscapeCopy1, &QAction::triggered, this, &TFrmMain::EscapeCopy1Click);
    connect(ui->PasteEscapeCopy1, &QAction::triggered, this, &TFrmMain::PasteEscapeCopy1Click);
    connect(ui->Unescape1, &QAction::triggered, this, &TFrmMain::Unescape1Click);
    connect(ui->UnescapeCopy1, &QAction::triggered, this, &TFrmMain::UnescapeCopy1Click);
    connect(ui->PasteUnescapeCopy1, &QAction::triggered, this, &TFrmMain::PasteUnescapeCopy1Click);
    // These run through the general error handler too, so that nothing they throw can unwind
    // through Qt.
    connect(ui->Exit2, &QAction::triggered, this, [this] { Run(&TFrmMain::Exit2Click); });
    // The About box is modal: it is shown from the event loop, so that whoever picked the entry
    // (assistive technology across the bus among them) gets its answer while the box is up.
    connect(
        ui->About1, &QAction::triggered, this, [this] { Run(&TFrmMain::About1Click); },
        Qt::QueuedConnection);
    connect(ui->OnlineManual1, &QAction::triggered, this,
            [this] { Run(&TFrmMain::OnlineManual1Click); });
    connect(ui->lbUrl, &LinkLabel::Clicked, this, [this] { Run(&TFrmMain::lbUrlClick); });
}

void TFrmMain::FormCreate()
{
    if (!clipboard_)
        clipboard_ = std::make_unique<SystemClipboard>();
    resources_ = std::make_unique<TResourceFactory>();
    setWindowTitle(resources_->GetString(ProductText::Name) + QStringLiteral("  ") +
                   QString::fromUtf8(ProgramVersion));
}

void TFrmMain::SetAboutBox(TAboutBox *aboutBox)
{
    aboutBox_ = aboutBox;
}

void TFrmMain::Escape1Click()
{
    PickAction(ui->btnEscape, escapeAction_, ui->Escape1->text(), &TFrmMain::Escape);
}

void TFrmMain::EscapeCopy1Click()
{
    PickAction(ui->btnEscape, escapeAction_, ui->EscapeCopy1->text(), &TFrmMain::EscapeCopy);
}

void TFrmMain::PasteEscapeCopy1Click()
{
    PickAction(ui->btnEscape, escapeAction_, ui->PasteEscapeCopy1->text(),
               &TFrmMain::PasteEscapeCopy);
}

void TFrmMain::Unescape1Click()
{
    PickAction(ui->btnUnescape, unescapeAction_, ui->Unescape1->text(), &TFrmMain::UnEscape);
}

void TFrmMain::UnescapeCopy1Click()
{
    PickAction(ui->btnUnescape, unescapeAction_, ui->UnescapeCopy1->text(),
               &TFrmMain::UnEscapeCopy);
}

void TFrmMain::PasteUnescapeCopy1Click()
{
    PickAction(ui->btnUnescape, unescapeAction_, ui->PasteUnescapeCopy1->text(),
               &TFrmMain::PasteUnEscapeCopy);
}

void TFrmMain::PickAction(ArrowButton *button, Action &current, const QString &caption,
                          Action action)
{
    button->setText(caption);
    current = action;
    Run(action);
}

void TFrmMain::Run(Action action)
{
    Application::Guarded([&] { (this->*action)(); });
}

void TFrmMain::Escape()
{
    ConvertSource(StagedConversion::Direction::Escape);
}

void TFrmMain::UnEscape()
{
    ConvertSource(StagedConversion::Direction::UnEscape);
}

void TFrmMain::EscapeCopy()
{
    Escape();
    CopyOutput();
}

void TFrmMain::UnEscapeCopy()
{
    UnEscape();
    CopyOutput();
}

void TFrmMain::PasteEscapeCopy()
{
    PasteConvertCopy(&TFrmMain::EscapeCopy);
}

void TFrmMain::PasteUnEscapeCopy()
{
    PasteConvertCopy(&TFrmMain::UnEscapeCopy);
}

void TFrmMain::Exit2Click()
{
    close();
}

void TFrmMain::About1Click()
{
    if (aboutBox_)
        aboutBox_->exec();
}

void TFrmMain::lbUrlClick()
{
    OpenUrl(resources_->GetString(ProductText::OfficialSite), true);
}

void TFrmMain::OnlineManual1Click()
{
    OpenUrl(resources_->GetString(ProductText::OnlineManual), false);
}

void TFrmMain::ConvertSource(StagedConversion::Direction direction)
{
    // The output pane converts as it fills, so that a large result shows its beginning at once;
    // whatever asks for its text gets the whole result.
    const PaneEdit *source = ui->frameSource->memEdit();
    PaneEdit *output = ui->frameDest->memEdit();
    output->SetText(std::make_shared<StagedConversion>(source->ReadText(), direction));
    output->SetUsesCrlf(source->UsesCrlf());
}

void TFrmMain::CopyOutput()
{
    // The rest of a large conversion is made here, before the text goes to the clipboard.
    const BusyCursor busy;
    SetClipboardText(ui->frameDest->memEdit()->Text());
}

void TFrmMain::PasteConvertCopy(Action convertCopy)
{
    const QString text = GetClipboardText();
    if (text.isEmpty()) {
        QMessageBox box(QMessageBox::Information, tr("Information"),
                        tr("There is no text on the Clipboard"), QMessageBox::Ok, this);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        box.exec();
        return;
    }
    ui->frameSource->memEdit()->SetText(text);
    (this->*convertCopy)();
}

QString TFrmMain::GetClipboardText() const
{
    try {
        return clipboard_->Text();
    } catch (const std::exception &) {
        // A clipboard that cannot be read holds no text for us.
        return {};
    }
}

void TFrmMain::SetClipboardText(const QString &text)
{
    // A large text takes a while to hand over.
    const BusyCursor busy;
    clipboard_->SetText(text);
}
