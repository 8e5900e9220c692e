/*
 * Checks the program's arguments before anything starts and writes the help, the version or a
 * refusal. answer() is the way in: it strips the program's name, lets check() reach a verdict and
 * turns that into output and an exit code, or -1 to go on. check() sorts each argument into a
 * program word, a toolkit option or a --name=value setting, and asks refusal() and valueProblem()
 * about the last kind. The usage text is built from the same tables and choice lists, so help and
 * checking agree on the values.
 */
#include "CCommandLine.h"

#include <cstdio>
#include <limits>

#include <QTextStream>

#include "CSettingData.h"
#include "CSettingSources.h"
#include "CSettings.h"
#include "CVersionNumber.h"

namespace {

const char* const kCommandLineProgram = "Quillmere";
// Where the descriptions begin, and how wide a line may grow.
constexpr int kCommandLineColumn = 32;
// With the descriptions starting at column 32, this leaves 47 characters a line for their words.
constexpr int kCommandLineWidth = 79;

// The last value is the number of groups: it sizes the table of titles and bounds the loop in
// usageText(). A new group goes before it, with its title at the same position in the table below.
enum ECommandLineGroup { eGroupFolders, eGroupLogging, eGroupLocalApi, eGroupNetwork, eGroupCaches, eGroupDatabase, eGroupSpaces, eGroupLogin, eGroupWindow, eGroupCountOfCommandLine };

const char* const tbl_commandLineGroups[eGroupCountOfCommandLine] = {"Folders and files", "Logging", "Local API",
    "Network and transfers", "Caches", "Database", "Spaces and members", "Login dialog", "Window"};

// One line of the usage text: the id is the setting's index in g_SettingData, which supplies name,
// type and default. The description is read as Latin-1, so it must hold no other characters.
struct CCommandLineOffered
{
    int id;
    ECommandLineGroup group;
    const char* description;
};

// The settings a user gives on the command line, in the order the usage
// text shows them.
const CCommandLineOffered tbl_commandLineOffered[] = {
    {ESetting::QuillmereHome, eGroupFolders, "Folder of the program's data: database, keys, settings and logs"},
    {ESetting::IniFile, eGroupFolders, "INI file of settings read at start (name = value lines)"},
    {ESetting::SettingsFile, eGroupFolders, "File that keeps the changes made while the program runs"},
    {ESetting::SpacesPath, eGroupFolders, "Folder in which new Spaces are made"},
    {ESetting::PerformBackup, eGroupFolders, "Keep backups of the database"},
    {ESetting::BackupPath, eGroupFolders, "Folder of the backups"},
    {ESetting::RestoredVersionsPath, eGroupFolders, "Folder of restored versions"},
    {ESetting::ImportVersionsPath, eGroupFolders, "Folder of imported versions"},
    {ESetting::FsFilterFile, eGroupFolders, "File of the rules naming files that are not kept in step"},
    {ESetting::CompressionFilterFile, eGroupFolders, "File of the rules naming files stored without compression"},
    {ESetting::DefaultFilePermissions, eGroupFolders, "Mode of the files written into a Space, in octal (e.g. 0644)"},
    {ESetting::DefaultDirPermissions, eGroupFolders, "Mode of the folders made in a Space, in octal (e.g. 0755)"},
    {ESetting::EnableNetworkVolumes, eGroupFolders, "Allow Space folders on network volumes"},
    {ESetting::EnableFolderDecoration, eGroupFolders, "Show the state of Spaces on their folders in the file manager"},
    {ESetting::EnableCreateFavoriteLinkToSpaces, eGroupFolders, "Put the Spaces folder among the file manager's places"},
    {ESetting::ScanEnabled, eGroupFolders, "Scan the Spaces' folders at start"},
    {ESetting::HashCompareFiles, eGroupFolders, "Compare files by the hash of their content, not by size and time"},

    {ESetting::LogLevel, eGroupLogging, "How much the log records"},
    {ESetting::LoggingChannel, eGroupLogging, "Where the log lines go"},
    {ESetting::LoggingPerThread, eGroupLogging, "One log file per thread"},

    {ESetting::HttpApiType, eGroupLocalApi, "Kind of server of the local HTTP API on its port"},
    {ESetting::HttpApiPort, eGroupLocalApi, "TCP port ([address:]port) of the local HTTP API besides its socket"},
    {ESetting::HttpApiCertificate, eGroupLocalApi, "With ssl: the server's certificate (PEM)"},
    {ESetting::HttpApiPrivateKey, eGroupLocalApi, "With ssl: the certificate's private key (PEM)"},

    {ESetting::InternetConnections, eGroupNetwork, "Connections to the servers at the same time"},
    {ESetting::HttpTimeout, eGroupNetwork, "Time-out of an HTTP request in milliseconds, 0 for the built-in one"},
    {ESetting::HttpUserAgent, eGroupNetwork, "User agent sent with HTTP requests"},
    {ESetting::UseBlocks, eGroupNetwork, "Upload large files in blocks"},
    {ESetting::BlockSize, eGroupNetwork, "Size of an upload block in bytes, at least 256000"},
    {ESetting::BlockSizeV3, eGroupNetwork, "Block size of the newer hosting protocol in bytes"},
    {ESetting::EnableKxpv3, eGroupNetwork, "Use the newer hosting protocol where the server offers it"},
    {ESetting::WifiSyncOnly, eGroupNetwork, "Keep in step over Wi-Fi only"},
    {ESetting::CheckForUpdates, eGroupNetwork, "Look for new versions of the program"},

    {ESetting::VersionCacheTimeout, eGroupCaches, "Seconds after which cached versions may be cleaned up"},
    {ESetting::VersionCacheCleanupInterval, eGroupCaches, "Interval of the version cache's clean-up, at least 120"},
    {ESetting::WorkingSetSize, eGroupCaches, "Total size of the file caches in bytes, -1 for no limit"},
    {ESetting::VersionCachePercentage, eGroupCaches, "Share of the version cache in that total, in percent"},

    {ESetting::BackupDbOnStartup, eGroupDatabase, "Back up the database at every start"},
    {ESetting::BackupDbOnUpdate, eGroupDatabase, "Back up the database before it is upgraded"},

    {ESetting::AutoAcceptInvitation, eGroupSpaces, "Join the Spaces one is invited to without asking"},
    {ESetting::AutoInviteUsers, eGroupSpaces, "Users invited to every new Space, separated by ','"},
    {ESetting::CustomUserRights, eGroupSpaces, "More member roles: name:rights (hexadecimal) pairs separated by ','"},
    {ESetting::DefaultInvitationRights, eGroupSpaces, "Rights word given to invited members, 1345 for Read/Write"},
    {ESetting::DefaultServerVersionCount, eGroupSpaces, "Versions a new Space keeps on its server, -1 for all"},
    {ESetting::ServerVersionCountList, eGroupSpaces, "Version counts offered for a Space's server, separated by ','"},
    {ESetting::EnableInviteByUsername, eGroupSpaces, "Allow inviting members by their user name"},
    {ESetting::EnableLoadSnapshot, eGroupSpaces, "Allow loading Spaces from snapshots"},
    {ESetting::EnableCreateSnapshot, eGroupSpaces, "Allow making snapshots of Spaces"},
    {ESetting::EnableKeyRepository, eGroupSpaces, "Use the key repository of the registration server"},
    {ESetting::DefaultPublishExpiryDays, eGroupSpaces, "Days until a published version expires"},
    {ESetting::ActivityViewInterval, eGroupSpaces, "Days the list of activities reaches back"},
    {ESetting::UserProfileRefreshFreq, eGroupSpaces, "Seconds between refreshes of the user profile, 300 at least"},
    {ESetting::AutostartDelay, eGroupSpaces, "Minutes after a start before the Spaces' work begins, 1 to 60"},

    {ESetting::EnableProviderPanel, eGroupLogin, "Offer the provider panel"},
    {ESetting::RequireProviderCode, eGroupLogin, "Require a provider code"},
    {ESetting::FixedProviderCode, eGroupLogin, "The provider code cannot be changed"},
    {ESetting::DefaultProviderCode, eGroupLogin, "Provider code proposed"},
    {ESetting::EnableLogin, eGroupLogin, "Log in in the dialog"},
    {ESetting::EnableWebLogin, eGroupLogin, "Log in through a web page"},
    {ESetting::EnableWebRegistration, eGroupLogin, "Register through a web page"},
    {ESetting::EnableBrowserRegistration, eGroupLogin, "Register in the web browser"},
    {ESetting::EnableLostPassword, eGroupLogin, "Reset a lost password in the dialog"},
    {ESetting::EnableWebLostPassword, eGroupLogin, "Reset a lost password through a web page"},
    {ESetting::EnableBrowserLostPassword, eGroupLogin, "Reset a lost password in the web browser"},
    {ESetting::EnableBrowserChangeEmail, eGroupLogin, "Change the e-mail address in the web browser"},

    {ESetting::Language, eGroupWindow, "Language of the user interface (e.g. de_DE)"},
    {ESetting::TintColor, eGroupWindow, "Tint colour of the window as hexadecimal RGB (e.g. ffffff)"},
    {ESetting::DisplayFullName, eGroupWindow, "Show full names beside e-mail addresses"},
    {ESetting::SpaceReplacement, eGroupWindow, "Word shown in place of \"Space\""},
    {ESetting::SpacesReplacement, eGroupWindow, "Word shown in place of \"Spaces\", also the Spaces folder's name"},
    {ESetting::ScreenLockTimeout, eGroupWindow, "Seconds until the screen lock engages, 0 for never"},
    {ESetting::ScreenLockUsePassword, eGroupWindow, "The screen lock asks for the password, not the PIN"},
};

// Secrets: an argument is seen by every user of the machine.
bool commandLineIsSecret(int id)
{
    return id == ESetting::ScreenLockPassword || id == ESetting::ProxyCredentials;
}

// Values a choice list names that this program does not serve.
bool commandLineIsUnavailableChoice(int id, const QString& value)
{
    // Dropped from the list of choices, so the value is missing from the help and is refused by
    // valueProblem() as well.
    return id == ESetting::HttpApiType && value == QLatin1String("udp");
}

// Null for a setting the help does not list. check() does not ask this: an unlisted setting is
// accepted all the same if its name is known and refusal() has nothing against it.
const CCommandLineOffered* commandLineOfferedSetting(int id)
{
    for (const CCommandLineOffered& entry : tbl_commandLineOffered)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

// The one list behind the help text, the check of a value and the wording of its refusal. The id
// is used as an index without a test, so it has to be from 0 to ESetting::Count - 1.
QStringList commandLineAvailableChoices(int id)
{
    QStringList choices;
    if (g_SettingData[id].type == CSetting::Bool)
        return {QStringLiteral("true"), QStringLiteral("false")};
    for (const QString& choice : CSettings::getChoices(id)) {
        // Trimmed because the value given is compared exactly: a blank left around a choice would
        // make it impossible to match.
        const QString trimmed = choice.trimmed();
        if (!commandLineIsUnavailableChoice(id, trimmed))
            choices << trimmed;
    }
    return choices;
}

QString commandLineOptionName(int id)
{
    return QStringLiteral("--") + QLatin1String(g_SettingData[id].name);
}

// A Bool shows its two values outright, the other types a word in brackets. String leaves the
// switch and gets the general <text> below.
QString commandLinePlaceholder(int id)
{
    switch (g_SettingData[id].type) {
    case CSetting::Path: return QStringLiteral("<path>");
    case CSetting::Int: return QStringLiteral("<number>");
    case CSetting::Enum: return QStringLiteral("<value>");
    case CSetting::Bool: return QStringLiteral("true|false");
    case CSetting::String: break;
    }
    return QStringLiteral("<text>");
}

// The values and the default, for the settings whose default reads plainly.
QString commandLineValuesNote(int id)
{
    const CSetting::Type type = g_SettingData[id].type;
    const QString defaultValue = g_SettingData[id].defaultValue;
    // Appended directly to the description, hence the leading colon or blank. An Enum with the
    // choices a and b and the default a gives ": a, b (default a)", a Bool with the default true
    // only " (default true)". Path and String settings get no note.
    QString note;
    if (type == CSetting::Enum)
        note += QStringLiteral(": ") + commandLineAvailableChoices(id).join(QStringLiteral(", "));
    if ((type == CSetting::Enum || type == CSetting::Bool || type == CSetting::Int) && !defaultValue.isEmpty())
        note += QStringLiteral(" (default ") + defaultValue + QLatin1Char(')');
    return note;
}

// Which sources other than the command line give the setting, as words.
QString commandLineOtherSources(int id)
{
    QStringList names;
    // Each source is one bit of the allowed mask, so source 3 is tested with 1 << 3 = 8. The loop
    // counts through the enumeration, which therefore has to stay without gaps between these two
    // ends.
    for (int source = CSettings::eSourcePreLogin; source <= CSettings::eSourceRegistrationServer; ++source) {
        if (source == CSettings::eSourceProgramArgs || !(settingAllowedSources(id) & (1 << source)))
            continue;
        names << QStringLiteral("the ") + CSettings::sourceText(CSettings::ESource(source));
    }
    // Three names A, B and C become "A, B or C". With one name it is returned alone, and with none
    // value(0) gives an empty string where last() would fail.
    if (names.size() > 1)
        return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") + names.last();
    return names.value(0);
}

// One entry of the usage text: the option, then its description at the
// column (on the next line when the option reaches it), words wrapped at
// the line width.
void commandLineWriteEntry(QTextStream& out, const QString& option, const QString& description)
{
    QString line = QStringLiteral("  ") + option;
    // The 2 keeps at least two blanks before the description. An option of 28 characters makes a
    // line of 30, and 30 + 2 = 32 still fits; one of 29 gives 33 and stands on a line of its own.
    if (line.size() + 2 > kCommandLineColumn) {
        out << line << '\n';
        line.clear();
    }
    // After an option that was too long the line is empty, and this makes it 32 blanks, the same
    // indent as a wrapped line below.
    line = line.leftJustified(kCommandLineColumn, QLatin1Char(' '));
    bool lineHasWord = false;
    for (const QString& word : description.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the blank before the word: a line of 70 characters takes a word of 8 (79) but
        // not one of 9 (80). The test of lineHasWord lets a word wider than the whole column be
        // written as it is, where it would otherwise leave a line of blanks before it.
        if (lineHasWord && line.size() + 1 + word.size() > kCommandLineWidth) {
            out << line << '\n';
            line = QString(kCommandLineColumn, QLatin1Char(' '));
            lineHasWord = false;
        }
        if (lineHasWord)
            line += QLatin1Char(' ');
        line += word;
        lineHasWord = true;
    }
    out << line << '\n';
}

void commandLineWriteLine(FILE* stream, const QString& text)
{
    // Converted to the locale's encoding first, since the length to write is that of the bytes and
    // may differ from the number of characters.
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

struct CCommandLineWord
{
    const char* word;
    const char* description; // null: read by the program, not shown
};

// Words without a value, compared ignoring letter case as the entry does.
const CCommandLineWord tbl_commandLineWords[] = {
    {"shutdown", "End the running program"},
    {"autostart", "Start as the session's autostart does, without showing the window"},
    {"showActivities", nullptr},
    {"showAddressBook", nullptr},
    {"showInvitations", nullptr},
    {"showSettings", nullptr},
};

// Compared exactly, unlike the words above: "--Help" is not one of them and goes on to be looked
// up as a setting. Being listed here only keeps a flag from that look-up; check() acts on the help
// and version flags itself.
const char* const tbl_commandLineFlags[] = {"--help", "-h", "--version", "--headless", "--enable-multi-processes"};

// The options the window's toolkit reads for itself: a session manager
// starts a program again with "-session <id>". Those with a value take it as
// the next argument or after '='.
const char* const tbl_commandLineToolkitOptions[] = {"-platform", "-platformpluginpath", "-platformtheme", "-plugin",
    "-qwindowgeometry", "-qwindowicon", "-qwindowtitle", "-session", "-style", "-stylesheet", "-display", "-geometry",
    "-qmljsdebugger"};
// These take no value, so the argument after them is judged on its own.
const char* const tbl_commandLineToolkitFlags[] = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};

// How many arguments a toolkit option at the start of the rest takes: 0
// when it is none.
int commandLineToolkitArguments(const QStringList& rest)
{
    // The list must not be empty; check() passes the arguments from the current one on, so there
    // is at least one.
    const QString& argument = rest.first();
    for (const char* flag : tbl_commandLineToolkitFlags)
        if (argument == QLatin1String(flag))
            return 1;
    // "-style=x" is one argument and "-style x" two. A "-style" at the very end counts as one, so
    // that the caller does not step past the list.
    for (const char* option : tbl_commandLineToolkitOptions) {
        if (argument.startsWith(QLatin1String(option) + QLatin1Char('=')))
            return 1;
        if (argument == QLatin1String(option))
            return rest.size() > 1 ? 2 : 1;
    }
    return 0;
}

CCommandLine::CVerdict commandLineRefuse(const QString& message)
{
    return {CCommandLine::eRefuse, message};
}

} // namespace

bool CCommandLine::isProgramWord(const QString& argument)
{
    for (const CCommandLineWord& entry : tbl_commandLineWords)
        if (argument.compare(QLatin1String(entry.word), Qt::CaseInsensitive) == 0)
            return true;
    for (const char* flag : tbl_commandLineFlags)
        if (argument == QLatin1String(flag))
            return true;
    // The registration server's option is known only together with its '=', and the address behind
    // it is not looked at here. The device argument has to match as a whole, in any letter case.
    return argument.startsWith(QLatin1String(kRegistrationServerOption) + QLatin1Char('='))
        || argument.compare(QLatin1String("--device=softwarecontext"), Qt::CaseInsensitive) == 0;
}

bool CCommandLine::isOffered(int id)
{
    return commandLineOfferedSetting(id) != nullptr;
}

// Empty for a setting the help does not list, even if the command line would take it.
QString CCommandLine::description(int id)
{
    const CCommandLineOffered* entry = commandLineOfferedSetting(id);
    return entry ? QString::fromLatin1(entry->description) + commandLineValuesNote(id) : QString();
}

// An empty result means the setting may be given as an argument. Only the setting is judged here;
// its value is left to valueProblem().
QString CCommandLine::refusal(int id)
{
    // Secrets come first, so that they get their own reason whatever sources the setting allows.
    const QString option = commandLineOptionName(id);
    if (commandLineIsSecret(id))
        return QStringLiteral("%1 is not taken on the command line, where every user of the machine can read it; "
                              "set it in the program's settings")
            .arg(option);
    if (!(settingAllowedSources(id) & (1 << int(CSettings::eSourceProgramArgs))))
        return QStringLiteral("%1 is not taken on the command line; it comes from %2")
            .arg(option, commandLineOtherSources(id));
    return QString();
}

// An empty result means the value is acceptable. Path and String settings have no rule here and
// pass with any text, an empty one included.
QString CCommandLine::valueProblem(int id, const QString& value)
{
    const CSetting::Type type = g_SettingData[id].type;
    if (type == CSetting::Enum || type == CSetting::Bool) {
        const QStringList choices = commandLineAvailableChoices(id);
        // The comparison minds letter case: a Bool takes "true" but not "True".
        if (choices.contains(value))
            return QString();
        // All three texts go into one arg() call, which fills the places in a single pass. With
        // chained calls a "%3" typed in the value would be taken for a place to fill.
        return QStringLiteral("%1=%2 is not a value of %1; its values are %3")
            .arg(commandLineOptionName(id), value, choices.join(QStringLiteral(", ")));
    }
    if (type == CSetting::Int) {
        bool ok = false;
        // Sets ok to false for an empty text, for "12x" and for a number too large for 64 bits;
        // all three are then answered with "a whole number".
        const qint64 number = value.toLongLong(&ok);
        const CSettingLimits limits = settingLimits(id);
        if (ok && number >= limits.minimum && number <= limits.maximum)
            return QString();
        // The wording follows the failure. With the limits 1 and 60, the value 61 is told "a
        // number from 1 to 60"; where the upper limit is the largest 64-bit number, that means no
        // limit and only the lower one is named.
        QString range = QStringLiteral("a whole number");
        if (ok && limits.maximum != std::numeric_limits<qint64>::max())
            range = QStringLiteral("a number from %1 to %2").arg(limits.minimum).arg(limits.maximum);
        else if (ok)
            range = QStringLiteral("a number of at least %1").arg(limits.minimum);
        return QStringLiteral("%1=%2 is not a value of %1; it takes %3").arg(commandLineOptionName(id), value, range);
    }
    return QString();
}

// Expects the arguments without the program's name. Apart from a request for help, which wins
// wherever it stands, they are read from left to right and the first wrong one decides the
// message.
CCommandLine::CVerdict CCommandLine::check(const QStringList& arguments)
{
    // Starts with a semicolon because it is appended to a message. Only unknown names get it: the
    // other refusals already say what is wrong with the option or its value.
    const QString seeHelp = QStringLiteral("; run %1 --help for the options").arg(QLatin1String(kCommandLineProgram));
    // Asking for help needs no other argument to be right.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h")))
        return {ePrintHelp, QString()};
    CVerdict verdict;
    for (int index = 0; index < arguments.size(); ++index) {
        const QString& argument = arguments.at(index);
        // Only noted, and the loop goes on: "--version --nosuch" is refused, whereas "--help
        // --nosuch" prints the help.
        if (argument == QLatin1String("--version"))
            verdict.action = ePrintVersion;
        if (isProgramWord(argument))
            continue;
        if (const int taken = commandLineToolkitArguments(arguments.mid(index))) {
            // One less than taken, as the loop itself adds one. For "-session abc" at index 3,
            // taken is 2: index becomes 4 here and 5 in the next round, so "abc" is never judged
            // as an argument.
            index += taken - 1;
            continue;
        }
        // Comes after the toolkit's options, which start with a single dash and would be refused
        // here.
        if (!argument.startsWith(QLatin1String("--")))
            return commandLineRefuse(QStringLiteral("unknown argument \"%1\"").arg(argument) + seeHelp);
        const int equals = argument.indexOf(QLatin1Char('='));
        // For "--abc=5" the '=' is at 5, so 5 - 2 = 3 characters from position 2 give "abc".
        // Without an '=' the length -1 takes all the rest.
        const QString name = argument.mid(2, equals < 0 ? -1 : equals - 2);
        int flags = 0;
        const int id = CSettings::parseSettingName(name, &flags);
        // Has to come before refusal() and valueProblem(), which use the id as an index into the
        // settings table.
        if (id < 0 || id >= ESetting::Count)
            return commandLineRefuse(QStringLiteral("unknown option --%1").arg(name) + seeHelp);
        // Asked before it is known whether the value applies here, so a secret is refused even
        // when it is meant for another platform.
        const QString reason = refusal(id);
        if (!reason.isEmpty())
            return commandLineRefuse(reason);
        // Only a value that applies here is checked: another platform's or
        // version's value is the INI file's business.
        const bool applies = (flags & CSettings::eConditionsHold)
            && (!(flags & CSettings::ePlatformMask) || (flags & CSettings::eOwnPlatform));
        if (equals >= 0 && applies) {
            // Everything after the first '=' is the value, so "--abc=x=y" gives "x=y".
            const QString problem = valueProblem(id, argument.mid(equals + 1));
            if (!problem.isEmpty())
                return commandLineRefuse(problem);
        }
    }
    return verdict;
}

// Returns -1 when the program is to go on, otherwise the exit code main() ends with. What was
// asked for goes to stdout with code 0, a refusal to stderr with kRefusedExitCode, so a script can
// tell them apart.
int CCommandLine::answer(const QStringList& argumentsWithProgram, bool headless)
{
    // The first entry is the program's own name, which check() would refuse as an unknown
    // argument.
    const CVerdict verdict = check(argumentsWithProgram.mid(1));
    switch (verdict.action) {
    case eRun: return -1;
    case ePrintHelp: commandLineWriteLine(stdout, usageText(headless)); return 0;
    case ePrintVersion:
        commandLineWriteLine(stdout, QStringLiteral("%1 %2\n").arg(QLatin1String(kCommandLineProgram), CVersionNumber().toString(true)));
        return 0;
    case eRefuse:
        commandLineWriteLine(stderr, QStringLiteral("%1: %2\n").arg(QLatin1String(kCommandLineProgram), verdict.message));
        return kRefusedExitCode;
    }
    return -1;
}

// The headless flag changes only the paragraph on how the program runs; the options listed are the
// same in both cases.
QString CCommandLine::usageText(bool headless)
{
    QString text;
    QTextStream out(&text);
    out << "Usage: " << kCommandLineProgram << " [OPTION ...] [shutdown | autostart]\n\n"
        << "Keeps Spaces, folders shared end-to-end encrypted, in step with their server.\n";
    if (headless)
        out << "Without a display (or with --headless) it runs headless: the local API\n"
               "serves on its socket (docs/api.md) and, with --http-api-port, on TCP.\n";
    else
        out << "With a display it opens its window; --headless runs it without one,\n"
               "driven through its local API (docs/api.md).\n";
    out << "Each --name=value option may also stand in the INI file (--ini-file) as\n"
           "name = value.\n";

    out << "\nProgram:\n";
    commandLineWriteEntry(out, QStringLiteral("--help"), QStringLiteral("Show this text and exit"));
    commandLineWriteEntry(out, QStringLiteral("--version"), QStringLiteral("Print the version and exit"));
    commandLineWriteEntry(out, QStringLiteral("--headless"),
        QStringLiteral("Run without the window, driven through the local API, even with a display"));
    // Written by hand because this option is a program word and has no entry in the table of
    // settings.
    commandLineWriteEntry(out, QLatin1String(kRegistrationServerOption) + QStringLiteral("=<address>"),
        QStringLiteral("Registration server to log in with (http:// or https://)"));
    for (const CCommandLineWord& entry : tbl_commandLineWords)
        if (entry.description)
            commandLineWriteEntry(out, QLatin1String(entry.word), QLatin1String(entry.description));

    // The groups come in the order of the enumeration, and within a group the entries keep their
    // order in the table. The whole table is searched for each group, so an entry appears under
    // its title wherever it stands.
    for (int group = 0; group < eGroupCountOfCommandLine; ++group) {
        out << '\n' << tbl_commandLineGroups[group] << ":\n";
        for (const CCommandLineOffered& entry : tbl_commandLineOffered)
            if (entry.group == group)
                commandLineWriteEntry(out, commandLineOptionName(entry.id) + QLatin1Char('=') + commandLinePlaceholder(entry.id), description(entry.id));
    }
    out.flush();
    return text;
}
