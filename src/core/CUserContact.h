#pragma once

#include <QString>

// The contact data of a member as shown to the user: from the member's
// address-book profile, else from what the member published in the Space.
struct CUserContact
{
    QString name;
    QString email;
    QString phone;
    QString mobile;
    QString notes;
};
