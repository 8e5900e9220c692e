// scripts/screenshots.sh on this build's program and the project's test
// servers: every PNG shows more than one colour, and each screen's key texts
// were on it.
#include <algorithm>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "../e2e/QmGuiTestSetup.h"
#include "QmImageCheck.h"
#include "QmTestUtil.h"

namespace {

// The English texts of the program that German shows otherwise: every
// source text of the German catalogue whose translation differs from it.
QSet<QString> englishTexts()
{
    QSet<QString> texts;
    // The catalogue is found relative to the script, in the translations folder beside the
    // script's own folder, so moving either of them breaks this path.
    const QString catalogue = QFileInfo(QStringLiteral(QM_SCREENSHOTS_SCRIPT)).dir().filePath(
        QStringLiteral("../translations/application_de.ts"));
    QFile file(catalogue);
    // This is EXPECT because ASSERT can't be used in a function that returns a value. When the
    // file doesn't open, the set stays empty and the size check in noEnglishLeft fails as well.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << catalogue.toStdString();
    QXmlStreamReader xml(&file);
    // The source text outlives one turn of the loop: in a .ts file it stands before its
    // translation in the same message, so the translation read next is paired with the source kept
    // here.
    QString source;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // A plural translation holds its forms in child elements. Without IncludeChildElements
            // the first such child would raise a reader error, which ends the loop and drops the
            // rest of the catalogue.
            const QString translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            // The screen shows a text's line breaks and tabs as spaces.
            source.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
            // The test is "contains", not "equals": a source "Spaces" translated as "Aktive
            // Spaces" is left out, because the word is right on a German screen too. An empty
            // translation contains no source, so an untranslated entry goes into the set and fails
            // the check if it turns up on a German picture. Blank sources are kept out, which
            // noEnglishLeft relies on for lines without a text.
            if (!source.trimmed().isEmpty() && !translation.contains(source))
                texts.insert(source);
        }
    }
    return texts;
}

// The German pictures' texts (<name>-de.texts beside each) hold no text
// that German shows otherwise.
::testing::AssertionResult noEnglishLeft(const QString& folder)
{
    const QSet<QString> english = englishTexts();
    // With an empty or cut-off catalogue no text could be found to be English and the check would
    // pass without having tested anything. This lower limit turns that case into a failure.
    if (english.size() < 1000)
        return ::testing::AssertionFailure() << "the German catalogue holds only " << english.size() << " texts";
    // The hits are collected rather than reported at the first one, so that a single long run of
    // the script names every text still to be translated.
    QStringList left;
    int pictures = 0;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*-de.texts")}, QDir::Files)) {
        ++pictures;
        for (const QByteArray& line : qmReadFile(QDir(folder).filePath(name)).split('\n')) {
            // The second tab-separated field of a line is the text: "a\tSettings\tb" gives
            // "Settings". A line with no tab, such as the empty one after the last line break,
            // gives an empty string, which the set never holds.
            const QString text = QString::fromUtf8(line).section(QLatin1Char('\t'), 1, 1);
            // The whole field is looked up, with case. "Settings" is a hit only as a text of its
            // own, not as a part of a longer one.
            if (english.contains(text))
                left.append(name + QStringLiteral(": ") + text);
        }
    }
    // Six is the number of "-de.png" rows in the table of the test below. Fewer .texts files would
    // mean that some German pictures went unchecked, so a new German row should raise this limit.
    if (pictures < 6)
        return ::testing::AssertionFailure() << "only " << pictures << " German pictures";
    if (!left.isEmpty())
        return ::testing::AssertionFailure() << "English on German screens:\n" << left.join(QLatin1Char('\n')).toStdString();
    return ::testing::AssertionSuccess();
}

TEST(ScreenshotsTest, ScreensAreDrawnWithTheirKeyTexts)
{
    QM_GUI_SKIP_WITHOUT_TOOLS();
    // The folder and all the pictures in it are deleted when the test ends, so everything that is
    // to be checked must be read before then.
    QTemporaryDir out;
    QProcess script;
    // Error output is merged into standard output, so the readAll() in the failure messages below
    // shows both in the order they were written.
    script.setProcessChannelMode(QProcess::MergedChannels);
    // The script gets two arguments, the program to run and the folder for its results. The
    // pictures, program.log and the .texts files are all read back from that folder.
    script.start(
        QStringLiteral("bash"), {QStringLiteral(QM_SCREENSHOTS_SCRIPT), QStringLiteral(QM_GUI_PROGRAM), out.path()});
    // The whole run, test servers and many starts of the program included
    // (within the CTest entry's 25 minutes: a loaded two-core machine takes
    // well over ten).
    ASSERT_TRUE(script.waitForFinished(24 * kQmWaitTimeoutMs)) << script.readAll().toStdString();
    // A true waitForFinished only says that the script ended. Its exit code tells whether it got
    // through, and without that the picture checks below would only report consequences of the
    // same failure.
    ASSERT_EQ(script.exitCode(), 0) << script.readAll().toStdString();

    // The log is read once, after the script has ended, so the searches below all work on the same
    // text.
    const QByteArray log = qmReadFile(out.filePath(QStringLiteral("program.log")));
    // Each picture, the record it was taken from and the texts that were on
    // it (a screen may be recorded more than once: one of its records shows
    // them all).
    const struct
    {
        // The picture's name in the output folder, which also labels the failures of its row.
        const char* file;
        // The name in the log's "screen recorded" entry. Rows may share it, as folder.png and
        // folder-upload.png do with "folderScreen"; their key texts then select the entry.
        const char* record;
        // All of these must be found in one and the same record. A leading '=' is a marker and not
        // part of the text, so a key text that itself began with '=' could not be written as a
        // plain part.
        std::vector<const char*> keyTexts;
    } rows[] = {
        {"splash.png", "splash", {"Quillmere"}},
        {"intro.png", "intro", {"Share access to"}},
        {"login-provider.png", "kx_prov_panel", {"Provider Code (Optional)"}},
        {"login-eula.png", "kx_eula_panel", {"License Agreement"}},
        {"login.png", "kx_login_panel", {"Forgot Password?"}},
        {"forgot-password.png", "kx_set_pwd_panel", {"Request temporary password"}},
        {"registration.png", "kx_reg_panel", {"I accept the terms and conditions", "=Register"}},
        // Only texts inside the window are recorded: the button is on it.
        {"registration-landscape.png", "kx_reg_panel", {"I accept the terms and conditions", "=Register"}},
        {"activation.png", "kx_act_panel", {"Check Activation"}},
        {"login-web-form.png", "kx_web_login_panel", {"Standard login"}},
        {"web-registration.png", "kx_web_reg_panel-loaded", {"Standard registration"}},
        {"tutorial.png", "tutorial", {"Welcome"}},
        {"first-screen.png", "spaces", {"Active Spaces"}},
        {"main-window.png", "spaces", {"Active Spaces"}},
        {"main-menu.png", "mainMenu", {"=Active Spaces", "=Inactive Spaces", "=Trash"}},
        {"spaces-active.png", "spaces", {"Active Spaces", "Shared with bob"}},
        {"spaces-inactive.png", "inactivespaces", {"Inactive Spaces"}},
        {"spaces-trash.png", "trash", {"Trash"}},
        {"activities.png", "activities", {"Activities", "today", "Transfers", "1 file(s) uploading."}},
        {"space-information.png", "spaceInformationScreen", {"Information", "Space Location"}},
        {"space-name.png", "spaceInformationScreen-name", {"Space Name", "Save"}},
        {"space-location.png", "spaceInformationScreen-location", {"Space Location", "Select New Location"}},
        {"space-size.png", "spaceInformationScreen-size", {"Size Total"}},
        {"space-server.png", "spaceInformationScreen-server", {"Owner", "URL"}},
        {"space-advanced.png", "spaceInformationScreen-advanced", {"Scan on Startup"}},
        {"start-failure.png", "alert", {"Failed to initialize Quillmere."}},
        {"disabled-gui.png", "disableGUI", {"deactivated"}},
        {"settings.png", "settingsScreen", {"Settings", "Version"}},
        {"settings-backup.png", "backupPage", {"Backup Keys on the Server"}},
        {"settings-advanced.png", "advancedPage", {"Zoom Factor:"}},
        {"settings-proxy.png", "proxyPage", {"Proxy Settings"}},
        {"settings-support.png", "supportPage", {"Attach Log Files"}},
        {"protection.png", "protectionPage", {"Protection"}},
        {"profile.png", "profileScreen", {"Reset Password"}},
        {"pin-lock.png", "pinInputScreen", {"Enter PIN"}},
        {"update.png", "settingsScreen", {"Update available"}},
        {"help.png", "helpScreen-loaded", {"Help"}},
        {"folder.png", "folderScreen", {"Shared with bob", "welcome.txt", "notes"}},
        {"folder-upload.png", "folderScreen", {"yearly-report.dat", "welcome.txt"}},
        {"folder-selected.png", "folderScreen-select", {"=Done", "welcome.txt"}},
        {"file-conflict.png", "fileInformationScreen", {"Version conflict", "welcome.txt"}},
        {"folder-conflict.png", "folderScreen", {"welcome.txt", "yearly-report.dat"}},
        {"folder-download.png", "folderScreen", {"drawings.dat", "welcome.txt", "yearly-report.dat"}},
        {"folder-grid.png", "folderScreen-grid", {"welcome.txt", "notes"}},
        {"file-information.png", "fileInformationScreen", {"Information", "welcome.txt", "Versions"}},
        {"folder-empty.png", "subFolderScreen", {"Empty", "Drop files or folders here"}},
        {"move-copy.png", "moveDocumentPage-folder", {"welcome.txt", "To"}},
        {"import-conflict.png", "choicePanel", {"already exists in this location", "Keep Both"}},
        {"open-with.png", "choicePanel", {"Open with: welcome.txt", "Text Viewer"}},
        {"spaces-search.png", "activeSpacesScreen-search", {"Shared with bob", "welcome.txt"}},
        {"space-members.png", "spaceMembersPage", {"Members", "bob"}},
        {"member-information.png", "memberInformationPage", {"Permissions"}},
        {"space-invite.png", "spaceInviteScreen", {"Selected members"}},
        {"invitations.png", "invitationlist", {"Invitations", "Plans from bob"}},
        {"invitation-information.png", "invitationInformationScreen", {"Owner", "Size"}},
        {"address-book.png", "addressbook", {"Address Book", "bob"}},
        {"contact-spaces.png", "userSpaceListScreen", {"bob", "Shared with bob"}},
        {"settings-server.png", "serverPage", {"Host Server", "Quillmere Server", "=\u2713"}},
        {"server-information.png", "serverInformationPage", {"Server Name"}},
        {"space-create.png", "createSpaceScreen", {"Create Space", "Server"}},
        {"file-versions.png", "fileVersionPage", {"welcome.txt", "Current Version", "All Versions"}},
        {"file-publish.png", "fileVersionPublishPage", {"Publish", "Expires"}},
        {"comments.png", "commentsScreen", {"Comments", "Looks good, thank you!"}},
        {"spaces-news.png", "spaces", {"Shared with bob", "Activities ("}},
        {"space-activities.png", "activeSpacesScreen-activities", {"Shared with bob", "today"}},
        {"error-list.png", "errorList", {"Disk space limit reached"}},
        {"settings-language.png", "languagePage", {"Language Settings", "Deutsch", "English"}},
        {"restart-required.png", "alert", {"will take effect the next time"}},
        {"spaces-de.png", "spaces", {"Aktive Spaces", "Shared with bob"}},
        {"menu-de.png", "mainMenu", {"Aktive Spaces", "Inaktive Spaces", "Papierkorb"}},
        {"settings-de.png", "settingsScreen", {"Einstellungen", "Sprache", "Deutsch"}},
        {"settings-language-de.png", "languagePage", {"Spracheinstellungen", "Deutsch", "English"}},
        {"settings-backup-de.png", "backupPage", {"Schlüssel auf dem Server sichern"}},
        {"settings-advanced-de.png", "advancedPage", {"Zoomfaktor:"}},
    };
    // Every picture the screens name is among the assets.
    EXPECT_FALSE(log.contains("Can't open source image")) << "a picture the screens name is missing";
    // The check above matches a message about any picture, this one only addresses below
    // qrc:/assets. Failures to open other addresses are not counted here.
    EXPECT_FALSE(log.contains("Cannot open: qrc:/assets")) << "a picture the screens name is missing";
    for (const auto& row : rows) {
        // The checks of all rows stand on the same source lines, so without this trace a failure
        // wouldn't tell which picture it belongs to.
        SCOPED_TRACE(row.file);
        EXPECT_TRUE(qmHasTwoColours(QImage(out.filePath(QLatin1String(row.file))))) << "a blank screen";
        // The closing quote belongs to the search text: for "spaceInformationScreen" it keeps the
        // record "spaceInformationScreen-name" from matching. The word "true" is part of it too,
        // so an entry logged with another result is passed over.
        const QByteArray recorded = QByteArray("screen recorded: \"") + row.record + "\" true texts: ";
        bool shown = false;
        // The search walks from record to record of this name, beginning one byte after the last
        // hit, and stops at the first one that shows all key texts or when indexOf returns -1.
        for (int at = log.indexOf(recorded); at >= 0 && !shown; at = log.indexOf(recorded, at + 1)) {
            // A record is one line of the log. Cutting at the line break keeps the texts of later
            // records from counting for this one.
            const QByteArray line = log.mid(at, log.indexOf('\n', at) - at);
            // "=text": a text of its own on the screen, else a part of one.
            // The texts stand quoted, joined by " | ", before the focus.
            const int from = line.indexOf("texts: \"") + 8;
            // The 8 added above is the length of 'texts: "', so the list begins right after its
            // opening quote. From 'texts: "Done | Select" focus: ' the part 'Done | Select' is cut
            // out.
            int to = line.indexOf("\" focus: ", from);
            // A record without a focus part ends its list with the last quote of the line.
            // Searching from the end keeps quotes inside the texts from cutting the list short.
            if (to < 0)
                to = line.lastIndexOf('"');
            // Splitting at the bar leaves the blanks around it, "Done " and " Select" in the
            // example, which is why each text is trimmed before it is compared.
            const QList<QByteArray> texts = line.mid(from, to - from).split('|');
            // The comparison works on bytes, so the log and this source file must share one
            // encoding for texts such as "Schlüssel" and the check mark to be found.
            shown = std::all_of(row.keyTexts.begin(), row.keyTexts.end(), [&](const char* text) {
                if (text[0] != '=')
                    return line.contains(text);
                // The step of one skips the '=' marker. "=Trash" is met by an entry "Trash" but
                // not by "Trash is empty", while a plain "Trash" would accept both.
                return std::any_of(texts.begin(), texts.end(),
                                   [text](const QByteArray& shownText) { return shownText.trimmed() == text + 1; });
            });
        }
        // This fails in two cases: the log has no record of that name, or it has some but none
        // with all key texts together.
        EXPECT_TRUE(shown) << "no record of " << row.record << " with all its key texts";
    }
    // The German rows above prove that certain German texts are there; this proves the opposite
    // side, that no known English text was left among them.
    EXPECT_TRUE(noEnglishLeft(out.path()));
    // The tray's menu is a picture of the whole display, where the panel is.
    if (!QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty()) {
        // The picture is only asked for where trayer is on the search path. It has no row in the
        // table, since no screen record belongs to it, so its colours are all that is checked.
        EXPECT_TRUE(qmHasTwoColours(QImage(out.filePath(QStringLiteral("tray-menu.png"))))) << "tray-menu.png";
    }
}

} // namespace
