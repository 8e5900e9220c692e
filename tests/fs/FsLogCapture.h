#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the log statements written while it lives (no log is active in
// the tests, so they reach Qt's message handler).
class FsLogCapture
{
public:
    FsLogCapture()
    {
        QMutexLocker locker(&mutex());
        lines().clear();
        m_Previous = qInstallMessageHandler(&FsLogCapture::handler);
    }
    ~FsLogCapture() { qInstallMessageHandler(m_Previous); }

    QStringList all() const
    {
        QMutexLocker locker(&mutex());
        return lines();
    }
    // The lines that carry the tag and every one of the texts.
    QStringList matching(const QString& tag, const QStringList& texts = QStringList()) const
    {
        QStringList result;
        for (const QString& line : all()) {
            if (!line.contains(tag))
                continue;
            bool ok = true;
            for (const QString& text : texts)
                ok = ok && line.contains(text);
            if (ok)
                result.append(line);
        }
        return result;
    }
    int count(const QString& tag, const QStringList& texts = QStringList()) const
    {
        return matching(tag, texts).size();
    }
    void clear()
    {
        QMutexLocker locker(&mutex());
        lines().clear();
    }

private:
    static QMutex& mutex()
    {
        static QMutex s_Mutex;
        return s_Mutex;
    }
    static QStringList& lines()
    {
        static QStringList s_Lines;
        return s_Lines;
    }
    static void handler(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        QMutexLocker locker(&mutex());
        lines().append(text);
    }

    QtMessageHandler m_Previous = nullptr;
};
