#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the log lines written while it lives, on any thread (no log is
// active in the tests, so the log macros reach Qt's message handler). The
// previous handler comes back at the end; a capture made inside another one
// takes the lines until it ends.
class QmLogCapture
{
public:
    enum ELevel {
        eKeepLevel, // the log level stays as it is
        eAdmitAll // every message type is admitted while it lives
    };

    explicit QmLogCapture(ELevel level = eKeepLevel);
    ~QmLogCapture();
    QmLogCapture(const QmLogCapture&) = delete;
    QmLogCapture& operator=(const QmLogCapture&) = delete;

    QStringList lines() const;
    // The lines joined by line feeds.
    QString text() const;
    int size() const { return lines().size(); }
    bool isEmpty() const { return lines().isEmpty(); }
    void clear();

    // How many lines hold the part and every one of the others.
    int count(const QString& part, const QStringList& others = QStringList()) const;
    // How many lines hold every one of the pieces.
    int count(const QStringList& pieces) const;
    bool contains(const QString& part) const { return count(part) > 0; }
    bool contains(const QStringList& pieces) const { return count(pieces) > 0; }
    // Whether KX_ASSERT reported the expression.
    bool hasAssert(const QString& expression) const;

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QStringList m_Lines;
    QmLogCapture* m_Outer = nullptr;
    QtMessageHandler m_Previous = nullptr;
    bool m_RestoreLevel = false;
    int m_Level = 0;
};
