#pragma once

#include <QByteArray>
#include <QtGlobal>

#include "misc/CTransferUrl.h"

// One Space of a multi-Space "getlog" request, in request order: the URL's
// user name is the server's Space ID, its password the Space's share of the
// signing key.
struct CMultiGetLogEntry
{
    quint32 spaceID = 0;
    CTransferUrl url;
    QByteArray logPosition; // text form, sent as "lpos"
    qint64 restoreID = 0;
};
