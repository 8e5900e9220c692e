#pragma once

#include <QProcessEnvironment>
#include <QStringList>

// The program's two faces: the QML desktop program and the headless one.
class CGuiMain
{
public:
    // The headless face: "--headless", or no display the program could show
    // a window on (no QT_QPA_PLATFORM but "offscreen" or "minimal" counts,
    // else DISPLAY or WAYLAND_DISPLAY).
    static bool wantsHeadless(const QStringList& arguments, const QProcessEnvironment& environment);
    // The message a second start hands to the running program.
    static QString secondStartMessage(const QStringList& arguments);
    // A start that only asks the running program to end ("shutdown"): it
    // shows no window, so it needs neither web views nor graphics contexts.
    static bool onlyEndsRunningProgram(const QStringList& arguments);
    // Whether the web engine runs for this user: its sandbox refuses the
    // system administrator, and the engine then ends the whole program at
    // its first page. Only where the environment turned the sandbox off on
    // purpose does it run for them.
    static bool webEngineRuns(uint effectiveUserId, const QProcessEnvironment& environment);

    static int runHeadless(int argc, char** argv);
    static int runGui(int argc, char** argv);
};
