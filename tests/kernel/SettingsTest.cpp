// The settings table, the sources and their precedence, the command line and
// the "@" constants.
#include <limits>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>

#include "QmLogCapture.h"
#include "CSettings.h"
#include "SettingsTestSupport.h"

namespace {

// One row of the expected table, written out by hand so that a change of the program's table shows
// up as a difference. Null in choices or help means that the setting has none.
struct SettingsExpectedRow
{
    // Serves as the index into g_SettingData as well as the expected ID, so it must stay below
    // ESetting::Count.
    int id;
    const char* name;
    CSetting::Type type;
    const char* defaultText; // null: empty
    // One text with ", " between the choices, exactly as the program's table holds it; the blank
    // after a comma stays part of the next choice when the text is split.
    const char* choices;
    // Null and empty are different here: a row without help must give a null text.
    const char* help;
};

// The table as the program documents it; "language" is checked apart.
const SettingsExpectedRow kSettingsExpected[] = {
    {0, "quillmere-home", CSetting::Path, "@default_quillmere_home/", nullptr, "Set Quillmere application data path"},
    {1, "data-path", CSetting::Path, "@quillmere_home", nullptr, nullptr},
    {2, "new-data-path", CSetting::Path, nullptr, nullptr, nullptr},
    {3, "cleanup-data-path", CSetting::Path, nullptr, nullptr, nullptr},
    {4, "ini-file", CSetting::Path, "@user_shared_path/quillmere.ini", nullptr, nullptr},
    {5, "settings-file", CSetting::Path, "@quillmere_home/quillmere.settings", nullptr, nullptr},
    {6, "library-path", CSetting::String, "@executable_path;@executable_path/plugins", nullptr, nullptr},
    {7, "log-level", CSetting::Enum, "debug", "debug, warning, critical, fatal, none", "Set log level"},
    {8, "logging-channel", CSetting::Enum, "file", "stdout, stderr, stdout-stderr, file", nullptr},
    {9, "logging-per-thread", CSetting::Bool, "false", nullptr, nullptr},
    {10, "console-pipe", CSetting::Path, "/tmp/quillmere.pipe", nullptr, nullptr},
    {11, "spaces-path", CSetting::Path, "@default_spaces_path/", nullptr,
        "Default path for newly created Spaces by the user"},
    {12, "version-cache-timeout", CSetting::Int, "300", nullptr, nullptr},
    {13, "version-cache-cleanup-interval", CSetting::Int, "3600000", nullptr, nullptr},
    {14, "check-for-updates", CSetting::Bool, "true", nullptr, nullptr},
    {15, "ignore-version", CSetting::String, nullptr, nullptr, nullptr},
    {16, "default-server", CSetting::String, nullptr, nullptr, nullptr},
    {17, "perform-backup", CSetting::Bool, "true", nullptr, "Enable / Disable creation of Backups"},
    {18, "backup-path", CSetting::Path, "@spaces_path/Backups", nullptr, "Set the Backup path"},
    {19, "poll-interval", CSetting::Int, "60", nullptr, nullptr},
    {20, "background-poll-factor", CSetting::Int, "5", nullptr, nullptr},
    {21, "internet-connections", CSetting::Int, "3", nullptr, nullptr},
    {22, "use-blocks", CSetting::Bool, "false", nullptr, nullptr},
    {23, "block-size", CSetting::Int, "256000", nullptr, nullptr},
    {24, "block-size-v3", CSetting::Int, "10240", nullptr, nullptr},
    {25, "auto-accept-invitation", CSetting::Bool, "false", nullptr, "Automatically join Invitations"},
    {26, "backup-db-on-startup", CSetting::Bool, "false", nullptr, nullptr},
    {27, "backup-db-on-update", CSetting::Bool, "true", nullptr, nullptr},
    {28, "perform-db-recovery", CSetting::Bool, "false", nullptr, nullptr},
    {29, "http-user-agent", CSetting::String, nullptr, nullptr, "Set the HTTP user agent"},
    {30, "http-timeout", CSetting::Int, "0", nullptr, "Set the HTTP timeout in milliseconds"},
    {31, "scan-enabled", CSetting::Bool, "true", nullptr, "Scan Spaces on startup"},
    {32, "restored-versions-path", CSetting::Path, "@data_path/versionCache/restoredVersions", nullptr, nullptr},
    {33, "import-versions-path", CSetting::Path, "@data_path/versionCache/importVersions", nullptr, nullptr},
    {34, "fs-filter-file", CSetting::Path, "@user_shared_path/quillmere.fsfilter", nullptr, nullptr},
    {35, "compression-filter-file", CSetting::Path, "@user_shared_path/quillmere.xfilter", nullptr, nullptr},
    {36, "default-file-permissions", CSetting::String, nullptr, nullptr, "Default unix file permissions"},
    {37, "default-dir-permissions", CSetting::String, nullptr, nullptr, "Default unix directory permissions"},
    {38, "language", CSetting::String, nullptr, nullptr, "Set the user interface language"},
    {39, "custom-user-rights", CSetting::String, nullptr, nullptr, nullptr},
    {40, "http-api-type", CSetting::Enum, "tcp", "local, tcp, ssl, udp", nullptr},
    {41, "http-api-port", CSetting::String, nullptr, nullptr, "Set a port to enable the HTTP API"},
    {42, "http-api-certificate", CSetting::Path, nullptr, nullptr,
        "SSL server only: certificate of the API (PEM format)"},
    {43, "http-api-private-key", CSetting::Path, nullptr, nullptr,
        "SSL server only: RSA private key of the certificate (PEM format)"},
    {44, "enable-provider-panel", CSetting::Bool, "false", nullptr, nullptr},
    {45, "require-provider-code", CSetting::Bool, "false", nullptr, nullptr},
    {46, "fixed-provider-code", CSetting::Bool, "false", nullptr, nullptr},
    {47, "enable-login", CSetting::Enum, "true", "false, true, default", nullptr},
    {48, "enable-web-login", CSetting::Enum, "false", "false, true, default", nullptr},
    {49, "enable-registration", CSetting::Enum, "true", "false, true, default", nullptr},
    {50, "enable-web-registration", CSetting::Enum, "false", "false, true, default", nullptr},
    {51, "enable-browser-registration", CSetting::Bool, "false", nullptr, nullptr},
    {52, "enable-lost-password", CSetting::Enum, "true", "false, true, default", nullptr},
    {53, "enable-web-lost-password", CSetting::Enum, "false", "false, true, default", nullptr},
    {54, "enable-browser-lost-password", CSetting::Bool, "false", nullptr, nullptr},
    {55, "enable-change-email", CSetting::Bool, "true", nullptr, nullptr},
    {56, "enable-browser-change-email", CSetting::Bool, "false", nullptr, nullptr},
    {57, "enable-enterprise-server", CSetting::Bool, "true", nullptr, nullptr},
    {58, "enable-kxps", CSetting::Bool, "true", nullptr, nullptr},
    {59, "enable-webdav", CSetting::Bool, "true", nullptr, nullptr},
    {60, "send-plaintext-password", CSetting::Bool, "false", nullptr, nullptr},
    {61, "reg-name-complexity", CSetting::Enum, "basic-ascii",
        "basic-ascii, non-space-ascii, printable-unicode, all-unicode", nullptr},
    {62, "autostart-delay", CSetting::Int, "1", nullptr, "Delay background tasks to speed up system startup time"},
    {63, "require-profile", CSetting::Bool, "false", nullptr, nullptr},
    {64, "allow-email-login", CSetting::Bool, "true", nullptr, nullptr},
    {65, "display-full-name", CSetting::Bool, "false", nullptr, nullptr},
    {66, "enable-set-password", CSetting::Bool, "true", nullptr, nullptr},
    {67, "hash-compare-files", CSetting::Bool, "false", nullptr, nullptr},
    {68, "space-replacement", CSetting::String, "Space", nullptr, nullptr},
    {69, "spaces-replacement", CSetting::String, "Spaces", nullptr, nullptr},
    {70, "default-server-version-count", CSetting::Int, "-1", nullptr, nullptr},
    {71, "allow-store-forward-invitations", CSetting::Bool, "true", nullptr, nullptr},
    {72, "default-invitation-rights", CSetting::Int, "1345", nullptr, nullptr},
    {73, "server-version-count-list", CSetting::String, "-1, 10, 5, 3, 1", nullptr, nullptr},
    {74, "installation-type", CSetting::String, nullptr, nullptr, nullptr},
    {75, "enable-network-volumes", CSetting::Bool, "true", nullptr, nullptr},
    {76, "proxy-credentials", CSetting::String, nullptr, nullptr, nullptr},
    {77, "enable-import-server", CSetting::Bool, "true", nullptr, nullptr},
    {78, "auto-invite-users", CSetting::String, nullptr, nullptr, nullptr},
    {79, "master-user", CSetting::String, nullptr, nullptr, nullptr},
    {80, "working-set-size", CSetting::Int, "-1", nullptr, nullptr},
    {81, "version-cache-percentage", CSetting::Int, "25", nullptr, nullptr},
    {82, "enable-folder-decoration", CSetting::Bool, "true", nullptr, "Enable / Disable file system folder decoration"},
    {83, "enable-load-snapshot", CSetting::Bool, "true", nullptr, nullptr},
    {84, "enable-create-snapshot", CSetting::Bool, "true", nullptr, nullptr},
    {85, "enable-key-repository", CSetting::Bool, "true", nullptr, "Enable / Disable the Key Repository"},
    {86, "eula-accepted", CSetting::Bool, "false", nullptr, nullptr},
    {87, "suppress-depot-limit-warning", CSetting::Int, "0", nullptr, nullptr},
    {88, "default-provider-code", CSetting::String, nullptr, nullptr, nullptr},
    {89, "user-profile-refresh-freq", CSetting::Int, "39600", nullptr, nullptr},
    {90, "tint-color", CSetting::String, "ffffff", nullptr, nullptr},
    {91, "screen-lock-timeout", CSetting::Int, "0", nullptr, nullptr},
    {92, "screen-lock-pin", CSetting::String, nullptr, nullptr, nullptr},
    {93, "screen-lock-password", CSetting::String, nullptr, nullptr, nullptr},
    {94, "screen-lock-use-password", CSetting::Bool, "false", nullptr, nullptr},
    {95, "wifi-sync-only", CSetting::Bool, "false", nullptr, nullptr},
    {96, "show-introduction", CSetting::Bool, "true", nullptr, nullptr},
    {97, "show-tutorial", CSetting::Bool, "true", nullptr, nullptr},
    {98, "last-activity-view-time", CSetting::Int, "0", nullptr, nullptr},
    {99, "activity-view-interval", CSetting::Int, "7", nullptr, nullptr},
    {100, "enable-invite-by-username", CSetting::Bool, "true", nullptr, nullptr},
    {101, "enable-create-favorite-link-to-spaces", CSetting::Bool, "true", nullptr, nullptr},
    {102, "default-publish-expiry-days", CSetting::Int, "7", nullptr, nullptr},
    {103, "enable-kxpv3", CSetting::Bool, "false", nullptr, nullptr},
    {104, "offer-newsletter", CSetting::Bool, "false", nullptr, nullptr},
    {105, "accept-newsletter", CSetting::Bool, "false", nullptr, nullptr},
    {106, "enable-web-help", CSetting::Bool, "false", nullptr, nullptr},
};

// Expected bounds of an integer reading. A setting that has no entry is expected to span the whole
// qint64 range.
struct SettingsLimit
{
    int id;
    qint64 minimum;
    qint64 maximum;
};

// Only autostart-delay is bounded on both sides. The defaults lie within these bounds, block-size
// exactly on its minimum of 256000 and autostart-delay on its minimum of 1.
const SettingsLimit kSettingsLimits[] = {
    {ESetting::VersionCacheCleanupInterval, 120, std::numeric_limits<qint64>::max()},
    {ESetting::PollInterval, 20, std::numeric_limits<qint64>::max()},
    {ESetting::BlockSize, 256000, std::numeric_limits<qint64>::max()},
    {ESetting::AutostartDelay, 1, 60},
};

// A DISTRIBUTOR file given as entries.
class SettingsListSource : public ISettingsSource
{
public:
    // Takes the list by value and moves it in, so the source keeps its own entries whatever
    // becomes of the caller's list.
    explicit SettingsListSource(CSettingEntryList entries)
        : m_Entries(std::move(entries))
    { }
    // There is nothing to read, so opening succeeds even with an empty list.
    bool open() override { return true; }
    // The list stays as it was given, so every further load finds the same entries.
    CSettingEntryList entries() const override { return m_Entries; }

private:
    CSettingEntryList m_Entries;
};

// A second test of the same kind, run within one: it loads its own files
// and goes, as the tests before the next one of a process do.
class SettingsFixtureProbe : public SettingsTestBase
{
public:
    // Test declares this method as pure virtual. The empty body is what lets run be called on a
    // plain object that the framework did not create.
    void TestBody() override { }
    // The folder the probe's files were in, gone when this returns.
    QString run()
    {
        // The framework does not run this object, so the steps it would take around a test body
        // are taken by hand, in the same order.
        SetUp();
        load({});
        // Copied before TearDown, since the folder is gone afterwards and only its name is of use
        // to the caller.
        const QString folder = m_Dir->path();
        TearDown();
        return folder;
    }
};

} // namespace

// Adds short ways to fill the INI file, the settings file and the distributor source. They change
// no value by themselves: the settings take the new content with the next load, so a test calls
// them first.
class SettingsTest : public SettingsTestBase
{
protected:
    void writeIni(const QByteArray& text) { ASSERT_TRUE(qmWriteFile(iniPath(), text)); }
    void writeSettingsFile(const QByteArray& text) { ASSERT_TRUE(qmWriteFile(settingsPath(), text)); }
    // Hands entries to the settings directly, so tests of precedence and refusal need neither a
    // file nor a signature. The list is copied into the source, which the settings then own, so a
    // temporary list will do.
    void setDistributor(const CSettingEntryList& entries)
    {
        settings()->setDistributorSource(std::make_unique<SettingsListSource>(entries));
    }
};

TEST_F(SettingsTest, TableRowsMatchTheDocumentedTable)
{
    // Must hold before the loop runs: a row missing from the expected table would otherwise go
    // unnoticed, since the loop visits only the rows listed here.
    ASSERT_EQ(int(sizeof(kSettingsExpected) / sizeof(kSettingsExpected[0])), int(ESetting::Count));
    // The ids run from 0 to 106. The number is spelled out so that a setting added to both tables
    // still has to be acknowledged here.
    ASSERT_EQ(107, int(ESetting::Count));
    for (const SettingsExpectedRow& row : kSettingsExpected) {
        SCOPED_TRACE(row.name);
        // Looked up by id and not by the position in the expected table; the next check then makes
        // sure that the program's row carries the id of its own place.
        const CSettingData& data = g_SettingData[row.id];
        EXPECT_EQ(row.id, data.ID);
        EXPECT_STREQ(row.name, data.name);
        EXPECT_EQ(row.type, data.type);
        // The default language is the system's locale name, which differs between machines, so it
        // cannot stand in the table and is compared after the loop.
        if (row.id != ESetting::Language) {
            // fromLatin1 turns a null pointer into a null QString, which compares equal to an
            // empty one. A row without default text therefore matches either.
            EXPECT_EQ(QString::fromLatin1(row.defaultText), data.defaultValue);
        }
        EXPECT_EQ(QString::fromLatin1(row.choices), QString::fromLatin1(data.choices));
        EXPECT_EQ(QString::fromLatin1(row.help), CSettings::getHelpText(row.id));
        // The comparison above takes null and empty for the same, so this one is needed to tell
        // "no help" from an empty help text.
        EXPECT_EQ(row.help == nullptr, CSettings::getHelpText(row.id).isNull());
    }
    EXPECT_EQ(QLocale::system().name(), g_SettingData[ESetting::Language].defaultValue);
}

// Reads every setting through the accessor for its type after a load without values of its own,
// which covers the default, the limits and the replaced constants of each row.
TEST_F(SettingsTest, EveryRowReadsItsDefaultWithinItsLimits)
{
    load({});
    CSettings* s = settings();
    for (const SettingsExpectedRow& row : kSettingsExpected) {
        SCOPED_TRACE(row.name);
        // Starts from the full range, which stays in force unless the list of limits names this
        // setting.
        qint64 minimum = std::numeric_limits<qint64>::min();
        qint64 maximum = std::numeric_limits<qint64>::max();
        for (const SettingsLimit& limit : kSettingsLimits) {
            if (limit.id == row.id) {
                minimum = limit.minimum;
                maximum = limit.maximum;
            }
        }
        const CSetting& setting = s->setting(row.id);
        EXPECT_EQ(minimum, setting.minimum());
        EXPECT_EQ(maximum, setting.maximum());
        // The mark comes only with a name that carries "-ro", and this load gives none.
        EXPECT_FALSE(setting.isReadOnly());

        const QString text = s->getString(row.id);
        // An '@' left in the text would be a constant that was not replaced.
        EXPECT_FALSE(text.contains(QLatin1Char('@'))) << qPrintable(text);
        switch (row.type) {
        // The default comes back unclamped, which also shows that it lies within its own limits,
        // such as 60 for poll-interval against a minimum of 20.
        case CSetting::Int: EXPECT_EQ(QByteArray(row.defaultText).toLongLong(), s->getInt(row.id)); break;
        case CSetting::Bool: EXPECT_EQ(qstrcmp(row.defaultText, "true") == 0, s->getBool(row.id)); break;
        // An enumeration reads as the position of its text among the choices. For logging-channel,
        // "file" is the fourth of "stdout, stderr, stdout-stderr, file" and so gives 3.
        case CSetting::Enum: {
            QStringList choices;
            // The choices come with the blank that follows each comma, so without trimming only
            // the first one would be found.
            for (const QString& choice : CSettings::getChoices(row.id))
                choices.append(choice.trimmed());
            EXPECT_EQ(choices.indexOf(QLatin1String(row.defaultText)), s->getInt(row.id));
            break;
        }
        case CSetting::String:
        case CSetting::Path:
            if (row.id == ESetting::Language) {
                EXPECT_EQ(QLocale::system().name(), text);
            }
            else if (!row.defaultText || !QByteArray(row.defaultText).contains('@'))
                EXPECT_EQ(QString::fromLatin1(row.defaultText), text);
            else {
                // A default with a constant ends in a folder that depends on the machine and the
                // test folder, so it only has to be there; ConstantsFollowTheSettings checks exact
                // paths.
                EXPECT_FALSE(text.isEmpty());
            }
            break;
        }
    }
    EXPECT_EQ(1345, s->getInt(ESetting::DefaultInvitationRights));
    EXPECT_EQ(QLocale::system().name(), s->getString(ESetting::Language));
}

// The text is accepted whatever it holds, and the limits show in the integer reading. Code that
// needs a valid number must therefore use getInt and not judge by the result of setSetting.
TEST_F(SettingsTest, IntegerReadingsAreClampedAndParsed)
{
    load({});
    CSettings* s = settings();
    QmLogCapture log;
    // Below the minimum gives the minimum and above the maximum gives the maximum, as 0 and 90
    // become 1 and 60 for autostart-delay. Text that is no number ends at the minimum too: "abc"
    // reads as 20 and not as the default 60. http-timeout has no limits, so both ends of the
    // qint64 range must come through unharmed.
    const struct
    {
        int id;
        const char* value;
        qint64 expected;
    } cases[] = {
        {ESetting::AutostartDelay, "0", 1},
        {ESetting::AutostartDelay, "90", 60},
        {ESetting::AutostartDelay, "30", 30},
        {ESetting::PollInterval, "5", 20},
        {ESetting::PollInterval, "abc", 20},
        {ESetting::BlockSize, "1000", 256000},
        {ESetting::VersionCacheCleanupInterval, "-5", 120},
        {ESetting::HttpTimeout, "-9223372036854775808", std::numeric_limits<qint64>::min()},
        {ESetting::HttpTimeout, "9223372036854775807", std::numeric_limits<qint64>::max()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(s->setSetting(c.id, QString::fromLatin1(c.value)));
        EXPECT_EQ(c.expected, s->getInt(c.id));
    }
    // The message has to name both the setting and the offending text, or a wrong entry could not
    // be found from the log.
    EXPECT_TRUE(log.contains({QStringLiteral("Parameter"), QStringLiteral("poll-interval"),
        QStringLiteral("invalid integer value"), QStringLiteral("abc")}));
}

TEST_F(SettingsTest, EnumAndBoolReadings)
{
    load({});
    CSettings* s = settings();
    QmLogCapture log;
    // "warning" matches the choice written " warning".
    ASSERT_TRUE(s->setSetting(ESetting::LogLevel, QStringLiteral("warning")));
    // Choices are counted from 0, so the second one gives 1.
    EXPECT_EQ(1, s->getInt(ESetting::LogLevel));
    // The list keeps the blanks of the table's text. Whoever compares a value with it has to trim
    // first.
    EXPECT_EQ(
        QStringList({"debug", " warning", " critical", " fatal", " none"}), CSettings::getChoices(ESetting::LogLevel));

    // A Bool accepts the exact words only: case matters and a digit is no substitute. Both texts
    // are stored, but they read as false with a message.
    for (const char* value : {"True", "1"}) {
        // Emptied for each value, so that the message found below belongs to this one and not to
        // the one before.
        log.clear();
        ASSERT_TRUE(s->setSetting(ESetting::UseBlocks, QString::fromLatin1(value)));
        EXPECT_EQ(0, s->getInt(ESetting::UseBlocks));
        EXPECT_FALSE(s->getBool(ESetting::UseBlocks));
        EXPECT_TRUE(log.contains({QStringLiteral("use-blocks"), QStringLiteral("unrecognized value")})) << value;
    }
    // The bool overload stores the word itself, so the value reads back as "true" and is
    // recognized, unlike the text "1" above.
    ASSERT_TRUE(s->setSetting(ESetting::UseBlocks, true));
    EXPECT_TRUE(s->getBool(ESetting::UseBlocks));
    EXPECT_EQ(QStringLiteral("true"), s->getString(ESetting::UseBlocks));

    log.clear();
    // Asking a text setting for a number gives 0 and a message, so the 0 is not to be taken for a
    // value.
    EXPECT_EQ(0, s->getInt(ESetting::HttpUserAgent));
    EXPECT_TRUE(log.contains({QStringLiteral("http-user-agent"), QStringLiteral("is a string value")}));

    // An enumeration set by number takes the choice at that position.
    EXPECT_TRUE(s->setSetting(ESetting::LogLevel, qlonglong(4)));
    // The positions are debug 0, warning 1, critical 2, fatal 3 and none 4, and what is stored is
    // the word, not the number.
    EXPECT_EQ(QStringLiteral("none"), s->getString(ESetting::LogLevel));
    log.clear();
    // 5 is the first position past the end and -1 the last before the start. Both are refused
    // without touching the value, which is still "none" below.
    EXPECT_FALSE(s->setSetting(ESetting::LogLevel, qlonglong(5)));
    EXPECT_FALSE(s->setSetting(ESetting::LogLevel, qlonglong(-1)));
    EXPECT_EQ(2, log.count({QStringLiteral("Invalid enum")}));
    EXPECT_EQ(QStringLiteral("none"), s->getString(ESetting::LogLevel));

    // For an Int the number is kept as its decimal text, so both kinds of reading agree.
    EXPECT_TRUE(s->setSetting(ESetting::PollInterval, qlonglong(300)));
    EXPECT_EQ(QStringLiteral("300"), s->getString(ESetting::PollInterval));

    log.clear();
    // Count is the first id past the table and -1 the last before it. The text and the number
    // overload each have to refuse such an id by themselves.
    EXPECT_FALSE(s->setSetting(ESetting::Count, QStringLiteral("x")));
    EXPECT_FALSE(s->setSetting(-1, qlonglong(1)));
    EXPECT_EQ(2, log.count({QStringLiteral("Invalid setting")}));
}

TEST_F(SettingsTest, RunTimeChangesAreStoredAndResetRemovesThem)
{
    load({});
    CSettings* s = settings();
    ASSERT_TRUE(s->setSetting(ESetting::TintColor, QStringLiteral("00ff00")));
    // The file is opened by another reader next, which sees the change only once it is written
    // out.
    s->sync();
    {
        // An independent reader, so that the key and its group are checked as they lie in the
        // file. Its scope ends before the load below uses the same file.
        QSettings file(settingsPath(), QSettings::IniFormat);
        EXPECT_EQ(QStringLiteral("00ff00"), file.value(QStringLiteral("Settings/tint-color")).toString());
    }
    // A fresh load reads the change back from the settings file.
    load({});
    EXPECT_EQ(QStringLiteral("00ff00"), s->getString(ESetting::TintColor));

    // Gives the value back to the table's default at once, without a load.
    s->resetSetting(ESetting::TintColor);
    EXPECT_EQ(QStringLiteral("ffffff"), s->getString(ESetting::TintColor));
    s->sync();
    QSettings file(settingsPath(), QSettings::IniFormat);
    // A stored "ffffff" would read the same today but would pin the value, so the key itself has
    // to be gone.
    EXPECT_FALSE(file.contains(QStringLiteral("Settings/tint-color")));
}

// The argument, the INI file and the default are told apart by their values: "warning" can come
// only from the argument. The logged refusal shows that the INI entry was tried after the mark had
// been set.
TEST_F(SettingsTest, ReadOnlyCommandLineValueBeatsTheIniFile)
{
    writeIni("[Settings]\nlog-level = debug\n");
    QmLogCapture log;
    load({QStringLiteral("--log-level-ro=warning")});
    CSettings* s = settings();
    EXPECT_EQ(QStringLiteral("warning"), s->getString(ESetting::LogLevel));
    EXPECT_TRUE(s->isReadOnly(ESetting::LogLevel));
    EXPECT_TRUE(
        log.contains({QStringLiteral("Parameter"), QStringLiteral("log-level"), QStringLiteral("is readonly")}));

    // A run-time change is refused the same way and announces nothing.
    int changes = 0;
    // Kept in a variable so that it can be cut before the end: the lambda refers to a local
    // counter, and the settings object outlives this test.
    const auto connection = QObject::connect(s, &CSettings::settingChanged, [&changes](int) { ++changes; });
    log.clear();
    EXPECT_FALSE(s->setSetting(ESetting::LogLevel, QStringLiteral("critical")));
    EXPECT_EQ(0, changes);
    EXPECT_TRUE(log.contains({QStringLiteral("log-level"), QStringLiteral("is readonly")}));
    EXPECT_EQ(QStringLiteral("warning"), s->getString(ESetting::LogLevel));
    QObject::disconnect(connection);

    // A load without the argument clears the mark.
    load({});
    EXPECT_FALSE(s->isReadOnly(ESetting::LogLevel));
}

// Each setting but one stands in two neighbouring sources, so every step of the order is tested by
// itself: tint-color and screen-lock-timeout in DISTRIBUTOR and INI, http-user-agent in INI and
// settings file, activity-view-interval in settings file and arguments. master-user stands in
// DISTRIBUTOR alone and shows that its value stays when no later source names it.
TEST_F(SettingsTest, SourcesApplyInOrder)
{
    // The INI file beats the DISTRIBUTOR file, the settings file beats the INI
    // file, and the arguments beat every file.
    writeIni("tint-color = 111111\n[Settings]\nhttp-user-agent = ini\nscreen-lock-timeout = 5\n");
    writeSettingsFile("[Settings]\nhttp-user-agent = settings\nactivity-view-interval = 9\n");
    // The group name is arbitrary; the entries count without a group called "Settings".
    setDistributor({{QStringLiteral("G"), QStringLiteral("tint-color"), QStringLiteral("222222")},
        {QStringLiteral("G"), QStringLiteral("screen-lock-timeout"), QStringLiteral("1")},
        {QStringLiteral("G"), QStringLiteral("master-user"), QStringLiteral("boss")}});
    load({QStringLiteral("--activity-view-interval=11")});
    CSettings* s = settings();
    EXPECT_EQ(QStringLiteral("111111"), s->getString(ESetting::TintColor)); // outside any group
    // The INI file's 5 has replaced the distributor's 1.
    EXPECT_EQ(5, s->getInt(ESetting::ScreenLockTimeout));
    EXPECT_EQ(QStringLiteral("settings"), s->getString(ESetting::HttpUserAgent));
    EXPECT_EQ(11, s->getInt(ESetting::ActivityViewInterval));
    EXPECT_EQ(QStringLiteral("boss"), s->getString(ESetting::MasterUser));
}

// Each setting accepts values from certain sources only, whatever the precedence. A refused entry
// is logged with the setting and the source, and the value of the permitted source stays.
TEST_F(SettingsTest, SourceRefusals)
{
    // The first two may not come from the INI file; the third may, and it differs from its table
    // default "true", so that its arrival can be seen.
    writeIni("[Settings]\npoll-interval = 30\nlibrary-path = /x\nenable-registration = default\n");
    // Here the rights are the other way round: enable-registration is refused from this file,
    // while data-path is accepted.
    writeSettingsFile("[Settings]\nenable-registration = false\ndata-path = " + homePath().toUtf8() + "/data\n");
    QmLogCapture log;
    load({QStringLiteral("--data-path=/elsewhere")});
    CSettings* s = settings();

    // data-path is accepted from the settings file only; the refusal is
    // written once, not once per pass over the arguments.
    EXPECT_EQ(1,
        log.count({QStringLiteral("Parameter"), QStringLiteral("data-path"), QStringLiteral("may not be set by the"),
            QStringLiteral("program args")}));
    // Arguments beat files in general, but the refused one does not count, so the settings file's
    // folder stands.
    EXPECT_EQ(homePath() + QStringLiteral("/data"), s->getDataPath().toString());

    EXPECT_TRUE(log.contains({QStringLiteral("poll-interval"), QStringLiteral("may not be set by the"),
        QStringLiteral("quillmere.ini file")}));
    // 60 is the table's default; the INI file's 30 was dropped and not merely overridden.
    EXPECT_EQ(60, s->getInt(ESetting::PollInterval));
    EXPECT_TRUE(log.contains({QStringLiteral("library-path"), QStringLiteral("quillmere.ini file")}));
    EXPECT_TRUE(log.contains({QStringLiteral("enable-registration"), QStringLiteral("may not be set by the"),
        QStringLiteral("quillmere.settings file")}));
    // The INI file's value. The "false" of the settings file, though a later source, did not get
    // through.
    EXPECT_EQ(QStringLiteral("default"), s->getString(ESetting::EnableRegistration));

    // The registration server may not move the home; the pre-login list may
    // set what the login dialog offers.
    log.clear();
    // A refusal shows in the result as well as in the log, so a caller can act on it.
    EXPECT_FALSE(s->initSetting(QStringLiteral("quillmere-home"), true, QStringLiteral("/x"), false, true,
        CSettings::eSourceRegistrationServer));
    EXPECT_TRUE(log.contains({QStringLiteral("quillmere-home"), QStringLiteral("Registration Server")}));
    // Sets the same value that the settings file was refused above: the source decides, not the
    // value.
    s->applySettingList(
        {{QString(), QStringLiteral("enable-registration"), QStringLiteral("false")}}, CSettings::eSourcePreLogin);
    EXPECT_EQ(QStringLiteral("false"), s->getString(ESetting::EnableRegistration));
}

TEST_F(SettingsTest, UnknownAndCommentedNames)
{
    // %23 is the percent-encoded '#', so the first name reads "#poll-interval" and counts as
    // commented out. The second name is unknown and gets reported.
    writeIni("[Settings]\n%23poll-interval = 30\nnosuch = 1\n");
    // "foo-req" asks for a setting that this program does not know and must be reported, as "-req"
    // marks it as required. "bar" lacks the mark, so it is passed over in silence.
    setDistributor({{QString(), QStringLiteral("foo-req"), QStringLiteral("1")},
        {QString(), QStringLiteral("bar"), QStringLiteral("1")},
        {QString(), QStringLiteral("#poll-interval"), QStringLiteral("40")}});
    QmLogCapture log;
    load({});
    EXPECT_TRUE(log.contains({QStringLiteral("Unknown required parameter:"), QStringLiteral("foo-req")}));
    EXPECT_FALSE(log.contains({QStringLiteral("bar")}));
    EXPECT_TRUE(log.contains({QStringLiteral("Ignoring unknown parameter:"), QStringLiteral("nosuch")}));
    EXPECT_FALSE(log.contains({QStringLiteral("#poll-interval")}));
    // The default, so neither the 30 nor the 40 of the commented entries came in.
    EXPECT_EQ(60, settings()->getInt(ESetting::PollInterval));
}

// QSettings splits an unquoted INI value at its commas into a list. The setting has to come back
// as the one text that was typed, with the blank after each comma.
TEST_F(SettingsTest, UnquotedListValueInTheIniFileIsKept)
{
    writeIni("[Settings]\nserver-version-count-list = -1, 7, 2\n");
    load({});
    EXPECT_EQ(QStringLiteral("-1, 7, 2"), settings()->getString(ESetting::ServerVersionCountList));
}

TEST_F(SettingsTest, ValuesWithCommasComeBackUnchanged)
{
    CSettings* s = settings();
    // Typed by hand into the INI file and into the settings file.
    writeIni("[Settings]\nserver-version-count-list=-1,7,2\n");
    load({});
    EXPECT_EQ(QStringLiteral("-1,7,2"), s->getString(ESetting::ServerVersionCountList));
    // The blanks around '=' are not part of the value, but the one before the comma is. The INI
    // file with its own list is still there, so this also shows the settings file winning.
    writeSettingsFile("[Settings]\nserver-version-count-list = 3 ,4\n");
    load({});
    EXPECT_EQ(QStringLiteral("3 ,4"), s->getString(ESetting::ServerVersionCountList));

    // Changed at run time and read back by the next load.
    const QString texts[] = {QStringLiteral(" 5 , 6,\"7\" "), QStringLiteral("a;b=c\\d,"), QStringLiteral(",")};
    for (const QString& text : texts) {
        ASSERT_TRUE(s->setSetting(ESetting::ServerVersionCountList, text));
        // The load below reads from the file, so without this step it could miss the change and
        // the round trip would prove nothing.
        s->sync();
        load({});
        EXPECT_EQ(text, s->getString(ESetting::ServerVersionCountList));
    }
}

TEST_F(SettingsTest, PlatformAgentAndVersionSuffixes)
{
    CSettings* s = settings();
    const struct
    {
        const char* name;
        bool applies;
        bool readOnly;
    } cases[] = {
        // This build is the Linux one: "linux" and "unix" apply, other platforms do not.
        {"log-level-linux", true, false},
        {"log-level-mac-linux", true, false},
        {"log-level-unix", true, false},
        {"log-level-ro-linux", true, true},
        {"log-level-mac", false, false},
        {"log-level-win", false, false},
        {"log-level-mobile", false, false},
        {"log-level-agent", false, false},
        {"log-level-ge4.1.0.1316", true, false},
        {"log-level-eq9.9.9.1316", true, false},
        {"log-level-lt4.1.0.1316", false, false},
        {"log-level-ge4.0.0.0lt5.0.0.0", true, false},
        {"log-level-ge1.0.0.1-lt1.0.0.1", true, false},
        {"log-level-lt1.0.0.1-ge1.0.0.1", false, false},
        {"log-level-Win", false, false},
        {"log-level-RO", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts log-level back to "debug" and clears the read-only mark that the case before may
        // have left.
        load({});
        const bool result = s->initSetting(
            QString::fromLatin1(c.name), true, QStringLiteral("critical"), true, true, CSettings::eSourceIniFile);
        // The result tells whether the entry was applied, so a name meant for another platform
        // gives false just as an unknown one does.
        EXPECT_EQ(c.applies, result);
        // "critical" differs from the default "debug", so the reading shows by itself whether the
        // entry went in.
        EXPECT_EQ(c.applies ? QStringLiteral("critical") : QStringLiteral("debug"), s->getString(ESetting::LogLevel));
        EXPECT_EQ(c.readOnly, s->isReadOnly(ESetting::LogLevel));
    }

    int flags = 0;
    EXPECT_EQ(int(ESetting::LogLevel), s->parseSettingName(QStringLiteral("log-level-ro-req-unix"), &flags));
    // "-unix" stands for both the Mac and the Linux flag. eConditionsHold is set although the name
    // has no version condition: nothing that could fail counts as holding.
    EXPECT_EQ(
        CSettings::eReadOnly | CSettings::eRequired | CSettings::eMac | CSettings::eLinux | CSettings::eConditionsHold,
        flags);
    // Count is the answer for a name that is no setting, so a caller must compare with it before
    // using the result as an index.
    EXPECT_EQ(int(ESetting::Count), s->parseSettingName(QStringLiteral("log-level-Win"), &flags));

    // With the agent flag set, agent names apply.
    load({});
    // The same name was refused in the table above, where the flag was off.
    s->setAgentFlag(true);
    EXPECT_TRUE(s->initSetting(
        QStringLiteral("log-level-agent"), true, QStringLiteral("fatal"), true, true, CSettings::eSourceIniFile));
    // Switched off before the next check, because the settings object is shared with later tests.
    // The value stays: the flag matters when a name is applied, not when the setting is read.
    s->setAgentFlag(false);
    EXPECT_EQ(QStringLiteral("fatal"), s->getString(ESetting::LogLevel));
}

TEST_F(SettingsTest, StartUpFlags)
{
    CSettings* s = settings();
    // Set once; a flag that is set stays as it is.
    s->enableGuiFlag();
    s->enableGuiFlag();
    EXPECT_TRUE(s->isGuiFlagSetAndTrue());
    s->enableScanQueueFlag();
    // The two queries look for opposite states: one for a flag that is on, this one for a flag
    // that is set but off. After enabling, it has to be false.
    EXPECT_FALSE(s->isScanQueueFlagSetAndFalse());
}

// ---- command line

TEST_F(SettingsTest, CommandLineValues)
{
    CSettings* s = settings();
    // The value is all that follows the first '=', so "a=b" keeps its own sign and blanks at the
    // ends stay. "--log-level=" sets an empty text, while "--log-level" without a sign leaves the
    // default "debug".
    const struct
    {
        const char* argument;
        int id;
        const char* expected;
    } cases[] = {
        {"--log-level=warning", ESetting::LogLevel, "warning"},
        {"--log-level=", ESetting::LogLevel, ""},
        {"--log-level", ESetting::LogLevel, "debug"},
        {"--http-user-agent=a=b", ESetting::HttpUserAgent, "a=b"},
        {"--http-user-agent= padded ", ESetting::HttpUserAgent, " padded "},
        {"--library-path=/lib/q", ESetting::LibraryPath, "/lib/q"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        QmLogCapture log;
        load({QString::fromLatin1(c.argument)});
        EXPECT_EQ(QString::fromLatin1(c.expected), s->getString(c.id));
        EXPECT_FALSE(log.contains({QStringLiteral("Unknown command line argument:")}));
        EXPECT_FALSE(log.contains({QStringLiteral("Ignoring unknown parameter:")}));
    }
    QmLogCapture log;
    load({QStringLiteral("--log-level=")});
    // The empty text is stored as given, but as an enumeration it matches no choice and reads as
    // 0, with a message.
    EXPECT_EQ(0, s->getInt(ESetting::LogLevel));
    EXPECT_TRUE(log.contains({QStringLiteral("log-level"), QStringLiteral("unrecognized value")}));
}

// The mark alone pins the default: the INI file's "critical" and the settings file's "fatal" are
// both kept out, although no value was given on the command line.
TEST_F(SettingsTest, CommandLineReadOnlyMarkWithoutValue)
{
    writeIni("[Settings]\nlog-level = critical\n");
    writeSettingsFile("[Settings]\nlog-level = fatal\n");
    load({QStringLiteral("--log-level-ro")});
    EXPECT_EQ(QStringLiteral("debug"), settings()->getString(ESetting::LogLevel));
    EXPECT_TRUE(settings()->isReadOnly(ESetting::LogLevel));
}

TEST_F(SettingsTest, CommandLineWordsAndRefusals)
{
    // Two messages are kept apart. A word or a single-dash option that nothing knows is an unknown
    // argument, as "-x" or "shutdown2"; an option with two dashes is taken for a setting, so
    // "--nosuch=1" is an unknown parameter.
    const struct
    {
        const char* argument;
        // Both numbers are exact counts, so a message repeated within one load fails the test as a
        // missing one does.
        int unknownArgument;
        int unknownParameter;
    } cases[] = {
        {"SHUTDOWN", 0, 0},
        {"Autostart", 0, 0},
        // Words and options that the program's entry reads are no settings
        // and go unreported; anything else is reported once per load.
        {"showSettings", 0, 0},
        {"showactivities", 0, 0},
        {"showAddressBook", 0, 0},
        {"showInvitations", 0, 0},
        {"--help", 0, 0},
        {"--version", 0, 0},
        {"--headless", 0, 0},
        {"--device=softwarecontext", 0, 0},
        {"-x", 1, 0},
        {"shutdown2", 1, 0},
        {"--nosuch=1", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        // A new capture for each case, so the counts start from zero.
        QmLogCapture log;
        load({QString::fromLatin1(c.argument)});
        EXPECT_EQ(c.unknownArgument, log.count({QStringLiteral("Unknown command line argument:")}));
        EXPECT_EQ(c.unknownParameter, log.count({QStringLiteral("Ignoring unknown parameter:")}));
    }
}

TEST_F(SettingsTest, ProgramPathAndMultiProcessWord)
{
    CSettings* s = settings();
    const QString program = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
    QmLogCapture log;
    // Set directly and not through load, so that the program path is really the first entry. The
    // files are named here as well, which keeps the settings on this test's folder. The path is in
    // capitals to show that its case does not matter.
    settings()->setArguments({program.toUpper(), QStringLiteral("--enable-multi-processes"),
        QStringLiteral("--ini-file=") + iniPath(), QStringLiteral("--settings-file=") + settingsPath(),
        QStringLiteral("--quillmere-home=") + homePath(), QStringLiteral("--enable-multi-processes")});
    EXPECT_FALSE(log.contains({QStringLiteral("Unknown command line argument:")}));
    EXPECT_FALSE(s->arguments().contains(QStringLiteral("--enable-multi-processes")));
    // Six entries went in. The program path and both multi-process words are taken out, and the
    // three file options remain.
    EXPECT_EQ(3, s->arguments().size());

    // The same path later in the list is an unknown word.
    log.clear();
    // load puts arguments of its own in front, so the path is no longer first and loses its
    // special meaning.
    load({program});
    EXPECT_EQ(1, log.count({QStringLiteral("Unknown command line argument:")}));
}

// ---- "@" constants

TEST_F(SettingsTest, ConstantsFollowTheSettings)
{
    load({});
    CSettings* s = settings();
    const QString home = homePath();
    EXPECT_EQ(home, s->getHomePath().toString());
    // data-path is "@quillmere_home" by default, so with nothing else set it is the same folder.
    EXPECT_EQ(home, s->getDataPath().toString());
    EXPECT_EQ(home + QStringLiteral("/quillmere.settings"), s->getPath(ESetting::SettingsFile).toString());
    // Takes two steps: the path starts with @data_path, which itself stands for @quillmere_home,
    // and that gives the home folder.
    EXPECT_EQ(
        home + QStringLiteral("/versionCache/restoredVersions"), s->getPath(ESetting::RestoredVersionsPath).toString());

    // backup-path follows spaces-path.
    const QString documents = m_Dir->filePath(QStringLiteral("userhome/Documents/Spaces"));
    EXPECT_EQ(documents, s->getSpacesPath().toString());
    // The default of spaces-path ends in '/', and "@spaces_path/Backups" brings another; only one
    // may be left.
    EXPECT_EQ(documents + QStringLiteral("/Backups"), s->getPath(ESetting::BackupPath).toString());
    ASSERT_TRUE(s->setSetting(ESetting::SpacesPath, QStringLiteral("/srv/sp")));
    // No load lies between, so the constant is resolved when the setting is read and not when it
    // was loaded. A caller that keeps a resolved path will miss later changes.
    EXPECT_EQ(QStringLiteral("/srv/sp/Backups"), s->getPath(ESetting::BackupPath).toString());

    // library-path holds the program folder twice, without doubled '/'.
    const QString program = QCoreApplication::applicationDirPath();
    // The default text is "@executable_path;@executable_path/plugins": every occurrence is
    // replaced, and the ';' between the folders stays.
    EXPECT_EQ(program + QLatin1Char(';') + program + QStringLiteral("/plugins"), s->getString(ESetting::LibraryPath));

    // The default home and the shared folder of this platform.
    EXPECT_EQ(m_Dir->filePath(QStringLiteral("userhome/.local/share/Quillmere3")),
        CSettings::getDefaultHomePath().toString());
    EXPECT_EQ(QStringLiteral("/etc/xdg/Quillmere3"), CSettings::getUserSharedPath().toString());
}

TEST_F(SettingsTest, ReplaceConstant)
{
    // A '/' at the end of the folder is dropped, so "/d" and "/d/" both give "/d/logs/" and a
    // constant alone gives "/d". The text's own last '/' stays. What has been put in is not
    // searched again; in the last case that would find the constant over and over.
    const struct
    {
        const char* text;
        const char* path;
        const char* expected;
    } cases[] = {
        {"@data_path/logs/", "/d/", "/d/logs/"},
        {"@data_path", "/d/", "/d"},
        {"@data_path/logs/", "/d", "/d/logs/"},
        {"@data_path;@data_path/x", "/d/", "/d;/d/x"},
        {"x", "/d/", "x"},
        // A folder whose name holds the constant is put in once.
        {"@data_path/a", "/q/@data_path/", "/q/@data_path/a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QString::fromLatin1(c.expected),
            CSettings::replaceConstant(
                QString::fromLatin1(c.text), QStringLiteral("@data_path"), QString::fromLatin1(c.path)))
            << c.text;
    }
}

TEST_F(SettingsTest, SimilarConstantsAreKeptApart)
{
    load({});
    CSettings* s = settings();
    // By default both constants give the same folder, and a mix-up would not show. This makes them
    // differ.
    ASSERT_TRUE(s->setSetting(ESetting::SpacesPath, QStringLiteral("/sp")));
    const QString documents = m_Dir->filePath(QStringLiteral("userhome/Documents/Spaces"));
    // Each part is resolved by itself: @spaces_path gives "/sp" and @default_spaces_path the
    // documents folder, although one name ends like the other.
    EXPECT_EQ(QStringLiteral("/sp/x;") + documents + QStringLiteral("/y"),
        s->resolve(QStringLiteral("@spaces_path/x;@default_spaces_path/y")));
    const QString program = QCoreApplication::applicationDirPath();
    // @resource_data_path is the "data" folder next to the program and has nothing to do with
    // data-path, which is the home folder here.
    EXPECT_EQ(program + QStringLiteral("/data/a;") + homePath() + QStringLiteral("/b"),
        s->resolve(QStringLiteral("@resource_data_path/a;@data_path/b")));
    // Text without a constant comes back as it is.
    EXPECT_EQ(QStringLiteral("plain"), s->resolve(QStringLiteral("plain")));
}

TEST_F(SettingsTest, PortableSpacesFolder)
{
    load({});
    CSettings* s = settings();
    // This text alone makes the installation count as portable; nothing on the disk has to match
    // it.
    ASSERT_TRUE(s->setSetting(ESetting::InstallationType, QStringLiteral("PortableApps")));
    ASSERT_TRUE(s->setSetting(ESetting::SpacesReplacement, QStringLiteral("Rooms")));
    EXPECT_TRUE(s->isPortableInstallation());
    // The folder takes its name from spaces-replacement and lies beside the current directory,
    // against which QDir resolves "../Rooms". A test that changed the directory would change the
    // result.
    EXPECT_EQ(CPath(QDir(QStringLiteral("../Rooms")).absolutePath()), s->getDefaultSpacesPath());
}

TEST_F(SettingsTest, SelfReferringValueReadsEmpty)
{
    // To resolve this value its own value is needed first. The reading has to notice that and
    // stop, or it would never end.
    writeSettingsFile("[Settings]\ndata-path = @data_path/x\n");
    QmLogCapture log;
    load({});
    CSettings* s = settings();
    EXPECT_TRUE(s->getDataPath().isEmpty());
    // The log folder must be empty too. Adding its name to an empty data path would give "/logs",
    // a place at the root of the file system.
    EXPECT_TRUE(s->getLogsPath().isEmpty());
    EXPECT_TRUE(log.contains({QStringLiteral("refers to itself"), QStringLiteral("data-path")}));
    EXPECT_TRUE(log.contains({QStringLiteral("[Critical]")}));

    // Two settings that refer to each other read as empty as well.
    ASSERT_TRUE(s->setSetting(ESetting::QuillmereHome, QStringLiteral("@spaces_path/h")));
    // Closes the circle: the home needs the Spaces folder, which needs the home. Neither value is
    // wrong by itself, so both sets succeed and only the readings fail.
    ASSERT_TRUE(s->setSetting(ESetting::SpacesPath, QStringLiteral("@quillmere_home/s")));
    EXPECT_TRUE(s->getHomePath().isEmpty());
    EXPECT_TRUE(s->getSpacesPath().isEmpty());
    // Other readings on the thread are unharmed afterwards.
    EXPECT_EQ(QStringLiteral("ffffff"), s->getString(ESetting::TintColor));
    // Breaking one link is enough. The home's "@spaces_path/h" now gives "/s/h", without a load,
    // so the earlier failure was not remembered.
    ASSERT_TRUE(s->setSetting(ESetting::SpacesPath, QStringLiteral("/s")));
    EXPECT_EQ(QStringLiteral("/s/h"), s->getHomePath().toString());
}

// ---- folders and file names

TEST_F(SettingsTest, DataDirectoryLayout)
{
    load({});
    CSettings* s = settings();
    const QString home = homePath();
    EXPECT_TRUE(QFileInfo(home).isDir());
    // Only the nine bits for owner, group and others are compared. QFileInfo can also report what
    // the current user may do, and those flags would spoil a plain comparison. The folder has to
    // be 0700.
    EXPECT_EQ(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner,
        QFileInfo(home).permissions()
            & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup
                | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));

    EXPECT_EQ(home + QStringLiteral("/logs"), s->getLogsPath().toString());
    // With these arguments the same folder is written with a '/' at its end, ready for a file
    // name.
    EXPECT_EQ(home + QStringLiteral("/logs/"), s->getLogsPath().toString(true, false));
    EXPECT_EQ(home + QStringLiteral("/logsForSend"), s->getLogsForSendPath().toString());
    EXPECT_EQ(home + QStringLiteral("/sqltemp"), s->getSqlTempPath().toString());
    // The number becomes the name of the subfolder, so each id has a folder of its own.
    EXPECT_EQ(home + QStringLiteral("/transferIn/12"), s->getTransferInPath(12).toString());
    EXPECT_EQ(home + QStringLiteral("/transferIn/tmp"), s->getTransferInTempPath().toString());
    EXPECT_EQ(home + QStringLiteral("/transferOut/7"), s->getTransferOutPath(7).toString());
    EXPECT_EQ(home + QStringLiteral("/quillmere.sqlite"), s->getDatabaseFilePath());
    EXPECT_EQ(QStringLiteral("QSQLITE_OPEN_NOMUTEX;QSQLITE_TEMP_DIRECTORY=") + home + QStringLiteral("/sqltemp"),
        s->getSqliteConnectOptions());

    const QString pictures = home + QStringLiteral("/profilePics");
    EXPECT_EQ(pictures, s->getProfilePicturesPath().toString());
    // Asking for the path creates nothing. This has to be checked before the call with true, which
    // makes the folder.
    EXPECT_FALSE(QFileInfo::exists(pictures));
    EXPECT_EQ(pictures, s->getProfilePicturesPath(true).toString());
    EXPECT_TRUE(QFileInfo(pictures).isDir());

    // The layout follows a data path from the settings file.
    ASSERT_TRUE(s->setSetting(ESetting::DataPath, QStringLiteral("/q")));
    // The folders are worked out from the current data path at each call, so they move with it at
    // once, and "/q" need not exist for that.
    EXPECT_EQ(QStringLiteral("/q/logs"), s->getLogsPath().toString());
    EXPECT_EQ(QStringLiteral("/q/transferIn/12"), s->getTransferInPath(12).toString());

    // The size and one position are fixed, so an entry added, removed or inserted ahead of the
    // ninth is noticed.
    EXPECT_EQ(16, CSettings::getDataFolderEntries().size());
    EXPECT_EQ(QStringLiteral("quillmere.sqlite-wal"), CSettings::getDataFolderEntries().at(8));
    EXPECT_EQ(QStringLiteral("registration.quillmere"), CSettings::registrationFileName());
    EXPECT_EQ(QStringLiteral("quillmere2"), CSettings::defaultWebDavStartDir());
    EXPECT_EQ(QCoreApplication::applicationDirPath() + QStringLiteral("/data/xp/folder.ico"),
        s->getXpFolderIcon().toString());

    QString longName;
    // Whatever the name says, on this platform the result is plain "Linux", and a longer text that
    // starts with it goes into the variable passed by pointer.
    EXPECT_EQ(QStringLiteral("Linux"), CSettings::getWindowsVersion(&longName));
    EXPECT_TRUE(longName.startsWith(QStringLiteral("Linux ")));
}

TEST_F(SettingsTest, InstallTypeFile)
{
    load({});
    CSettings* s = settings();
    // Lies in the resource folder and not in the test's own, so nothing removes it when the test
    // folder goes.
    const QString file = s->getResourcePath().toString() + QStringLiteral("/INSTALLTYPE");
    // An existing file would be overwritten and then deleted below, so the test leaves it alone.
    if (QFileInfo::exists(file))
        GTEST_SKIP() << "an INSTALLTYPE file lies next to the test program";
    // A missing file is a normal case and gives an empty type.
    EXPECT_EQ(QString(), s->readInstallType());
    // The line break at the end must not become part of the type.
    ASSERT_TRUE(qmWriteFile(file, "rpm\n"));
    EXPECT_EQ(QStringLiteral("rpm"), s->readInstallType());
    // Left behind, the file would make the next run skip this test and would give its type to
    // other readers.
    QFile::remove(file);
}

TEST_F(SettingsTest, SettingsResetIsAnnouncedOnEachLoad)
{
    int resets = 0;
    int changes = 0;
    // Connected before the load, since the reset is announced while it runs.
    const auto a = QObject::connect(settings(), &CSettings::settingsReset, [&resets] { ++resets; });
    const auto b = QObject::connect(settings(), &CSettings::settingChanged, [&changes](int) { ++changes; });
    writeIni("[Settings]\ntint-color = 123456\n");
    load({});
    // One signal covers the whole load, so a listener has to read all the values it uses again
    // when it arrives.
    EXPECT_EQ(1, resets);
    EXPECT_EQ(0, changes); // values from sources are not announced one by one
    // Setting the value it already has is announced all the same.
    EXPECT_TRUE(settings()->setSetting(ESetting::TintColor, QStringLiteral("123456")));
    EXPECT_EQ(1, changes);
    // Both lambdas refer to counters that end with this test, while the settings object goes on
    // and would call them at the next load.
    QObject::disconnect(a);
    QObject::disconnect(b);
}

// A test hands the settings on as it found them: the files of the process's
// own arguments, or no arguments and no store; never the files of its own
// folder, which goes with it.
TEST_F(SettingsTest, TheNextTestFindsTheSettingsThisOneFound)
{
    // The store may be missing altogether, so the pointer is tested first; without a store the
    // answer is false.
    const auto storeOpen = [] {
        bool open = false;
        settings()->withSettingsStore([&](ISettingsStore* store) { open = store && store->isOpen(); });
        return open;
    };
    // The pass without arguments has to come first: the load in the second one fills them, and
    // nothing in the loop empties them again.
    for (const bool ownArguments : {false, true}) {
        SCOPED_TRACE(ownArguments);
        if (ownArguments)
            load({});
        const QStringList found = settings()->arguments();
        // Makes sure that each pass starts from the state it is meant to test, or the comparison
        // after the probe would say little.
        ASSERT_EQ(found.isEmpty(), !ownArguments) << qPrintable(found.join(' '));
        // The probe is a temporary, so it has been torn down and destroyed before the checks
        // begin. Only the name of its folder is left.
        const QString gone = SettingsFixtureProbe().run();
        EXPECT_EQ(settings()->arguments(), found);
        // The arguments alone are not enough: the store has to be open again after the probe if it
        // was open before, and must stay closed if there was none.
        EXPECT_EQ(storeOpen(), ownArguments);
        for (int id : {ESetting::SettingsFile, ESetting::IniFile, ESetting::QuillmereHome})
            EXPECT_FALSE(settings()->getPath(id).toString().startsWith(gone)) << id;
        if (ownArguments) {
            // What is written now lands in this test's file.
            settings()->withSettingsStore([](ISettingsStore* store) {
                // An open store might still belong to the wrong file. Writing through it and
                // looking for the text in this test's file settles which one it is.
                store->setValue(QStringLiteral("Probe"), QStringLiteral("written"), QStringLiteral("here"));
                store->sync();
            });
            EXPECT_TRUE(qmReadFile(settingsPath()).contains("written=here"));
        }
    }
}
