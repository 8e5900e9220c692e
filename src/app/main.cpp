// Program entry. Until the user interface exists the program runs the kernel's
// command-line job: it starts the log, reports its version and exits.
#include <cstdio>

#include <QCoreApplication>
#include <QStringList>

#include "CGlobal.h"
#include "CLog.h"
#include "IniFile/CVersionNumber.h"

namespace {
void mainPrintUsage()
{
    std::printf("Usage: Quillmere [--help] [--version]\n"
                "  --help      show this text\n"
                "  --version   show the program's version\n");
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillmere"));
    QCoreApplication::setApplicationVersion(CVersionNumber().toString(false));

    // Warnings and errors to standard error until the settings name a log folder.
    log()->startWith(CPath(), 3, CLog::eStdOutStdErr, CLog::eContinueNewest, false);

    const QStringList args = app.arguments().mid(1);
    if (args.contains(QStringLiteral("--help"))) {
        mainPrintUsage();
        return 0;
    }
    std::printf("Quillmere %s\n", qPrintable(CVersionNumber().toString(true)));
    LOG_DEBUG << "started with" << args;
    return 0;
}
