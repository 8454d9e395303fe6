#include "PaneCompactText.h"

#include "PaneThresholds.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTimer>

namespace {

// Code units encoded at a time, and how long a turn of the event loop encodes.
constexpr qsizetype Piece = 1024 * 1024;
constexpr qint64 TurnNanoseconds = 4 * 1000 * 1000;

// Every character back as it was, a leading U+FEFF too.
QString Decoded(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

} // namespace

void PaneCompactText::Replace(std::shared_ptr<PaneText> &held, QObject *context, Done replaced)
{
    if (!held || !held->Complete() || held->SizeHint() <= PaneThresholds::PiecewiseRead ||
        std::dynamic_pointer_cast<PaneCompactText>(held))
        return;
    Make(held->Whole(), held->Characters(), context,
         [&held, source = held,
          replaced = std::move(replaced)](std::shared_ptr<PaneCompactText> compact) {
             if (held != source)
                 return;
             held = compact;
             if (replaced)
                 replaced(std::move(compact));
         });
}

void PaneCompactText::Make(QString whole, qsizetype characters, QObject *context, Done done)
{
    if (whole.size() <= PaneThresholds::PiecewiseRead)
        return;
    struct Encoding
    {
        QString whole;
        // It counts a lone surrogate as an error, also one split between two pieces.
        QStringEncoder encoder{QStringConverter::Utf8};
        QByteArray bytes;
        qsizetype at = 0;
        qsizetype written = 0;
    };
    auto encoding = std::make_shared<Encoding>();
    encoding->whole = std::move(whole);
    auto *timer = new QTimer(context);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [=, done = std::move(done)] {
        Encoding &e = *encoding;
        QElapsedTimer clock;
        clock.start();
        while (e.at < e.whole.size() && clock.nsecsElapsed() < TurnNanoseconds) {
            const QStringView piece =
                QStringView(e.whole).sliced(e.at).first(std::min(Piece, e.whole.size() - e.at));
            e.bytes.resize(e.written + e.encoder.requiredSpace(piece.size()));
            e.written =
                e.encoder.appendToBuffer(e.bytes.data() + e.written, piece) - e.bytes.constData();
            e.at += piece.size();
        }
        if (e.at < e.whole.size())
            return;
        timer->deleteLater();
        timer->stop();
        if (e.encoder.hasError())
            return;
        e.bytes.truncate(e.written);
        e.bytes.squeeze();
        done(std::shared_ptr<PaneCompactText>(
            new PaneCompactText(std::move(e.bytes), e.whole.size(), characters)));
    });
    timer->start();
}

PaneCompactText::PaneCompactText(QByteArray bytes, qsizetype size, qsizetype characters)
    : bytes_(std::move(bytes))
    , size_(size)
    , characters_(characters)
{}

QStringView PaneCompactText::Made() const
{
    if (decoded_.isNull())
        decoded_ = Decoded(bytes_);
    return decoded_;
}

QString PaneCompactText::WholeMade()
{
    // Decoded for the asker alone: the pane keeps the bytes only.
    return decoded_.isNull() ? Decoded(bytes_) : decoded_;
}
