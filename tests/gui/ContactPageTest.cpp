// A contact of the address book on the real main QML: the person's details
// shown read-only as plain text, the Spaces shared with that person over the
// page, and the page back at its top whenever it is shown again.
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include "GuiTestUtil.h"
#include "QmTestUtil.h"
#include "gui/CGuiContext.h"
#include "gui/CScreenManager.h"
#include "models/CAddressListModel.h"
#include "models/CSpaceListModel.h"

namespace contactpagetest {

using Addresses = CAddressListModel;

class ContactPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(shell.show());
        screens.setCurrentScreen(QStringLiteral("addressbook"));
        ASSERT_TRUE(qmWaitFor([&] { return shell.isShown(QStringLiteral("addressBookScreen")); }));
    }
    void TearDown() override
    {
        // The scene of a hidden window lets go of the textures of its images.
        shell.window->hide();
        EXPECT_TRUE(qmWaitFor([this] { return !shell.window->isExposed(); }));
    }

    QObject* item(const char* name) const { return shell.find<QObject>(QLatin1String(name)); }
    QString rightText(const char* field) const { return shell.property(QLatin1String(field), "textRight").toString(); }
    bool waitForShown(const char* name, bool shown = true) const
    {
        return qmWaitFor([&] { return shell.isShown(QLatin1String(name)) == shown; });
    }
    // The address book with this one contact, its page opened by Return.
    void openContact(const CModelData& row)
    {
        CDataListModel* addresses = shell.context->listModel(QStringLiteral("_addressListModel"));
        ASSERT_NE(addresses, nullptr);
        CFetchResult result(CFetchInfo::FullFetch, addresses->key());
        result.setModelDataList({row});
        ASSERT_TRUE(addresses->onNewData(result));
        auto* list = shell.find<QQuickItem>(QStringLiteral("addressList"));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(qmWaitFor([&] { return list->property("count").toInt() == 1; }));
        shell.window->requestActivate();
        list->forceActiveFocus();
        ASSERT_TRUE(qmWaitFor([&] { return list->hasActiveFocus(); }));
        list->setProperty("currentIndex", 0);
        QTest::keyClick(shell.window, Qt::Key_Return);
        ASSERT_TRUE(waitForShown("contactInformationPage"));
    }

    CScreenManager screens;
    QmLoadedShell shell{&screens};
};

TEST_F(ContactPageTest, DetailsAreTextAndTheSharedSpacesOpenOverThePage)
{
    const QString name = QStringLiteral("<b>Carol</b> & co");
    openContact(CModelData{{Addresses::AddressID, 7u}, {Addresses::DisplayName, name},
                           {Addresses::Initials, QStringLiteral("C")},
                           {Addresses::Email, QStringLiteral("carol@example.org")},
                           {Addresses::TelephoneNumber, QStringLiteral("+49 30 1234")},
                           {Addresses::MobileNumber, QStringLiteral("+49 170 5678")}, {Addresses::SpaceCount, 2u}});
    EXPECT_EQ(rightText("contactNameField"), name);
    EXPECT_EQ(rightText("contactEmailField"), QStringLiteral("carol@example.org"));
    EXPECT_EQ(rightText("contactPhoneField"), QStringLiteral("+49 30 1234"));
    EXPECT_EQ(rightText("contactMobileField"), QStringLiteral("+49 170 5678"));
    EXPECT_EQ(rightText("contactSpacesEntry"), QStringLiteral("2"));
    // A peer's name is never markup: the label draws the characters.
    auto* nameField = shell.find<QQuickItem>(QStringLiteral("contactNameField"));
    ASSERT_NE(nameField, nullptr);
    bool plain = false;
    for (QObject* label : nameField->findChildren<QObject*>())
        if (label->property("text").toString() == name && label->property("textFormat").isValid())
            plain = plain || label->property("textFormat").toInt() == Qt::PlainText;
    EXPECT_TRUE(plain);

    // The Spaces entry asks the Space list of that person and shows it over
    // the page; Escape closes the list first, then the page.
    QObject* entry = item("contactSpacesEntry");
    ASSERT_NE(entry, nullptr);
    QMetaObject::invokeMethod(entry, "clicked");
    ASSERT_TRUE(waitForShown("userSpaceListScreen"));
    CDataListModel* spaces = shell.context->listModel(QStringLiteral("_userSpaceListModel"));
    ASSERT_NE(spaces, nullptr);
    EXPECT_EQ(spaces->key().value<SpaceFilterData>().addressID, 7u);
    ASSERT_TRUE(qmPressBack(screens, shell.window));
    ASSERT_TRUE(waitForShown("userSpaceListScreen", false));
    EXPECT_TRUE(shell.isShown(QStringLiteral("contactInformationPage")));

    // Shown again, the page starts at its top without the list.
    QMetaObject::invokeMethod(entry, "clicked");
    ASSERT_TRUE(waitForShown("userSpaceListScreen"));
    QObject* content = item("contactContent");
    ASSERT_NE(content, nullptr);
    content->setProperty("contentY", 40);
    QObject* page = item("contactInformationPage");
    page->setProperty("shown", false);
    ASSERT_TRUE(waitForShown("contactInformationPage", false));
    page->setProperty("shown", true);
    ASSERT_TRUE(waitForShown("contactInformationPage"));
    EXPECT_EQ(content->property("contentY").toReal(), 0.0);
    ASSERT_TRUE(qmPressBack(screens, shell.window));
    EXPECT_TRUE(waitForShown("contactInformationPage", false));
}

} // namespace contactpagetest
