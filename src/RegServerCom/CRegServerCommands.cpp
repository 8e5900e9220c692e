/*
 * Runs each command through a CRegistration made for that call and returns its result code, so no
 * state is kept between calls.
 */
#include "CRegServerCommands.h"

#include "RegServerCom/CRegistration.h"

int CRegServerCommands::getRegServerList(const CRegServerUrls& server, QByteArray* reply)
{
    CRegistration registration;
    registration.setRegServerFromEntry(server);
    int result = 0;
    const QString text = registration.getRegServerList(&result, 0);
    // The caller's buffer changes only on success; with a null reply just the code is returned.
    if (result == 0 && reply)
        *reply = text.toUtf8();
    return result;
}

int CRegServerCommands::getUserBlob(const QString& regServerName, const QString& pubDataSecret,
                                    const QString& globalID, QByteArray* bytes)
{
    CRegistration registration(regServerName);
    const int result = registration.getUserBlob(pubDataSecret, globalID, bytes);
    // The server knows the blob's ID but keeps no blob under it.
    return result == -2005 ? int(eBlobNotFound) : result;
}

IRegServerCommands& IRegServerCommands::standard()
{
    // Created on first use and never deleted, so it outlives other static objects at exit.
    static CRegServerCommands* const s_Commands = new CRegServerCommands();
    return *s_Commands;
}
