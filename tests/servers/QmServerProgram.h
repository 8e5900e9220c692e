#pragma once

#include <functional>

#include <QByteArray>
#include <QStringList>

class QCoreApplication;

// What the test servers' programs share once their servers are made: the
// lines that say where they listen, then one control command a line on
// standard input, answered on standard output, until "quit" or the end of
// the input, while the servers run on the application's event loop.
class QmServerProgram
{
public:
    // Answers one command (the line split at spaces, never empty) with the
    // answer line without its newline; false for a command it does not know,
    // which is answered "unknown <line>".
    using Command = std::function<bool(const QStringList& words, QByteArray* answer)>;

    // Runs the program: "cannot start" on standard error and exit code 1
    // when its servers did not start; otherwise the banner on standard
    // output, the commands and the exit code of the event loop.
    static int run(QCoreApplication& app, bool started, const QByteArray& banner, const Command& command);
};
