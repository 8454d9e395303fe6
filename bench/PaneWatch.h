#pragma once

// What the window benchmarks watch: memory from /proc, and a pane from the moment an action
// starts (when it first paints text, when its fill is complete, the longest gap of a 1 ms
// timer in between, which is the longest the user waits for any answer).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <random>

constexpr qsizetype MB = 1000 * 1000 / 2; // code units in a megabyte of UTF-16

// Lines of XML, a few percent of them the five characters.
inline QString XmlLikeText(qsizetype units = 10 * MB)
{
    std::mt19937 random(7);
    QString text;
    text.reserve(units + 256);
    while (text.size() < units) {
        text += QStringLiteral("  <item id=\"%1\" name='n%2'>a &amp; b &lt; c</item>\r\n")
                    .arg(random() % 100000)
                    .arg(random() % 1000);
    }
    return text;
}

// The process's resident and peak memory in MB, from /proc where there is one.
inline double StatusMegabytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1000.0;
    return -1;
}

inline bool StillFilling(const QPlainTextEdit *pane)
{
    // Older panes and bare ones have no such properties and fill, undo and redo at once.
    return pane->property("filling").toBool() || pane->property("undoing").toBool();
}

class Watch : public QObject
{
public:
    explicit Watch(QPlainTextEdit *pane)
        : pane_(pane)
    {
        pane_->viewport()->installEventFilter(this);
        ticker_.setTimerType(Qt::PreciseTimer);
        ticker_.setInterval(1);
        connect(&ticker_, &QTimer::timeout, this, [this] { Tick(); });
    }

    // Runs action from the event loop and waits until the pane has painted and is filled.
    void Run(const std::function<void()> &action)
    {
        Run(action, [this] { return firstPaint >= 0 && !pane_->document()->isEmpty(); });
    }

    // The same, until the pane no longer fills and done says so.
    void Run(const std::function<void()> &action, const std::function<bool()> &done)
    {
        QEventLoop loop;
        finished_ = [&loop] {
            loop.quit();
        };
        done_ = done;
        QTimer::singleShot(0, this, [this, action] {
            clock_.start();
            last_ = 0;
            ticker_.start();
            action();
            Tick();
        });
        loop.exec();
    }

    double firstPaint = -1;
    double filled = -1;
    double longestStall = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && clock_.isValid() && firstPaint < 0 &&
            !pane_->document()->isEmpty()) {
            // Paint now, so that the time includes the painting.
            static_cast<QObject *>(pane_->viewport())->event(event);
            firstPaint = Seconds();
            Tick();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    double Seconds() const { return double(clock_.nsecsElapsed()) / 1e9; }

    void Tick()
    {
        const double now = Seconds();
        longestStall = std::max(longestStall, now - last_);
        last_ = now;
        if (!finished_ || StillFilling(pane_) || !done_())
            return;
        filled = now;
        ticker_.stop();
        auto finished = std::move(finished_);
        finished_ = nullptr;
        finished();
    }

    QPlainTextEdit *pane_;
    QTimer ticker_;
    QElapsedTimer clock_;
    double last_ = 0;
    std::function<bool()> done_;
    std::function<void()> finished_;
};
