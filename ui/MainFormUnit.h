#pragma once

#include "platform/desktop/Clipboard.h"
#include "ui/StagedConversion.h"

#include <QMainWindow>

#include <memory>

class ArrowButton;
class QMenu;
class TAboutBox;
class TResourceFactory;

namespace Ui {
class TFrmMain;
}

// The working window: a source pane, an output pane, and two action buttons whose drop-down
// menus choose whether the button converts only, or converts and copies the result to the
// clipboard.
class TFrmMain : public QMainWindow
{
    Q_OBJECT

public:
    // The window talks to the desktop's clipboard unless it is given another one.
    explicit TFrmMain(std::unique_ptr<Clipboard> clipboard = nullptr, QWidget *parent = nullptr);
    ~TFrmMain() override;

    // The About box that Help, About shows; created at start-up right after the window.
    void SetAboutBox(TAboutBox *aboutBox);

    // The drop-down menus' handlers: relabel the button, make the entry's action the button's
    // current one, and run it.
    void Escape1Click();
    void EscapeCopy1Click();
    void PasteEscapeCopy1Click();
    void Unescape1Click();
    void UnescapeCopy1Click();
    void PasteUnescapeCopy1Click();

    void FormCreate();

    // The six actions a button can run. The copy and paste variants throw when the clipboard
    // cannot be written; the buttons and menus hand that to the general error handler.
    void Escape();
    void EscapeCopy();
    void PasteEscapeCopy();
    void UnEscape();
    void UnEscapeCopy();
    void PasteUnEscapeCopy();

    void Exit2Click();

    // The site label and the Help menu.
    void About1Click();
    void lbUrlClick();
    void OnlineManual1Click();

protected:
    void changeEvent(QEvent *event) override;

private:
    using Action = void (TFrmMain::*)();

    // The source region's smallest height, the splitter's limit.
    static constexpr int DesignSourceMinimum = 100;
    // The source region's height as the window opens.
    static constexpr int DesignSourceHeight = 200;
    static constexpr int DesignStripHeight = 50;
    // The fewest lines that each pane shows.
    static constexpr int MinimumPaneLines = 5;

    void FitToFont();
    // The window's smallest width with the button strip as it is arranged.
    int StripWidth() const;
    // The strip in one row, as designed, or in two: the labels under the buttons.
    void ArrangeStrip(bool twoRows);

    void ConnectHandlers();
    void PickAction(ArrowButton *button, Action &current, const QString &caption, Action action);
    void Run(Action action);
    void ConvertSource(StagedConversion::Direction direction);
    void CopyOutput();
    void PasteConvertCopy(Action convertCopy);

    QString GetClipboardText() const;
    void SetClipboardText(const QString &text);

    std::unique_ptr<Ui::TFrmMain> ui;
    QMenu *pmEscape = nullptr;
    QMenu *pmUnescape = nullptr;
    std::unique_ptr<Clipboard> clipboard_;
    std::unique_ptr<TResourceFactory> resources_;
    TAboutBox *aboutBox_ = nullptr;
    Action escapeAction_ = &TFrmMain::Escape;
    Action unescapeAction_ = &TFrmMain::UnEscape;
    QSize designMinimum_;
    QSize designExtra_;
    bool stripInTwoRows_ = false;
};
