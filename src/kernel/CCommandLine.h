#pragma once

#include <QString>
#include <QStringList>

// The program's command line as a person meets it: the words the program
// reads for itself, the settings a user may give as "--name=value", the
// usage text, and the verdict on a command line, reached before anything is
// opened or written.
class CCommandLine
{
public:
    enum EAction {
        eRun, // the program starts
        ePrintHelp, // the usage text goes to standard output, exit 0
        ePrintVersion, // the version goes to standard output, exit 0
        eRefuse // one line to standard error, exit 2
    };
    struct CVerdict
    {
        EAction action = eRun;
        // The refusal's line (without the program's name), empty otherwise.
        QString message;
    };

    // The exit code of a refused command line.
    static constexpr int kRefusedExitCode = 2;

    // The verdict on the arguments, the program's path left out.
    static CVerdict check(const QStringList& arguments);
    // What main() does first: -1 when the program runs, otherwise the exit
    // code once the text is printed. headless says which kind of program the
    // usage text describes.
    static int answer(const QStringList& argumentsWithProgram, bool headless);

    static QString usageText(bool headless);

    // A word the program's entry or start-up reads ("shutdown", "--headless",
    // "--registration-server=..."): the settings take it without effect.
    static bool isProgramWord(const QString& argument);
    // Whether the usage text offers the setting. Settings the command line
    // takes but does not offer are the program's own state and switches for
    // tests (e.g. "eula-accepted", "show-tutorial").
    static bool isOffered(int id);
    // The one line the usage text gives the setting (empty when not offered).
    static QString description(int id);
    // Why the command line does not take the setting at all (a secret, or a
    // setting only other sources give), empty when it does.
    static QString refusal(int id);
    // Why the value is not one the setting takes, empty when it is.
    static QString valueProblem(int id, const QString& value);
};
