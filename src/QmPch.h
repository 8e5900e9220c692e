// Precompiled header of the kernel library: the Qt headers nearly every file uses.
#pragma once
#ifdef __cplusplus
#include <atomic>
#include <functional>
#include <memory>
#include <QtCore/QtCore>
#include <QtNetwork/QtNetwork>
#include <QtSql/QtSql>
#endif
