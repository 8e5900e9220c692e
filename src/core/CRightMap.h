#pragma once

#include <QFlags>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>

// The rights word of a Space member (twelve permission bits) and the named
// roles that preset it. Built-in roles plus the custom roles of the setting
// "custom-user-rights"; names generated for words that match no role are added
// while the process runs.
class CRightMap
{
public:
    enum ERightFlag : quint32 {
        eNone = 0,
        eMemberView = 0x001,
        eMemberInvite = 0x002,
        eMemberDelete = 0x004,
        eMemberChangeRights = 0x008,
        eReserved10 = 0x010,
        eSpaceDeleteFinally = 0x020,
        eFilePublishVersion = 0x040,
        eFileDeleteFinally = 0x080,
        eReserved100 = 0x100,
        eReserved200 = 0x200,
        eFileChange = 0x400,
        eRequiresFeature = 0x800,
        eAllRights = 0xFFF,
        eAdministrator = 0x7FF
    };
    Q_DECLARE_FLAGS(ERightFlags, ERightFlag)

    static CRightMap& instance();

    // A map with the custom roles of the given setting text ("name:hex,...").
    // The process uses instance(); tests build their own.
    explicit CRightMap(const QString& customRoles);
    CRightMap(const CRightMap&) = delete;
    CRightMap& operator=(const CRightMap&) = delete;

    QMap<QString, quint32> getRoles() const;
    QString getRoleName(quint32 rights);
    QStringList getRoleNames() const;
    QList<quint32> getAssignableRoles(quint32 rights) const;
    bool hasRole(const QString& name) const;
    quint32 getRoleFlags(const QString& name) const;

    static bool isMasterUser(quint32 rights) { return (rights & eAllRights) == eAllRights; }
    static bool isAdministrator(quint32 rights) { return (rights & eAdministrator) == eAdministrator; }

private:
    QMap<QString, quint32> combinedLocked() const;
    QStringList sortedRoleNames() const;

    // Guards both maps: readers on the model and GUI threads share it,
    // getRoleName takes it exclusively when it adds a generated role.
    mutable QReadWriteLock m_Lock;
    QMap<QString, quint32> m_BuiltInRoles;
    QMap<QString, quint32> m_CustomRoles;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CRightMap::ERightFlags)
Q_DECLARE_METATYPE(CRightMap::ERightFlags)
