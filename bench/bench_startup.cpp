// Start-up of the window as a whole process, next to a bare Qt program that shows the same
// widgets: each builds its windows, shows the main one and ends as soon as it has painted.
//   bench-startup palvern    the program's own start-up (as app/main.cpp does it)
//   bench-startup bare       plain Qt widgets of the same kind and number
// Time both side by side with a whole-process timer, e.g. (one line)
//   tests/support/virtual-display.sh hyperfine -N -w 5 -r 40 'build/bin/bench-startup palvern'
//       'build/bin/bench-startup bare'

#include "platform/Application.h"
#include "product/ProgramIdentity.h"
#include "ui/AboutUnit.h"
#include "ui/MainFormUnit.h"

#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

namespace {

// Ends the process once the watched widget's first frame is on the screen: as soon as the
// event loop turns after its paint (and the flush that follows it). What a program does after
// its first frame, and its teardown, are no part of its start-up.
class QuitAfterPaint : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, [] {
                std::fflush(stdout);
                std::_Exit(0);
            });
        return QObject::eventFilter(watched, event);
    }
};

QWidget *BarePane(const QString &caption)
{
    auto *pane = new QWidget;
    auto *layout = new QVBoxLayout(pane);
    layout->addWidget(new QLabel(caption));
    auto *edit = new QPlainTextEdit;
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(edit);
    return pane;
}

QToolButton *BareButton(const QString &caption, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(caption);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    auto *menu = new QMenu(button);
    menu->addAction(caption);
    menu->addAction(caption + " && Copy");
    button->setMenu(menu);
    return button;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 || (qstrcmp(argv[1], "palvern") != 0 && qstrcmp(argv[1], "bare") != 0)) {
        std::fprintf(stderr, "usage: bench-startup palvern|bare\n");
        return 2;
    }
    Application application(argc, argv);
    QuitAfterPaint quit;
    if (qstrcmp(argv[1], "palvern") == 0) {
        TFrmMain window;
        TAboutBox aboutBox(&window);
        window.SetAboutBox(&aboutBox);
        SetProgramIdentity(&window);
        window.installEventFilter(&quit);
        window.show();
        return Application::exec();
    }

    QMainWindow window;
    window.resize(537, 413);
    QMenu *file = window.menuBar()->addMenu("&File");
    file->addAction("E&xit");
    QMenu *help = window.menuBar()->addMenu("&Help");
    help->addAction("&Online Manual");
    help->addAction("&About");
    auto *splitter = new QSplitter(Qt::Vertical);
    QWidget *source = BarePane("Source text:");
    auto *strip = new QFrame;
    strip->setFixedHeight(50);
    BareButton("&Escape", strip)->setGeometry(8, 8, 129, 33);
    BareButton("&Unescape", strip)->setGeometry(168, 8, 137, 33);
    (new QLabel("It is a freeware!", strip))->move(379, 8);
    (new QLabel("www.palvern.example", strip))->move(379, 26);
    source->layout()->addWidget(strip);
    splitter->addWidget(source);
    splitter->addWidget(BarePane("Output text :"));
    window.setCentralWidget(splitter);
    QDialog about(&window);
    auto *aboutLayout = new QVBoxLayout(&about);
    for (const char *text :
         {"Palvern", "Version 1.0", "Freeware", "www.palvern.example", "support@palvern.example"})
        aboutLayout->addWidget(new QLabel(text));
    window.installEventFilter(&quit);
    window.show();
    return Application::exec();
}
