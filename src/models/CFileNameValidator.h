#pragma once

#include <QValidator>

#include "core/CFileNameValidatorCore.h"

// The file-name checks of a new item in a folder as a Qt validator, for text
// fields and for the code that names new items. Only a name whose path is too
// long is Invalid; every other failure is Intermediate, since more typing can
// cure it.
class CFileNameValidator : public QValidator, public CFileNameValidatorCore
{
    Q_OBJECT

public:
    enum Error {
        None = eOk,
        EmptyFileName = eEmpty,
        InvalidFileName = eInvalid,
        FilteredFileName = eFiltered,
        PathTooLong = eTooLong,
        DirExistsInFS = eDirectoryOnDisk,
        FileExistsInFS = eFileOnDisk,
        DirExistsInDB = eDirectoryInDatabase,
        FileExistsInDB = eFileInDatabase
    };
    Q_ENUM(Error)

    CFileNameValidator(bool directory, uint checkFlags, QObject* parent = nullptr);

    // Records the result code (getResultCode()) of the last check.
    State validate(QString& input, int& pos) const override;
};

// The checks of an existing item's new name: its own name, also with other
// letter case, is not a conflict.
class CFileRenameValidator : public CFileNameValidator
{
    Q_OBJECT

public:
    CFileRenameValidator(bool directory, uint checkFlags, const QString& currentName, QObject* parent = nullptr);

    bool existsOnDisk(const QString& name, bool caseSensitive) override;
    bool existsInDatabase(const QString& name, bool caseSensitive) override;

private:
    bool findOnDisk(const QString& name, bool caseSensitive, QString* existing, bool* isDirectory) const;
};
