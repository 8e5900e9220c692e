#pragma once

#include <iostream>
#include <string>

#include <QString>
#include <QStringList>

#include "CSwitchBoard.h"
#include "app/CLayerHooks.h"
#include "core/CTask.h"
#include "core/IUserDirectoryHook.h"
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

// The login's own profile as the registration client would give it: the
// member's join names its e-mail address, which an invitation by address
// matches.
class CDriverDirectory : public IUserDirectoryHook
{
public:
    explicit CDriverDirectory(const QString& user)
    {
        m_Profile.email = user + QStringLiteral("@example.org");
        m_Profile.deviceName = user + QStringLiteral("-desk");
    }
    int getPublicUserData(const QString&, quint64, const QString&, CPublicProfileReply*) override { return eNoClient; }
    int downloadProfilePicture(const QString&, const QString&, const QString&) override { return eNoClient; }
    void removeProfilePicture(const QString&) override { }
    QString profilePicturePath(const QString&) const override { return QString(); }
    int lookUpUser(const QString&, QList<CUserLookupEntry>*) override { return eNoClient; }
    void requestProfileRefresh() override { }
    CLoginProfile loginProfile() const override { return m_Profile; }

private:
    CLoginProfile m_Profile;
};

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
