#include "CFrameLog.h"

#include <chrono>
#include <cstdio>

#include "gui/CScreenRecorder.h"

CFrameLog::CFrameLog(QQuickWindow* window, QObject* parent, std::FILE* out)
    : QObject(parent)
    , m_Window(window)
    , m_Out(out)
{
    // The software renderer swaps on this thread, so the slot runs at the
    // swap; a renderer of its own thread would queue it here.
    connect(window, &QQuickWindow::frameSwapped, this, &CFrameLog::onFrameSwapped);
}

QString CFrameLog::newTextsLine(const QStringList& shown, const QSet<QString>& before)
{
    QStringList added;
    QSet<QString> seen;
    for (const QString& text : shown) {
        if (before.contains(text) || seen.contains(text))
            continue;
        seen.insert(text);
        QString flat = text;
        flat.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\t'), QLatin1Char(' '));
        added.append(flat);
    }
    return added.join(QStringLiteral(" | "));
}

void CFrameLog::onFrameSwapped()
{
    const qint64 swappedUs = std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    if (!m_Window)
        return;
    const QStringList shown = CScreenRecorder::visibleTexts(m_Window->contentItem());
    const QString added = newTextsLine(shown, m_Shown);
    m_Shown = QSet<QString>(shown.begin(), shown.end());
    if (added.isEmpty())
        return;
    std::fprintf(m_Out, "frame shown %lld new: %s\n", static_cast<long long>(swappedUs), added.toUtf8().constData());
    std::fflush(m_Out);
}
