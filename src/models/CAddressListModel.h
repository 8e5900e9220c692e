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
        AddressID = Qt::UserRole + 3,
        DisplayName = Qt::UserRole + 4,
        Initials = Qt::UserRole + 5,
        UserName = Qt::UserRole + 6,
        Email = Qt::UserRole + 7,
        TelephoneNumber = Qt::UserRole + 8,
        MobileNumber = Qt::UserRole + 9,
        ProfilePicture = Qt::UserRole + 10,
        Flags = Qt::UserRole + 11,
        SpaceCount = Qt::UserRole + 12,
        CanBeHidden = Qt::UserRole + 13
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
