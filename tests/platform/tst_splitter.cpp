// The splitter alone: the leading pane's first size, a drag that moves the panes only on
// release, Esc that cancels it and only it, and the order assistive technology reads.

#include "platform/widgets/Splitter.h"
#include "tests/support/TestRegistry.h"

#include <QAccessible>
#include <QPlainTextEdit>
#include <QSplitterHandle>
#include <QtTest>
#include <QVBoxLayout>

namespace {

// Counts the Esc presses that reach the object it watches.
class EscapeCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestSplitter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { window_.reset(); }

    void leadingSizeOnFirstSizeOnly_data();
    void leadingSizeOnFirstSizeOnly();
    void dragMovesOnRelease_data();
    void dragMovesOnRelease();
    void escapeAfterDragReachesFocus();
    void accessibleInScreenOrder();

private:
    // Builds the splitter in the given orientation, its leading pane starting at 120 pixels,
    // and shows the window at 300 by 400.
    void Build(Qt::Orientation orientation);
    QPoint By(int pixels) const;

    std::unique_ptr<QWidget> window_;
    Splitter *splitter_ = nullptr;
    QPlainTextEdit *leading_ = nullptr;
    QPlainTextEdit *trailing_ = nullptr;
};

void TestSplitter::init()
{
    window_ = std::make_unique<QWidget>();
    splitter_ = nullptr;
}

void TestSplitter::Build(Qt::Orientation orientation)
{
    auto *layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new Splitter(window_.get());
    splitter_->setOrientation(orientation);
    splitter_->setOpaqueResize(false);
    splitter_->setChildrenCollapsible(false);
    splitter_->setHandleName(QStringLiteral("Divider"));
    leading_ = new QPlainTextEdit(splitter_);
    trailing_ = new QPlainTextEdit(splitter_);
    splitter_->addWidget(leading_);
    splitter_->addWidget(trailing_);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->SetLeadingSize(120);
    layout->addWidget(splitter_);
    window_->resize(300, 400);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    leading_->setFocus();
}

QPoint TestSplitter::By(int pixels) const
{
    return splitter_->orientation() == Qt::Vertical ? QPoint(0, pixels) : QPoint(pixels, 0);
}

void TestSplitter::leadingSizeOnFirstSizeOnly_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::newRow("vertical") << Qt::Vertical;
    QTest::newRow("horizontal") << Qt::Horizontal;
}

void TestSplitter::leadingSizeOnFirstSizeOnly()
{
    QFETCH(Qt::Orientation, orientation);
    Build(orientation);
    QCOMPARE(splitter_->sizes().value(0), 120);

    // A later resize goes to the trailing pane; the leading size is not applied again.
    const int trailing = splitter_->sizes().value(1);
    window_->resize(400, 500);
    QTRY_COMPARE(splitter_->sizes().value(1), trailing + 100);
    QCOMPARE(splitter_->sizes().value(0), 120);
    splitter_->setSizes({150, splitter_->sizes().value(0) + splitter_->sizes().value(1) - 150});
    window_->resize(420, 520);
    QTRY_COMPARE(splitter_->sizes().value(0) + splitter_->sizes().value(1),
                 (orientation == Qt::Vertical ? 520 : 420) - splitter_->handleWidth());
    QCOMPARE(splitter_->sizes().value(0), 150);
}

void TestSplitter::dragMovesOnRelease_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<bool>("escape");
    QTest::addColumn<int>("leading"); // the leading pane's size after the release

    QTest::newRow("vertical") << Qt::Vertical << false << 170;
    QTest::newRow("vertical, Esc cancels") << Qt::Vertical << true << 120;
    QTest::newRow("horizontal") << Qt::Horizontal << false << 170;
    QTest::newRow("horizontal, Esc cancels") << Qt::Horizontal << true << 120;
}

void TestSplitter::dragMovesOnRelease()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(bool, escape);
    QFETCH(int, leading);
    Build(orientation);

    QSplitterHandle *handle = splitter_->handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip + By(25));
    QTest::mouseMove(handle, grip + By(50));
    // Only a line shows the new position while the button is down.
    QCOMPARE(splitter_->sizes().value(0), 120);
    if (escape)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + By(50));

    // Qt places a dragged handle to within a pixel of the pointer; a cancelled drag is exact.
    const int size = splitter_->sizes().value(0);
    if (escape)
        QCOMPARE(size, leading);
    else
        QVERIFY2(qAbs(size - leading) <= 1, qPrintable(QString::number(size)));
}

void TestSplitter::escapeAfterDragReachesFocus()
{
    Build(Qt::Vertical);
    QSplitterHandle *handle = splitter_->handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip + By(30));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + By(30));

    // Once the drag has ended, Esc is the focused widget's again.
    EscapeCounter escapes;
    leading_->installEventFilter(&escapes);
    QTest::keyClick(leading_, Qt::Key_Escape);
    QCOMPARE(escapes.count, 1);
}

void TestSplitter::accessibleInScreenOrder()
{
    Build(Qt::Vertical);
    // Raised out of order, as a form may leave them.
    leading_->raise();
    splitter_->handle(1)->lower();

    QAccessibleInterface *splitter = QAccessible::queryAccessibleInterface(splitter_);
    QVERIFY(splitter);
    QCOMPARE(splitter->role(), QAccessible::Splitter);
    QCOMPARE(splitter->childCount(), 3);
    QCOMPARE(splitter->child(0)->object(), leading_);
    QAccessibleInterface *handle = splitter->child(1);
    QCOMPARE(handle->object(), splitter_->handle(1));
    QCOMPARE(handle->role(), QAccessible::Separator);
    QCOMPARE(handle->text(QAccessible::Name), QStringLiteral("Divider"));
    QCOMPARE(splitter->child(2)->object(), trailing_);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(splitter->indexOfChild(splitter->child(i)), i);
}

PALVERN_REGISTER_TEST(TestSplitter)

#include "tst_splitter.moc"
