#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// File URLs and local paths for the QML, and opening links.
class CUrlHelper : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The local path of a file URL; empty (and an assertion) for any other.
    Q_INVOKABLE QString localFileUrlToString(const QUrl& url) const;
    // The same path as the user reads it: native separators, no trailing one.
    Q_INVOKABLE QString localFileUrlToGuiString(const QUrl& url) const;
    Q_INVOKABLE QStringList localFileUrlsToString(const QList<QUrl>& urls) const;
    Q_INVOKABLE QUrl localFileUrlFromString(const QString& path) const;
    Q_INVOKABLE QUrl getDocumentsFolder() const;
    Q_INVOKABLE bool openUrl(const QUrl& url) const;

signals:
    void incomingUrlReceived(QUrl url);

public slots:
    void handleUrl(const QUrl& url) { emit incomingUrlReceived(url); }
};
