/*
 * Takes over Qt's process-wide message handler and appends messages to the innermost living
 * capture. Captures form a chain through their outer pointers, so they must end in the reverse
 * order of their making. One mutex guards the chain and the lines; the searches work on a copy
 * taken under it.
 */
#include "QmLogCapture.h"

#include <QMutex>
#include <QMutexLocker>

#include "CGlobal.h"
#include "QmQtWarningTrap.h"

namespace {

QMutex& qmLogCaptureMutex()
{
    static QMutex s_Mutex;
    return s_Mutex;
}

// The capture that takes the lines; guarded by the mutex.
QmLogCapture*& qmLogCaptureCurrent()
{
    static QmLogCapture* s_Current = nullptr;
    return s_Current;
}

} // namespace

QmLogCapture::QmLogCapture(ELevel level)
{
    if (level == eAdmitAll) {
        m_RestoreLevel = true;
        // The exchange returns the old level in the same atomic step, for the destructor to put
        // back.
        m_Level = QmLogLevel::g_Level.exchange(QmLogLevel::eNoActiveLog);
    }
    {
        QMutexLocker locker(&qmLogCaptureMutex());
        m_Outer = qmLogCaptureCurrent();
        qmLogCaptureCurrent() = this;
    }
    m_Previous = qInstallMessageHandler(&QmLogCapture::handler);
}

QmLogCapture::~QmLogCapture()
{
    // The previous handler returns first, then the outer capture becomes current again.
    qInstallMessageHandler(m_Previous);
    {
        QMutexLocker locker(&qmLogCaptureMutex());
        qmLogCaptureCurrent() = m_Outer;
    }
    if (m_RestoreLevel)
        QmLogLevel::g_Level.store(m_Level);
}

void QmLogCapture::handler(QtMsgType, const QMessageLogContext&, const QString& message)
{
    // Called before the lock is taken, so the trap never runs under this mutex.
    QmQtWarningTrap::note(message);
    QMutexLocker locker(&qmLogCaptureMutex());
    if (QmLogCapture* capture = qmLogCaptureCurrent())
        capture->m_Lines.append(message);
}

QStringList QmLogCapture::lines() const
{
    QMutexLocker locker(&qmLogCaptureMutex());
    return m_Lines;
}

QString QmLogCapture::text() const
{
    return lines().join(QLatin1Char('\n'));
}

void QmLogCapture::clear()
{
    QMutexLocker locker(&qmLogCaptureMutex());
    m_Lines.clear();
}

int QmLogCapture::count(const QString& part, const QStringList& others) const
{
    return count(QStringList(part) + others);
}

int QmLogCapture::count(const QStringList& pieces) const
{
    int n = 0;
    for (const QString& line : lines()) {
        // With no pieces this stays true and every line counts.
        bool all = true;
        for (const QString& piece : pieces)
            all = all && line.contains(piece);
        n += all ? 1 : 0;
    }
    return n;
}

bool QmLogCapture::hasAssert(const QString& expression) const
{
    return contains(QStringLiteral("ASSERT: \"%1\"").arg(expression));
}
