// The command line as a person meets it: the verdict on each kind of
// argument, and the usage text held against the settings table.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include "CCommandLine.h"
#include "CSettingData.h"
#include "CSettings.h"

namespace {

// The settings the command line takes without offering them: the program's
// own state and switches of tests and installers. A new setting lands here
// or in the usage text with a line of its own.
const char* const tbl_unoffered[] = {"library-path", "console-pipe", "ignore-version", "default-server",
    "perform-db-recovery", "installation-type", "eula-accepted", "suppress-depot-limit-warning", "screen-lock-pin",
    "show-introduction", "show-tutorial", "last-activity-view-time", "offer-newsletter", "accept-newsletter"};

bool isUnoffered(const QString& name)
{
    for (const char* entry : tbl_unoffered)
        if (name == QLatin1String(entry))
            return true;
    return false;
}

// The usage line of an option: "  --name=..." at the start of a line.
bool listsOption(const QString& usage, const QString& name)
{
    return usage.contains(QStringLiteral("\n  --%1=").arg(name)) || usage.contains(QStringLiteral("\n  --%1 ").arg(name))
        || usage.contains(QStringLiteral("\n  --%1\n").arg(name));
}

} // namespace

TEST(CommandLineTest, UsageOffersEveryUserSettingWithItsLineAndNothingElse)
{
    const QString usage = CCommandLine::usageText(true);
    int offered = 0;
    for (int id = 0; id < ESetting::Count; ++id) {
        const QString name = QLatin1String(g_SettingData[id].name);
        SCOPED_TRACE(name.toStdString());
        if (CCommandLine::isOffered(id)) {
            ++offered;
            const QString description = CCommandLine::description(id);
            EXPECT_GT(description.size(), 10);
            EXPECT_TRUE(listsOption(usage, name));
            // The description's first words stand on the option's line.
            EXPECT_TRUE(usage.contains(description.section(QLatin1Char(' '), 0, 2)));
            EXPECT_EQ(CCommandLine::refusal(id), QString());
            continue;
        }
        EXPECT_FALSE(listsOption(usage, name));
        // Not offered: either refused with a reason, or one of the few the
        // command line takes silently.
        EXPECT_NE(CCommandLine::refusal(id).isEmpty(), !isUnoffered(name));
    }
    EXPECT_GT(offered, 60);

    for (const char* option : {"--help", "--version", "--headless", "--registration-server=<address>"})
        EXPECT_TRUE(usage.contains(QStringLiteral("\n  ") + QLatin1String(option))) << option;
    // Each enumeration with its values, each yes-or-no setting with both.
    EXPECT_TRUE(CCommandLine::description(ESetting::LogLevel)
                    .endsWith(QStringLiteral(": debug, warning, critical, fatal, none (default debug)")));
    EXPECT_TRUE(usage.contains(QStringLiteral("--perform-backup=true|false")));
    // The API's server kinds are the ones that serve.
    EXPECT_TRUE(CCommandLine::description(ESetting::HttpApiType).endsWith(QStringLiteral(": local, tcp, ssl (default tcp)")));
    EXPECT_FALSE(usage.contains(QStringLiteral("udp")));
    for (const char* wrong : {"miliseconds", "Repository..", "applicaton", "starup", "Possible values"})
        EXPECT_FALSE(usage.contains(QLatin1String(wrong))) << wrong;
}

TEST(CommandLineTest, UsageLinesKeepTheirColumns)
{
    for (const bool headless : {true, false}) {
        const QString usage = CCommandLine::usageText(headless);
        const QStringList lines = usage.split(QLatin1Char('\n'));
        const QRegularExpression entry(QStringLiteral("^  (\\S+)( +)(\\S.*)?$"));
        for (const QString& line : lines) {
            SCOPED_TRACE(line.toStdString());
            EXPECT_LE(line.size(), 79);
            const QRegularExpressionMatch match = entry.match(line);
            if (!match.hasMatch())
                continue;
            // A description begins at its column, apart from its option by
            // two spaces at least; a long option stands alone on its line.
            if (match.captured(3).isEmpty())
                continue;
            EXPECT_GE(match.captured(2).size(), 2);
            EXPECT_EQ(match.capturedStart(3), 32);
        }
        // Continued descriptions keep the column too.
        for (const QString& line : lines) {
            if (line.startsWith(QStringLiteral("    "))) {
                EXPECT_TRUE(line.startsWith(QString(32, QLatin1Char(' ')))) << qPrintable(line);
            }
        }
    }
    // Only a program that runs headless says so.
    EXPECT_TRUE(CCommandLine::usageText(true).contains(QStringLiteral("it runs headless")));
    EXPECT_FALSE(CCommandLine::usageText(false).contains(QStringLiteral("it runs headless")));
    EXPECT_TRUE(CCommandLine::usageText(false).contains(QStringLiteral("With a display it opens its window")));
}

TEST(CommandLineTest, VerdictOnEachKindOfArgument)
{
    const struct
    {
        QStringList arguments;
        CCommandLine::EAction action;
        // Words the refusal's line holds.
        QStringList words;
    } cases[] = {
        {{}, CCommandLine::eRun, {}},
        {{"--headless", "--enable-multi-processes", "SHUTDOWN", "autostart", "showSettings"}, CCommandLine::eRun, {}},
        {{"--registration-server=http://127.0.0.1:1"}, CCommandLine::eRun, {}},
        {{"--log-level=warning", "--log-level-ro", "--enable-login=default", "--http-api-type=local"},
            CCommandLine::eRun, {}},
        {{"--log-level-mac=loud"}, CCommandLine::eRun, {}},
        {{"--show-tutorial=false", "--screen-lock-pin=abc", "--autostart-delay=60"}, CCommandLine::eRun, {}},
        // What the window's toolkit reads, as a session manager restores it.
        {{"-session", "10d3a1b2c3", "-style=fusion", "-reverse", "--log-level=warning"}, CCommandLine::eRun, {}},
        {{"-session", "--nosuch"}, CCommandLine::eRun, {}},
        {{"--version"}, CCommandLine::ePrintVersion, {}},
        {{"--nosuch=1", "--help"}, CCommandLine::ePrintHelp, {}},
        {{"-h"}, CCommandLine::ePrintHelp, {}},
        {{"--versio"}, CCommandLine::eRefuse, {"unknown option --versio", "Quillmere --help"}},
        {{"--version", "--nosuch"}, CCommandLine::eRefuse, {"unknown option --nosuch"}},
        {{"-v"}, CCommandLine::eRefuse, {"unknown argument \"-v\"", "--help"}},
        {{"--poll-interval=20"}, CCommandLine::eRefuse,
            {"--poll-interval", "not taken on the command line", "the DISTRIBUTOR file or the Registration Server"}},
        {{"--data-path=/x"}, CCommandLine::eRefuse, {"--data-path", "quillmere.settings file"}},
        {{"--enable-registration=true"}, CCommandLine::eRefuse,
            {"the pre-login settings, the DISTRIBUTOR file or the quillmere.ini file"}},
        {{"--log-level=info"}, CCommandLine::eRefuse,
            {"--log-level=info is not a value of --log-level", "debug, warning, critical, fatal, none"}},
        {{"--log-level="}, CCommandLine::eRefuse, {"--log-level= is not a value"}},
        {{"--perform-backup=yes"}, CCommandLine::eRefuse, {"true, false"}},
        {{"--http-api-type=udp"}, CCommandLine::eRefuse, {"local, tcp, ssl"}},
        {{"--autostart-delay=90"}, CCommandLine::eRefuse, {"a number from 1 to 60"}},
        {{"--block-size=1000"}, CCommandLine::eRefuse, {"a number of at least 256000"}},
        {{"--internet-connections=many"}, CCommandLine::eRefuse, {"a whole number"}},
        {{"--screen-lock-password=secret"}, CCommandLine::eRefuse, {"--screen-lock-password", "every user"}},
        {{"--proxy-credentials=a:b"}, CCommandLine::eRefuse, {"--proxy-credentials"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CCommandLine::CVerdict verdict = CCommandLine::check(c.arguments);
        EXPECT_EQ(verdict.action, c.action) << qPrintable(verdict.message);
        for (const QString& word : c.words)
            EXPECT_TRUE(verdict.message.contains(word)) << qPrintable(verdict.message);
        // A secret's value never comes back in the line.
        EXPECT_FALSE(verdict.message.contains(QStringLiteral("secret")));
        EXPECT_FALSE(verdict.message.contains(QLatin1Char('\n')));
    }
}
