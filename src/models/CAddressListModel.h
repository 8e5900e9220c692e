#pragma once

#include "models/CChoiceRequest.h"
#include "models/CDataListModel.h"

// The address book as a list: one row per visible entry with its names,
// contact data, picture and the number of Spaces shared with that person.
// With a Space ID as key it lists the addresses of that Space's members. An
// address in no Space can be removed (hidden), alone or as a selection.
class CAddressListModel : public CDataListModel
{
    Q_OBJECT

public:
    enum Role {
        AddressID = 3,
        DisplayName = 4,
        Initials = 5,
        UserName = 6,
        Email = 7,
        TelephoneNumber = 8,
        MobileNumber = 9,
        ProfilePicture = 10,
        Flags = 11,
        SpaceCount = 12,
        CanBeHidden = 13
    };
    Q_ENUM(Role)

    enum Choice { ChoiceHide = 1 };

    CAddressListModel(SortSettingsID sortSettingsID, const QString& scope, QObject* parent = nullptr);

    // The addresses of that Space's members from now on (0: the whole book).
    Q_INVOKABLE void refreshSpace(uint spaceID) { refresh(QVariant(spaceID)); }
    Q_INVOKABLE void filterBySearchString(const QString& searchString);
    Q_INVOKABLE void hideAddress(const CModelData& item);
    Q_INVOKABLE void selectionDone(const CModelDataList& selection);

public slots:
    void onSelectionChoiceDone(CChoiceResponse response);

protected:
    int sortRole() const override;
    bool sortsAsText(const QString& roleName) const override;
    bool sortsAsText(int role) const override;
};
