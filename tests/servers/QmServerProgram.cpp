/*
 * Runs the application's event loop on the calling thread while a second thread reads commands and
 * writes one answer line for each. Either "quit" or the end of the input makes that thread stop
 * the loop, and run joins it before returning, because the thread uses app and command by
 * reference.
 */
#include "QmServerProgram.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include <QCoreApplication>
#include <QString>

namespace {
void writeLine(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    // Flushed line by line, since a reader on a pipe would otherwise wait for a full buffer.
    std::fflush(stdout);
}
} // namespace

int QmServerProgram::run(QCoreApplication& app, bool started, const QByteArray& banner, const Command& command)
{
    if (!started) {
        std::fprintf(stderr, "cannot start\n");
        return 1;
    }
    std::fwrite(banner.constData(), 1, size_t(banner.size()), stdout);
    std::fflush(stdout);
    // Standard input blocks: it is read on a thread of its own, and the
    // servers' own threads are told through the command.
    std::thread control([&app, &command] {
        std::string line;
        while (std::getline(std::cin, line)) {
            const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.value(0) == QLatin1String("quit"))
                break;
            QByteArray answer;
            // A blank line never reaches the command, which may therefore rely on words.at(0).
            if (words.isEmpty() || !command(words, &answer))
                answer = "unknown " + QByteArray::fromStdString(line);
            writeLine(answer);
        }
        // Queued, so that quit runs on the application's thread.
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    const int code = app.exec();
    control.join();
    return code;
}
