#pragma once

#include <QString>

// The user's own profile as the user edits it. A null string leaves its field
// alone when the profile is applied.
struct CUserProfile
{
    QString name;
    QString email;
    QString phone;
    QString mobile;
    QString notes;

    bool operator==(const CUserProfile& other) const
    {
        return name == other.name && email == other.email && phone == other.phone && mobile == other.mobile
            && notes == other.notes;
    }
    bool operator!=(const CUserProfile& other) const { return !(*this == other); }
};
