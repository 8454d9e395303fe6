#pragma once

// Stands in for the browser and the mail program: while it lives, every address the desktop is
// asked to open with one of its schemes is kept instead of opened.

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    explicit UrlCatcher(QStringList schemes = {"http", "https", "mailto"})
        : schemes_(std::move(schemes))
    {
        for (const QString &scheme : schemes_)
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    ~UrlCatcher() override
    {
        for (const QString &scheme : schemes_)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QList<QUrl> opened;

    Q_INVOKABLE void Open(const QUrl &url) { opened.append(url); }

private:
    QStringList schemes_;
};
