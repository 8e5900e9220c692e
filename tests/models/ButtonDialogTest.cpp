// The buttons of a question: roles, ids, layout orders and the signals of a
// click, on the real alert control.
#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "models/CNativeAlertDialog.h"

namespace {

using D = CNativeButtonDialog;

TEST(ButtonDialogTest, StandardButtonsHaveTheirRoleAndText)
{
    struct Row
    {
        int button;
        int role;
        const char* text;
    };
    const Row rows[] = {
        {D::Ok, D::AcceptRole, "OK"},           {D::Apply, D::AcceptRole, "Apply"},
        {D::Accept, D::AcceptRole, "Accept"},   {D::Open, D::AcceptRole, "Open"},
        {D::Load, D::AcceptRole, "Load"},       {D::Save, D::AcceptRole, "Save"},
        {D::SaveAs, D::AcceptRole, "Save As"},  {D::Retry, D::AcceptRole, "Retry"},
        {D::Continue, D::AcceptRole, "Continue"}, {D::Dismiss, D::DestructiveRole, "Dismiss"},
        {D::Discard, D::DestructiveRole, "Discard"}, {D::Decline, D::DestructiveRole, "Decline"},
        {D::Reject, D::DestructiveRole, "Reject"}, {D::Remove, D::DestructiveRole, "Remove"},
        {D::Delete, D::DestructiveRole, "Delete"}, {D::Cancel, D::RejectRole, "Cancel"},
        {D::Abort, D::RejectRole, "Abort"},     {D::Close, D::RejectRole, "Close"},
        {D::None, D::InvalidRole, ""},          {0x200, D::InvalidRole, ""},
        {0x40000, D::InvalidRole, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        CNativeAlertDialog dialog;
        CNativeButton* button = dialog.addButton(D::StandardButton(row.button));
        EXPECT_EQ(D::standardButtonRole(row.button), row.role);
        if (row.role == D::InvalidRole) {
            EXPECT_EQ(button, nullptr);
            continue;
        }
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromLatin1(row.text));
        EXPECT_EQ(dialog.buttonRole(button), row.role);
        EXPECT_EQ(button->parent(), &dialog);
    }
}

TEST(ButtonDialogTest, IdsAreGivenInBitOrderAndBelowTheSmallest)
{
    CNativeAlertDialog dialog;
    // Every bit up to Close, named or not: only the named ones become buttons.
    dialog.setStandardButtons(D::StandardButtons(0x7ffffff));
    const QList<CNativeButton*> all = dialog.orderedButtons(D::NoLayout);
    EXPECT_EQ(all.size(), 18);

    CNativeAlertDialog okCancel;
    okCancel.setStandardButtons(D::Ok | D::Cancel);
    const QList<CNativeButton*> buttons = okCancel.orderedButtons(D::NoLayout);
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("OK"));
    EXPECT_EQ(okCancel.buttonId(buttons[0]), -2);
    EXPECT_EQ(okCancel.buttonId(buttons[1]), -3);

    CNativeAlertDialog custom;
    for (int id = 1; id <= 3; ++id)
        custom.addButton(QStringLiteral("Answer %1").arg(id), D::DefaultRole, id);
    EXPECT_EQ(custom.buttonId(custom.addButton(D::Cancel)), 0);
    EXPECT_EQ(custom.buttonId(custom.addButton(D::Ok)), -1);
}

TEST(ButtonDialogTest, ButtonAddedTwiceKeepsOnlyItsSecondRole)
{
    CNativeAlertDialog dialog;
    CNativeButton button(QStringLiteral("Later"), nullptr);
    dialog.addButton(&button, D::AcceptRole, 7);
    dialog.addButton(&button, D::RejectRole, 8);
    EXPECT_EQ(dialog.orderedButtons(D::NoLayout), QList<CNativeButton*>{&button});
    EXPECT_EQ(dialog.buttonRole(&button), int(D::RejectRole));
    EXPECT_EQ(dialog.buttonId(&button), 8);
    // Invalid input adds nothing.
    dialog.addButton(nullptr, D::AcceptRole);
    EXPECT_EQ(dialog.addButton(QStringLiteral("x"), D::ButtonRole(4)), nullptr);
    EXPECT_EQ(dialog.orderedButtons(D::NoLayout).size(), 1);
    dialog.removeButton(&button);
}

TEST(ButtonDialogTest, LayoutsOrderTheRoles)
{
    struct Row
    {
        int layout;
        bool withDestructive;
        const char* order;
    };
    // N: a custom answer, D: Discard, A: Ok, R: Cancel.
    const Row rows[] = {
        {D::NoLayout, true, "NDAR"},
        {D::TouchAHorizontalLayout, true, "DANR"},
        {D::TouchAHorizontalLayout, false, "RAN"},
        {D::TouchBHorizontalLayout, false, "RAN"},
        {D::TouchAVerticalLayout, true, "DANR"},
        {D::TouchBVerticalLayout, false, "ANR"},
        {D::DesktopAHorizontalLayout, true, "ADRN"},
        {D::DesktopAVerticalLayout, true, "DANR"},
        {D::DesktopBHorizontalLayout, true, "NDRA"},
        {D::DesktopDHorizontalLayout, true, "NDRA"},
        {D::DesktopBVerticalLayout, true, "ADNR"},
        {D::DesktopDVerticalLayout, true, "ADNR"},
        {D::DesktopCHorizontalLayout, true, "ANDR"},
        {D::DesktopCVerticalLayout, true, "ANDR"},
        {12, true, ""},
        {-2, true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.layout << " " << row.withDestructive);
        CNativeAlertDialog dialog;
        // Added in an order unlike any layout's.
        dialog.addButton(D::Cancel);
        dialog.addButton(QStringLiteral("N"), D::NonDestructiveRole);
        dialog.addButton(D::Ok);
        if (row.withDestructive)
            dialog.addButton(D::Discard);
        QString order;
        for (CNativeButton* button : dialog.orderedButtons(row.layout))
            order += QStringLiteral("NDAR").at(dialog.buttonRole(button));
        EXPECT_EQ(order, QString::fromLatin1(row.order));
    }
}

TEST(ButtonDialogTest, LayoutKeepsTheInsertionOrderWithinARole)
{
    CNativeAlertDialog dialog;
    dialog.addButton(QStringLiteral("first"), D::DefaultRole, 1);
    dialog.addButton(D::Cancel);
    dialog.addButton(QStringLiteral("second"), D::DefaultRole, 2);
    QStringList texts;
    for (CNativeButton* button : dialog.orderedButtons(D::DesktopAVerticalLayout))
        texts << button->text();
    EXPECT_EQ(texts, (QStringList{"first", "second", "Cancel"}));
}

TEST(ButtonDialogTest, ClickEmitsTheSignalsOfItsRoleInOrder)
{
    struct Row
    {
        int button;
        const char* roleSignal;
        int id;
    };
    const Row rows[] = {
        {D::Ok, "accepted", -2},
        {D::Discard, "finishedDestructive", -3},
        {D::Cancel, "rejected", -4},
        {0, "finishedNonDestructive", 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.roleSignal);
        CNativeAlertDialog dialog;
        dialog.addButton(D::Ok);
        dialog.addButton(D::Discard);
        dialog.addButton(D::Cancel);
        CNativeButton* custom = dialog.addButton(QStringLiteral("Later"), D::DefaultRole, 5);
        QStringList emitted;
        QObject::connect(&dialog, qOverload<CNativeButton*>(&D::clicked), [&](CNativeButton*) { emitted << "button"; });
        QObject::connect(&dialog, qOverload<int>(&D::clicked), [&](int id) { emitted << QString::number(id); });
        QObject::connect(&dialog, &D::accepted, [&] { emitted << "accepted"; });
        QObject::connect(&dialog, &D::rejected, [&] { emitted << "rejected"; });
        QObject::connect(&dialog, &D::finishedDestructive, [&] { emitted << "finishedDestructive"; });
        QObject::connect(&dialog, &D::finishedNonDestructive, [&] { emitted << "finishedNonDestructive"; });
        QObject::connect(&dialog, &D::finished, [&] { emitted << "finished"; });
        CNativeButton* target = custom;
        for (CNativeButton* button : dialog.orderedButtons(D::NoLayout))
            if (row.button && button->text() == D::standardButtonText(row.button))
                target = button;
        target->click();
        EXPECT_EQ(emitted, (QStringList{"button", QString::number(row.id), row.roleSignal, "finished"}));
        EXPECT_EQ(dialog.clickedId(), row.id);
        EXPECT_EQ(dialog.clickedStandardButton(), row.button);
    }
}

TEST(ButtonDialogTest, ClearDeletesRemoveHandsBackDestroyedLeaves)
{
    CNativeAlertDialog dialog;
    QPointer<CNativeButton> cleared = dialog.addButton(D::Ok);
    CNativeButton* kept = dialog.addButton(D::Cancel);
    dialog.removeButton(kept);
    EXPECT_EQ(kept->parent(), nullptr);
    EXPECT_EQ(dialog.buttonId(kept), -1);
    dialog.clear();
    EXPECT_TRUE(cleared.isNull());
    EXPECT_TRUE(dialog.orderedButtons(D::NoLayout).isEmpty());
    // The caller owns the removed button again; its clicks reach nobody.
    QSignalSpy finished(&dialog, &D::finished);
    kept->click();
    EXPECT_EQ(finished.count(), 0);
    delete kept;

    CNativeButton* doomed = dialog.addButton(QStringLiteral("gone"), D::AcceptRole, 3);
    delete doomed;
    EXPECT_TRUE(dialog.orderedButtons(D::NoLayout).isEmpty());
    EXPECT_EQ(dialog.buttonById(3), nullptr);
}

TEST(ButtonDialogTest, LanguageChangeRetranslatesOnlyStandardButtons)
{
    CNativeAlertDialog dialog;
    CNativeButton* ok = dialog.addButton(D::Ok);
    CNativeButton* custom = dialog.addButton(QStringLiteral("Mine"), D::AcceptRole);
    ok->setText(QStringLiteral("stale"));
    custom->setText(QStringLiteral("Mine, edited"));
    QEvent change(QEvent::LanguageChange);
    EXPECT_TRUE(QCoreApplication::sendEvent(&dialog, &change));
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_EQ(custom->text(), QStringLiteral("Mine, edited"));
}

} // namespace
