/*
 * Changes and reads one setting whose record is shared between threads. A change resolves the
 * value's constants first, then checks the read-only mark and stores the text under the owner's
 * write lock. Numeric readings fetch the text from the owner and parse it on each call. Name, type
 * and default come from the row of g_SettingData at m_ID.
 */
#include "CSetting.h"

#include <limits>

#include "CGlobal.h"
#include "CSettingData.h"
#include "CSettings.h"

bool CSetting::setValue(bool apply, const QString& value, bool setReadOnly, bool checkReadOnly, bool persist)
{
    const QString resolved = apply ? CSettings::resolveAtConstants(value) : QString();
    bool refused = false;
    {
        QWriteLocker locker(&m_Owner->m_Lock);
        if (m_ReadOnly && checkReadOnly) {
            refused = true;
        } else {
            if (setReadOnly)
                m_ReadOnly = true;
            // An equal text is not written to the store again.
            if (apply && resolved != m_Value) {
                m_Value = resolved;
                if (persist)
                    m_Owner->storeValue(QLatin1String(g_SettingData[m_ID].name), resolved);
            }
        }
    }
    if (refused) {
        LOG_WARNING << "Parameter" << QLatin1String(g_SettingData[m_ID].name) << "is readonly";
        return false;
    }
    return true;
}

void CSetting::reset()
{
    // Without the read-only check, a reset also works on a read-only setting. Nothing is
    // persisted, as the stored key is removed next.
    setValue(true, g_SettingData[m_ID].defaultValue, false, false, false);
    m_Owner->removeStoredValue(QLatin1String(g_SettingData[m_ID].name));
}

QString CSetting::toString() const
{
    return m_Owner->settingText(m_ID);
}

CPath CSetting::toPath() const
{
    KX_ASSERT(g_SettingData[(int)m_ID].type == CSetting::Path);
    return CPath(toString());
}

qint64 CSetting::toInt() const
{
    const QString text = toString();
    const QLatin1String name(g_SettingData[m_ID].name);
    const CSetting::Type type = g_SettingData[m_ID].type;
    qint64 number = 0;
    int choice = -1;
    qint64 minimum = 0;
    qint64 maximum = 0;
    {
        // The choices and limits change only when the table is loaded again.
        QReadLocker locker(&m_Owner->m_Lock);
        // The index is the number: "file" of logging-channel gives 3. The match is exact, so
        // "True" is not found and reads as 0.
        if (type == Enum || type == Bool)
            choice = m_Choices.indexOf(text);
        minimum = m_Minimum;
        maximum = m_Maximum;
    }
    switch (type) {
    case Int: {
        bool ok = false;
        number = text.toLongLong(&ok, 10);
        if (!ok) {
            LOG_WARNING << "Parameter" << name << "invalid integer value" << text;
            number = 0;
        }
        break;
    }
    case Enum:
    case Bool:
        if (choice < 0)
            LOG_WARNING << "Parameter" << name << "unrecognized value" << text;
        else
            number = choice;
        break;
    case String:
    case Path: LOG_WARNING << "Parameter" << name << "is a string value" << text; break;
    }
    // Clamping comes last and so covers the 0 of an unreadable text: "abc" for poll-interval gives
    // 20, its minimum.
    return qBound(minimum, number, maximum);
}

double CSetting::toDouble() const
{
    return toString().toDouble();
}

bool CSetting::isReadOnly() const
{
    QReadLocker locker(&m_Owner->m_Lock);
    return m_ReadOnly;
}

QString CSetting::rawValue() const
{
    QReadLocker locker(&m_Owner->m_Lock);
    return m_Value;
}

qint64 CSetting::minimum() const
{
    QReadLocker locker(&m_Owner->m_Lock);
    return m_Minimum;
}

qint64 CSetting::maximum() const
{
    QReadLocker locker(&m_Owner->m_Lock);
    return m_Maximum;
}

QStringList CSetting::choices() const
{
    QReadLocker locker(&m_Owner->m_Lock);
    return m_Choices;
}
