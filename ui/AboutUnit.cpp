#include "ui/AboutUnit.h"

#include "platform/Application.h"
#include "platform/desktop/Shell.h"
#include "platform/widgets/DirectionalLabels.h"
#include "platform/widgets/LinkLabel.h"
#include "platform/widgets/ScreenFit.h"
#include "product/ProductConstants.h"
#include "product/ProgramIdentity.h"
#include "product/ResourceFactoryUnit.h"
#include "product/UtilFunctions.h"
#include "ui_AboutUnit.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QUrl>

namespace {

// What assistive technology sees of the box: a dialog that says it is modal while it blocks
// the window behind it.
class AboutBoxAccessible : public QAccessibleWidget
{
public:
    explicit AboutBoxAccessible(QWidget *box)
        : QAccessibleWidget(box, QAccessible::Dialog)
    {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = widget()->isModal() || widget()->windowModality() != Qt::NonModal;
        return state;
    }
};

QAccessibleInterface *AboutBoxAccessibility(const QString &className, QObject *object)
{
    if (className == QLatin1String("TAboutBox") && object && object->isWidgetType())
        return new AboutBoxAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
    , ui(std::make_unique<Ui::TAboutBox>())
{
    ui->setupUi(this);
    DirectionalLabels::Align(this);
    FitToFont();
    ui->lbEmail->setText(QString::fromUtf8(SupportMail));

    static const bool accessible = [] {
        QAccessible::installFactory(&AboutBoxAccessibility);
        return true;
    }();
    Q_UNUSED(accessible);

    // The links are reached by Tab before OK, and Enter or Space follows the one with the focus.
    for (LinkLabel *link : {ui->lbUrl, ui->lbEmail})
        link->setFocusPolicy(Qt::TabFocus);
    setTabOrder(ui->lbUrl, ui->lbEmail);
    setTabOrder(ui->lbEmail, ui->OKButton);

    connect(ui->OKButton, &QPushButton::clicked, this, &TAboutBox::accept);
    connect(ui->lbUrl, &LinkLabel::Clicked, this,
            [this] { Application::Guarded([this] { lbUrlClick(); }); });
    connect(ui->lbEmail, &LinkLabel::Clicked, this,
            [this] { Application::Guarded([this] { lbEmailClick(); }); });

    // The first showing is centred on the screen. Placing the box here also tells Qt that it
    // has a place of its own, so later showings find it where it was left.
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                    (parent ? parent->screen() : screen())->availableGeometry()));

    FormCreate();
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::FormCreate()
{
    resources_ = std::make_unique<TResourceFactory>();
    ui->lbProductName->setText(resources_->GetString(ProductText::Name));
    ui->lbUrl->setText(resources_->GetString(ProductText::OfficialSite));
    ui->lbUrl->SetAddress(QUrl::fromUserInput(ui->lbUrl->text()).toString());
    ui->lbEmail->SetAddress(QStringLiteral("mailto:") + ui->lbEmail->text());
    ui->lbVersion->setText(QString::fromUtf8(ProgramVersion));
    FitToFont();
}

void TAboutBox::FitToFont()
{
    // The OK button keeps its designed size unless its caption needs more: what the style
    // draws around a caption, without the wider minimum some styles give every button.
    QPushButton *ok = ui->OKButton;
    QStyleOptionButton option;
    option.initFrom(ok);
    if (ok->autoDefault() || ok->isDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    const QSize caption = ok->fontMetrics().size(Qt::TextShowMnemonic, ok->text());
    ok->setFixedSize(QSize(ButtonWidth, ButtonHeight)
                         .expandedTo(ok->style()->sizeFromContents(QStyle::CT_PushButton, &option,
                                                                   caption, ok)));
    // The box cannot be resized: it has its designed size, or as much more as its texts need
    // in a larger font.
    setFixedSize(QSize(DesignWidth, DesignHeight).expandedTo(sizeHint()));
    // Grown while it shows, it stays inside its screen.
    if (isVisible())
        ScreenFit::MoveInside(this, ScreenFit::ClientArea(this));
}

void TAboutBox::showEvent(QShowEvent *event)
{
    // The form holds the 48-pixel image; on a scaled screen the icon is drawn from the size
    // that covers as many device pixels. Made when the box first shows, not at start-up.
    if (!sharpIcon_) {
        ui->ProgramIcon->setPixmap(
            ProgramIcon().pixmap(ui->ProgramIcon->size(), ui->ProgramIcon->devicePixelRatioF()));
        sharpIcon_ = true;
    }
    QDialog::showEvent(event);
    // Each showing starts on OK, so that Enter closes the box.
    ui->OKButton->setFocus(Qt::ActiveWindowFocusReason);
}

void TAboutBox::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The labels take the new font after the box does; they are measured once they have.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        QMetaObject::invokeMethod(this, &TAboutBox::FitToFont, Qt::QueuedConnection);
    if (event->type() == QEvent::LayoutDirectionChange)
        DirectionalLabels::Align(this);
}

void TAboutBox::lbUrlClick()
{
    OpenUrl(resources_->GetString(ProductText::OfficialSite), true);
}

void TAboutBox::lbEmailClick()
{
    ShellOpen(QStringLiteral("mailto:") + ui->lbEmail->text() +
              QStringLiteral("?subject=My Question (product=") +
              resources_->GetString(ProductText::Name) + QStringLiteral(",version=") +
              QString::fromUtf8(ProgramVersion) + QStringLiteral(")"));
}

void TAboutBox::keyPressEvent(QKeyEvent *event)
{
    // There is no Cancel button: Esc leaves the box open.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
