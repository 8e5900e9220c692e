#pragma once

#include <QString>

// Called once by the test main after the application object exists.
void qmTestInitialize();

// A folder for the test's files that is removed when the object goes away.
class QmTestDir
{
public:
    QmTestDir();
    ~QmTestDir();
    QString path() const { return m_Path; }
    QString filePath(const QString& name) const;

private:
    QString m_Path;
};

// Writes a whole file (creating parent folders); returns false on failure.
bool qmWriteFile(const QString& path, const QByteArray& data);
QByteArray qmReadFile(const QString& path);
// The permission bits of a file (0777 mask); 0 when it cannot be read.
unsigned qmFileMode(const QString& path);

// Runs a short event loop until pred() is true or the time-out passes.
bool qmWaitFor(const std::function<bool()>& pred, int timeoutMs = 5000);
