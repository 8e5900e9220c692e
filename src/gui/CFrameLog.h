#pragma once

#include <cstdio>

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QSet>
#include <QString>

// For measurements of the program (QM_GUI_FRAME_LOG): after each frame the
// window swapped, writes the texts that came into view with it to the
// standard error (or the file given), as "frame shown <microseconds since the epoch> new: a | b",
// so that a run on the same machine can tell when a text first stood on
// screen (the time is the clock every process of the machine shares). A
// frame that brought no new text writes nothing.
class CFrameLog : public QObject
{
    Q_OBJECT

public:
    CFrameLog(QQuickWindow* window, QObject* parent, std::FILE* out = stderr);

    // The texts of `shown` that are not in `before`, in their order, once
    // each, tabs and line ends made spaces: one line of the log.
    static QString newTextsLine(const QStringList& shown, const QSet<QString>& before);

private slots:
    void onFrameSwapped();

private:
    QPointer<QQuickWindow> m_Window;
    std::FILE* m_Out;
    QSet<QString> m_Shown;
};
