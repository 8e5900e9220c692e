#pragma once

#include <iostream>
#include <string>

#include <QString>
#include <QStringList>

#include "CSwitchBoard.h"
#include "app/CLayerHooks.h"
#include "core/CTask.h"
#include "db/CCreateDatabase.h"
#include "db/CDataBase.h"

// The start of a two-process test driver: the hub, the layer hooks and a
// database with the program's schema in its data folder.
inline bool qmDriverStartDatabase(const QString& dataDir)
{
    CSwitchBoard::instance();
    CLayerHooks::registerAll();
    CDataBase::configure(dataDir);
    dataBase()->startUp();
    CCreateDatabase schema;
    if (!schema.createTables() || !schema.createIndexes()) {
        std::cerr << "cannot create the database" << std::endl;
        return false;
    }
    return true;
}

// Says "ready", then answers each command line on stdin with one line until
// "quit" or the end of the input.
template <typename Driver>
void qmDriverServe(Driver& driver)
{
    std::string line;
    std::cout << "ready" << std::endl;
    while (std::getline(std::cin, line)) {
        const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.value(0) == QLatin1String("quit"))
            break;
        std::cout << driver.run(words).toStdString() << std::endl;
    }
}

inline void qmDriverStop()
{
    CTask::cancelAll();
    dataBase()->shutDown();
}
