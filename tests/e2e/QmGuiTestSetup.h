#pragma once

// What each test of the desktop program on a virtual X server checks and
// starts first: the tools that drive the window, and (in the scenarios) the
// registration test server as a process of its own.
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// The first of Xvfb, xdotool and the more tools that is not on the PATH;
// empty when all are there.
inline QString qmGuiMissingTool(const QStringList& more = {})
{
    for (const QString& tool : QStringList {QStringLiteral("Xvfb"), QStringLiteral("xdotool")} + more)
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return tool;
    return QString();
}

// Skips the test (in its body or its fixture's SetUp) where a tool is
// missing; the arguments name more tools than Xvfb and xdotool.
#define QM_GUI_SKIP_WITHOUT_TOOLS(...)                                                                        \
    if (const QString qmMissingTool = qmGuiMissingTool(QStringList {__VA_ARGS__}); !qmMissingTool.isEmpty()) \
    GTEST_SKIP() << qPrintable(qmMissingTool) << " is missing (scripts/setup-deps.sh installs it)"

#ifdef QM_REG_TEST_SERVER
#include "QmHeadless.h"
#include "QmHeadlessAccount.h"

// The registration test server the scenarios' users register and log in on.
inline bool qmGuiStartRegServer(QmHeadlessServerProcess& reg)
{
    return reg.start(QStringLiteral(QM_REG_TEST_SERVER), {kQmHeadlessRegServerName}, 1);
}
#endif
