#include "PaneCompactText.h"

#include "PaneThresholds.h"
#include "PaneWholeText.h"

#include <algorithm>

#include <QElapsedTimer>
#include <QObject>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTimer>

namespace {

// Code units encoded at a time, and how long a turn of the event loop encodes.
constexpr qsizetype Piece = 1024 * 1024;
// Code units encoded at a time from the end of a text given back as it goes: large enough that
// each piece's UTF-8 is a mapping of its own, given back whole when it goes (about 10 ms each).
constexpr qsizetype EndPiece = 16 * 1024 * 1024;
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
    if (held.use_count() == 1) {
        // The pane alone holds the text (a conversion's result, say): encoded from its end, it is
        // not held twice meanwhile.
        QString whole = held->Whole();
        const qsizetype characters = held->Characters();
        held.reset();
        if (whole.isDetached()) {
            auto compact =
                std::shared_ptr<PaneCompactText>(new PaneCompactText(std::move(whole), characters));
            auto *timer = new QTimer(context);
            timer->setInterval(0);
            QObject::connect(timer, &QTimer::timeout, timer,
                             [timer, weak = std::weak_ptr<PaneCompactText>(compact)] {
                                 QElapsedTimer clock;
                                 clock.start();
                                 const auto text = weak.lock();
                                 while (text && clock.nsecsElapsed() < TurnNanoseconds)
                                     if (!text->EncodeStep()) {
                                         timer->stop();
                                         timer->deleteLater();
                                         return;
                                     }
                                 if (!text) {
                                     timer->stop();
                                     timer->deleteLater();
                                 }
                             });
            timer->start();
            held = compact;
            if (replaced)
                replaced(std::move(compact));
            return;
        }
        held = std::make_shared<PaneWholeText>(std::move(whole));
    }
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

PaneCompactText::PaneCompactText(QString whole, qsizetype characters)
    : size_(whole.size())
    , characters_(characters)
    , head_(std::move(whole))
{}

bool PaneCompactText::EncodeStep() const
{
    if (lossy_ || (head_.isEmpty() && tail_.empty()))
        return false;
    if (head_.isEmpty()) {
        // All encoded: the pieces, first to last, become one.
        qsizetype length = 0;
        for (const QByteArray &piece : tail_)
            length += piece.size();
        bytes_ = QByteArray(length, Qt::Uninitialized);
        char *out = bytes_.data();
        while (!tail_.empty()) {
            out = std::copy(tail_.back().cbegin(), tail_.back().cend(), out);
            tail_.pop_back();
        }
        return false;
    }
    qsizetype start = std::max<qsizetype>(head_.size() - EndPiece, 0);
    // A piece never starts inside a surrogate pair.
    if (start > 0 && head_.at(start).isLowSurrogate() && head_.at(start - 1).isHighSurrogate())
        --start;
    QStringEncoder encoder(QStringConverter::Utf8);
    QByteArray piece = encoder.encode(QStringView(head_).sliced(start));
    if (encoder.hasError()) {
        // A lone surrogate, which UTF-8 cannot hold: the text stays UTF-16, as it was.
        lossy_ = true;
        QByteArray rest;
        for (auto part = tail_.rbegin(); part != tail_.rend(); ++part)
            rest += *part;
        tail_.clear();
        decoded_ = head_ + Decoded(rest);
        head_.clear();
        return false;
    }
    piece.squeeze();
    tail_.push_back(std::move(piece));
    head_.truncate(start);
    head_.squeeze();
    return true;
}

const QByteArray &PaneCompactText::Bytes() const
{
    Finish();
    if (lossy_ && bytes_.isNull())
        bytes_ = decoded_.toUtf8();
    return bytes_;
}

QStringView PaneCompactText::Made() const
{
    Finish();
    if (decoded_.isNull())
        decoded_ = Decoded(bytes_);
    return decoded_;
}

QString PaneCompactText::WholeMade()
{
    Finish();
    // Decoded for the asker alone: the pane keeps the bytes only.
    return decoded_.isNull() ? Decoded(bytes_) : decoded_;
}
