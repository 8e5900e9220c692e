#pragma once

#include <QString>
#include <QStringList>

#include "CPath.h"

class CSettings;

// The live value of one setting. The value text holds the fixed "@" constants
// already resolved and the path constants still in it, so that a reading
// follows the current data path and Spaces folder. All fields are guarded by
// the owner's read-write lock; the owner never hands out references to them.
class CSetting
{
public:
    enum Type { String = 0, Path = 1, Int = 2, Enum = 3, Bool = 4 };

    CSetting() = default;

    // Applies a value. With checkReadOnly a read-only setting refuses; with
    // setReadOnly the mark is set (also when apply is false); with persist a
    // changed value is written to the settings store. True unless refused.
    bool setValue(bool apply, const QString& value, bool setReadOnly, bool checkReadOnly, bool persist);
    // Back to the row's default; the read-only mark stays and the stored key goes.
    void reset();

    // The value with its path constants resolved, on every call.
    QString toString() const;
    CPath toPath() const;
    // The value as a number, clamped to the setting's limits.
    qint64 toInt() const;
    double toDouble() const;

    int id() const { return m_ID; }
    bool isReadOnly() const;
    // The stored text, path constants unresolved.
    QString rawValue() const;
    qint64 minimum() const;
    qint64 maximum() const;
    QStringList choices() const;

private:
    friend class CSettings;

    // Fields in the order of the record; all but the owner and the ID are
    // read and written under the owner's lock.
    CSettings* m_Owner = nullptr;
    int m_ID = -1;
    bool m_ReadOnly = false;
    QString m_Value;
    qint64 m_Minimum = 0;
    qint64 m_Maximum = 0;
    QStringList m_Choices;
};
