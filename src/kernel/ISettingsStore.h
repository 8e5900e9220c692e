#pragma once

#include <QString>
#include <QVariantMap>

#include "CPath.h"

// The file that keeps run-time changes of the settings (with the user's
// profile and proxy configuration beside them). The settings object owns one
// store, given to it at start, and serialises every call.
class ISettingsStore
{
public:
    virtual ~ISettingsStore() = default;

    // Switches to the file at path, created readable by the user only; what
    // was written through the previous file is flushed first.
    virtual void open(const CPath& path) = 0;
    // Flushes and lets go of the file.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The values of a group by key.
    virtual QVariantMap readGroup(const QString& group) const = 0;
    virtual void setValue(const QString& group, const QString& key, const QVariant& value) = 0;
    virtual void removeValue(const QString& group, const QString& key) = 0;
    // Writes pending changes; false (logged) when the file could not be written.
    virtual bool sync() = 0;
};
