#pragma once

#include <functional>

#include <QString>

#include "app/CDefaultHomeMover.h"
#include "app/CLogBackup.h"

// What the program's tests change of classes that offer it to nobody else.
class CTestSeam
{
public:
    static void setStepHook(const std::function<void(int)>& hook) { CDefaultHomeMover::setStepHook(hook); }
    static void setFoldersForTests(const QString& crashDumpFolder, const QString& shellExtLogPath)
    {
        CLogBackup::setFoldersForTests(crashDumpFolder, shellExtLogPath);
    }
};
