#include "core/CRightMap.h"

#include <algorithm>

#include <QCoreApplication>
#include <QReadLocker>
#include <QWriteLocker>

#include "CSettings.h"

namespace {

struct RightMapBuiltInRole
{
    const char* name;
    quint32 rights;
};

// In the order they are inserted; names are translated in the context "CRightMap".
const RightMapBuiltInRole kRightMapBuiltInRoles[] = {
    {QT_TRANSLATE_NOOP("CRightMap", "Read (Anonymous)"), 0x000},
    {QT_TRANSLATE_NOOP("CRightMap", "Read"), 0x001},
    {QT_TRANSLATE_NOOP("CRightMap", "Read/Write"), 0x541},
    {QT_TRANSLATE_NOOP("CRightMap", "Superuser"), 0x753},
    {QT_TRANSLATE_NOOP("CRightMap", "Administrator"), 0x7FF},
    {QT_TRANSLATE_NOOP("CRightMap", "Master-User"), 0xFFF},
};

// One "name:hex" entry of the custom-role setting; false when it is unusable.
bool parseCustomRole(const QString& entry, QString* name, quint32* rights)
{
    const QStringList pieces = entry.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (pieces.size() != 2)
        return false;
    // Names are percent-encoded so that they may hold "," and ":" and any letter.
    *name = QString::fromUtf8(QByteArray::fromPercentEncoding(pieces.at(0).trimmed().toLatin1()));
    bool ok = false;
    *rights = pieces.at(1).trimmed().toUInt(&ok, 16);
    return ok && !name->isEmpty();
}

} // namespace

CRightMap& CRightMap::instance()
{
    // Built once, thread-safely, on first use; the setting is read only then.
    static CRightMap s_Instance(settings()->getString(ESetting::CustomUserRights));
    return s_Instance;
}

CRightMap::CRightMap(const QString& customRoles)
{
    for (const RightMapBuiltInRole& role : kRightMapBuiltInRoles)
        m_BuiltInRoles.insert(QCoreApplication::translate("CRightMap", role.name), role.rights);

    const QStringList entries = customRoles.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& entry : entries) {
        QString name;
        quint32 rights = 0;
        if (!parseCustomRole(entry, &name, &rights))
            continue;
        // A built-in role or an earlier entry of the same name wins.
        if (m_BuiltInRoles.contains(name) || m_CustomRoles.contains(name))
            continue;
        m_CustomRoles.insert(name, rights);
    }

    qRegisterMetaType<CRightMap::ERightFlags>("CRightMap::ERightFlags");
}

QMap<QString, quint32> CRightMap::combinedLocked() const
{
    QMap<QString, quint32> roles = m_BuiltInRoles;
    for (auto it = m_CustomRoles.cbegin(); it != m_CustomRoles.cend(); ++it)
        roles.insert(it.key(), it.value());
    return roles;
}

QMap<QString, quint32> CRightMap::getRoles() const
{
    QReadLocker locker(&m_Lock);
    return combinedLocked();
}

QString CRightMap::getRoleName(quint32 rights)
{
    {
        QReadLocker locker(&m_Lock);
        const QMap<QString, quint32> roles = combinedLocked();
        for (auto it = roles.cbegin(); it != roles.cend(); ++it) {
            if (it.value() == rights)
                return it.key();
        }
    }

    // No role has the word: name it for the rest of the run. Another thread
    // may have named it meanwhile, so look again under the write lock.
    QWriteLocker locker(&m_Lock);
    const QMap<QString, quint32> roles = combinedLocked();
    for (auto it = roles.cbegin(); it != roles.cend(); ++it) {
        if (it.value() == rights)
            return it.key();
    }
    for (int number = 1;; ++number) {
        const QString name = QCoreApplication::translate("CRightMap", "Custom Role %1").arg(number);
        if (!roles.contains(name)) {
            m_CustomRoles.insert(name, rights);
            return name;
        }
    }
}

QStringList CRightMap::sortedRoleNames() const
{
    const QMap<QString, quint32> roles = combinedLocked();
    QStringList names = m_BuiltInRoles.keys();
    names += m_CustomRoles.keys();
    std::stable_sort(names.begin(), names.end(), [&roles](const QString& a, const QString& b) {
        return roles.value(a) > roles.value(b);
    });
    return names;
}

QStringList CRightMap::getRoleNames() const
{
    QReadLocker locker(&m_Lock);
    return sortedRoleNames();
}

QList<quint32> CRightMap::getAssignableRoles(quint32 rights) const
{
    QReadLocker locker(&m_Lock);
    const QMap<QString, quint32> roles = combinedLocked();
    QList<quint32> result;
    for (const QString& name : sortedRoleNames()) {
        const quint32 word = roles.value(name);
        // Nobody hands on Master-User, and nobody gives a bit he lacks.
        if (!isMasterUser(word) && (rights | word) == rights)
            result.append(word);
    }
    return result;
}

bool CRightMap::hasRole(const QString& name) const
{
    QReadLocker locker(&m_Lock);
    return m_BuiltInRoles.contains(name) || m_CustomRoles.contains(name);
}

quint32 CRightMap::getRoleFlags(const QString& name) const
{
    QReadLocker locker(&m_Lock);
    return combinedLocked().value(name, 0);
}
