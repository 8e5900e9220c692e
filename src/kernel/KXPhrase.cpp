/*
 * Turns numeric phrase ids into translated sentences for the user. A constant table pairs each id
 * with its English source text; toString(int) searches it and translates the hit at the moment of
 * the call, and text() builds on that by filling in the argument and adding a final period.
 * Nothing is cached, so a translator installed later takes effect on the next call. An id without
 * a row gives an empty string from both methods. The phrase numbers in the tables of ATransfer.cpp
 * match ids of this table, so a row has to keep its number.
 */
#include "KXPhrase.h"

#include <QCoreApplication>

namespace {

// One row of the table. Rows are found by comparing ids one by one, so they need no order (53
// stands after 64) and the ids may have gaps, such as 112, 132 or 155. An id must not appear
// twice: the search stops at the first match and would never reach the second row.
struct Phrase
{
    // 0 has no row and so works as "no phrase": both toString and text return an empty string for
    // it.
    int id;
    // The English source text, which is also the key of the translation look-up. QT_TRANSLATE_NOOP
    // leaves the literal as it is and only marks it for lupdate, so changing even one character
    // detaches the existing translations of that phrase. Rows with equal text, such as 86 and 157
    // ("Device not found"), share one translation. The pointer refers to a string literal and is
    // never freed.
    const char* text;
};

// Codes -4 and -25020 of the hosting server only travel as numbers: their
// phrases (164, 173) stay neutral.
const Phrase kPhrases[] = {
    {8, QT_TRANSLATE_NOOP("KXPhrase", "Failed to read registration information")},
    {9, QT_TRANSLATE_NOOP("KXPhrase", "Failed to read or decrypt registration information")},
    {55, QT_TRANSLATE_NOOP("KXPhrase", "Please login as user: %1")},
    {56, QT_TRANSLATE_NOOP("KXPhrase", "Already registered as user: %1")},
    {64, QT_TRANSLATE_NOOP("KXPhrase", "Failed to add registration data to database")},
    {53, QT_TRANSLATE_NOOP("KXPhrase", "Password incorrect")},
    {73, QT_TRANSLATE_NOOP("KXPhrase", "Invalid reply from Registration Server")},
    {74, QT_TRANSLATE_NOOP("KXPhrase", "A Registration Server internal error occurred")},
    {77, QT_TRANSLATE_NOOP("KXPhrase", "The specified user is already in use, please select another username")},
    {78, QT_TRANSLATE_NOOP("KXPhrase", "The username, \"%1\", is already in use, please select another username")},
    {79, QT_TRANSLATE_NOOP("KXPhrase", "Unknown user")},
    {80, QT_TRANSLATE_NOOP("KXPhrase", "The Activation code in your Activation Email is incorrect")},
    {83, QT_TRANSLATE_NOOP("KXPhrase", "Device already exists")},
    {84, QT_TRANSLATE_NOOP("KXPhrase",
             "A user is already registered with your chosen email address. Please use a different email address")},
    {85, QT_TRANSLATE_NOOP("KXPhrase", "Your registration has been cancelled")},
    {86, QT_TRANSLATE_NOOP("KXPhrase", "Device not found")},
    {87, QT_TRANSLATE_NOOP("KXPhrase", "The user has no active devices")},
    {88, QT_TRANSLATE_NOOP("KXPhrase", "The specified user is registered on a different Registration Server")},
    {89, QT_TRANSLATE_NOOP("KXPhrase", "The user, \"%1\", is registered on a different Registration Server")},
    {90, QT_TRANSLATE_NOOP("KXPhrase", "Login not permitted with this client. Please download the latest software "
                                       "from your Distributor's website")},
    {91, QT_TRANSLATE_NOOP("KXPhrase", "Your user account has been deactivated on the Registration Server")},
    {92, QT_TRANSLATE_NOOP("KXPhrase", "This device has been deactivated on the Registration Server")},
    {93, QT_TRANSLATE_NOOP("KXPhrase", "Your user account has been reset on the Registration Server")},
    {94, QT_TRANSLATE_NOOP("KXPhrase", "Invalid or corrupted message received by the server")},
    {95, QT_TRANSLATE_NOOP("KXPhrase", "Incorrect client software version")},
    {96, QT_TRANSLATE_NOOP("KXPhrase", "This device has been reset on the Registration Server")},
    {97, QT_TRANSLATE_NOOP("KXPhrase",
             "Your version of Quillmere has expired. Please use an up-to-date version for your installation")},
    {98, QT_TRANSLATE_NOOP("KXPhrase", "Login failed: unknown status")},
    {99, QT_TRANSLATE_NOOP("KXPhrase", "Your password must be changed before you can login")},
    {100, QT_TRANSLATE_NOOP("KXPhrase", "Your account is locked because you have not yet confirmed registration")},
    {101, QT_TRANSLATE_NOOP("KXPhrase", "Your account has been locked because several login attempts failed")},
    {102, QT_TRANSLATE_NOOP("KXPhrase", "Your account has been explicitly locked, please contact your service provider")},
    {103, QT_TRANSLATE_NOOP("KXPhrase", "Registration not yet activated")},
    {104, QT_TRANSLATE_NOOP("KXPhrase", "Failed to contact Registration Server")},
    {105, QT_TRANSLATE_NOOP("KXPhrase", "Failed to import key from the Registration Server")},
    {106, QT_TRANSLATE_NOOP("KXPhrase", "Failed to encrypt message for the Registration Server")},
    {107, QT_TRANSLATE_NOOP("KXPhrase", "Failed to decrypt message from the Registration Server")},
    {108, QT_TRANSLATE_NOOP("KXPhrase", "Reply cannot be encrypted")},
    {109, QT_TRANSLATE_NOOP("KXPhrase", "Failed to connect to the Registration Server")},
    {110, QT_TRANSLATE_NOOP("KXPhrase", "Registration Server unknown")},
    {111, QT_TRANSLATE_NOOP("KXPhrase", "Your device has been removed")},
    {113, QT_TRANSLATE_NOOP("KXPhrase", "Select a user with the email address: \"%1\"")},
    {114, QT_TRANSLATE_NOOP("KXPhrase", "Select a user with the given email address")},
    {115, QT_TRANSLATE_NOOP("KXPhrase", "The email address is used by a number of users, please enter a username")},
    {116, QT_TRANSLATE_NOOP("KXPhrase", "Host Server authorization failed")},
    {117, QT_TRANSLATE_NOOP("KXPhrase", "No banner available")},
    {118, QT_TRANSLATE_NOOP("KXPhrase", "Registration Server does not support this function")},
    {119, QT_TRANSLATE_NOOP("KXPhrase", "Access denied by Registration Server")},
    {120, QT_TRANSLATE_NOOP("KXPhrase", "Space is not active")},
    {121, QT_TRANSLATE_NOOP("KXPhrase", "Internal error")},
    {122, QT_TRANSLATE_NOOP("KXPhrase", "This client is not authorized to contact foreign Registration Servers")},
    {123, QT_TRANSLATE_NOOP("KXPhrase", "No public key found")},
    {124, QT_TRANSLATE_NOOP("KXPhrase", "Unknown Registration Server")},
    {125, QT_TRANSLATE_NOOP("KXPhrase",
              "Unable to verify authentication. Please contact the administrator of your login server")},
    {126, QT_TRANSLATE_NOOP("KXPhrase", "The key repository on your Registration Server is not enabled")},
    {127, QT_TRANSLATE_NOOP("KXPhrase", "An error occurred when accessing the Registration Server key repository")},
    {128, QT_TRANSLATE_NOOP("KXPhrase", "Unknown Provider/Promotion Code: %1")},
    {129, QT_TRANSLATE_NOOP("KXPhrase", "Unable to identify the program origin. Please download the latest software "
                                        "from your Distributor's website")},
    {130, QT_TRANSLATE_NOOP("KXPhrase", "Username contains reserved characters")},
    {131, QT_TRANSLATE_NOOP("KXPhrase", "The user account has been deleted")},
    {133, QT_TRANSLATE_NOOP("KXPhrase", "Insufficient privileges on Host Server")},
    {134, QT_TRANSLATE_NOOP("KXPhrase", "An unknown error has occurred (%1)")},
    {145, QT_TRANSLATE_NOOP("KXPhrase", "Your login has expired, please login again")},
    {146, QT_TRANSLATE_NOOP("KXPhrase", "The password you entered is different to the one you defined for the server")},
    {147, QT_TRANSLATE_NOOP("KXPhrase", "AES key length incorrect")},
    {148, QT_TRANSLATE_NOOP("KXPhrase", "Access denied: 403 Forbidden")},
    {149, QT_TRANSLATE_NOOP("KXPhrase", "Bad HTTP header")},
    {150, QT_TRANSLATE_NOOP("KXPhrase", "File does not match MD5 checksum")},
    {151, QT_TRANSLATE_NOOP("KXPhrase", "Checksum failed on posted message")},
    {152, QT_TRANSLATE_NOOP("KXPhrase", "Space disabled, client side recovery required")},
    {153, QT_TRANSLATE_NOOP("KXPhrase", "Please update your Client software")},
    {154, QT_TRANSLATE_NOOP("KXPhrase", "Service currently not available")},
    {156, QT_TRANSLATE_NOOP("KXPhrase", "Decryption failed due to unknown version")},
    {157, QT_TRANSLATE_NOOP("KXPhrase", "Device not found")},
    {158, QT_TRANSLATE_NOOP("KXPhrase", "Encrypted message too short")},
    {159, QT_TRANSLATE_NOOP("KXPhrase", "File not found")},
    {160, QT_TRANSLATE_NOOP("KXPhrase", "File not found")},
    {161, QT_TRANSLATE_NOOP("KXPhrase",
              "You are not permitted to create a Space on this Host Server, contact your administrator <b>%1</b>, to "
              "enable Space creation")},
    {162, QT_TRANSLATE_NOOP("KXPhrase", "Depot has been disabled")},
    {163, QT_TRANSLATE_NOOP("KXPhrase", "Invalid UTF-8 character sequence")},
    {164, QT_TRANSLATE_NOOP("KXPhrase", "Network error")},
    {165, QT_TRANSLATE_NOOP("KXPhrase", "No active host server found, please contact the provider")},
    {166, QT_TRANSLATE_NOOP("KXPhrase", "No Space specified in URL")},
    {167, QT_TRANSLATE_NOOP("KXPhrase", "Out of memory during encryption/decryption")},
    {168, QT_TRANSLATE_NOOP("KXPhrase", "Out of memory while parsing XML request")},
    {169, QT_TRANSLATE_NOOP("KXPhrase", "Password incorrect")},
    {170, QT_TRANSLATE_NOOP("KXPhrase", "Timeout while waiting for request")},
    {171, QT_TRANSLATE_NOOP("KXPhrase", "Depot not found")},
    {172, QT_TRANSLATE_NOOP("KXPhrase", "Request URL is incorrect")},
    {173, QT_TRANSLATE_NOOP("KXPhrase", "Storage backend access failed")},
    {175, QT_TRANSLATE_NOOP("KXPhrase", "Server current overloaded")},
    {176, QT_TRANSLATE_NOOP("KXPhrase", "Depot size limit exceeded")},
    {177, QT_TRANSLATE_NOOP("KXPhrase", "Space has been disabled")},
    {178, QT_TRANSLATE_NOOP("KXPhrase", "Space does not exist")},
    {179, QT_TRANSLATE_NOOP("KXPhrase", "Too few bytes written")},
    {180, QT_TRANSLATE_NOOP("KXPhrase", "Unknown error")},
    {181, QT_TRANSLATE_NOOP("KXPhrase", "Unknown HTTP method")},
    {182, QT_TRANSLATE_NOOP("KXPhrase", "Unknown user")},
    {183, QT_TRANSLATE_NOOP("KXPhrase", "System time differs from Server time")},
    {184, QT_TRANSLATE_NOOP("KXPhrase", "Space disabled by owner")},
    {185, QT_TRANSLATE_NOOP("KXPhrase", "Space disabled by service provider")},
    {186, QT_TRANSLATE_NOOP("KXPhrase", "Space disabled for maintenance")},
    {187, QT_TRANSLATE_NOOP("KXPhrase", "Space disabled")},
    {188, QT_TRANSLATE_NOOP("KXPhrase", "Space host is missing")},
    {189, QT_TRANSLATE_NOOP("KXPhrase", "Out of physical disk space on Server")},
    {190, QT_TRANSLATE_NOOP("KXPhrase", "Out of disk space on Server")},
    {191, QT_TRANSLATE_NOOP("KXPhrase", "Traffic limit reached")},
    {192, QT_TRANSLATE_NOOP("KXPhrase", "Restore in progress on Server")},
    {193, QT_TRANSLATE_NOOP("KXPhrase", "Restore on Server: recover required")},
    {194, QT_TRANSLATE_NOOP("KXPhrase", "Space deleted on Server")},
    {196, QT_TRANSLATE_NOOP("KXPhrase",
              "Possible reasons for failure: no internet connection, the server is not reachable or you have the "
              "wrong username/password.")},
    {197, QT_TRANSLATE_NOOP("KXPhrase", "Server response is empty. Check the server log file.")},
    {198, QT_TRANSLATE_NOOP("KXPhrase", "Error: failed to decrypt request from the server.")},
    {199, QT_TRANSLATE_NOOP("KXPhrase", "Encryption Error: failed to encrypt request for the server.")},
    {200, QT_TRANSLATE_NOOP("KXPhrase", "Unknown Network Error")},
    {201, QT_TRANSLATE_NOOP("KXPhrase", "Timeout")},
};

} // namespace

// Gives the phrase translated but with its place marker still in it: without a translation, id 55
// yields "Please login as user: %1". It needs no phrase object, only the number; text() is the one
// that fills the marker in.
QString KXPhrase::toString(int id)
{
    // The loop takes its bounds from the array, so a new row needs no change here.
    for (const Phrase& phrase : kPhrases) {
        // The context has to be the same "KXPhrase" that the macros in the table name. With a
        // different one translate() finds no entry and falls back to the English source text,
        // without any error.
        if (phrase.id == id)
            return QCoreApplication::translate("KXPhrase", phrase.text);
    }
    // Reached for an id in one of the gaps, for example 112. The caller gets no error text and no
    // log line, just the empty string that text() tests for.
    return QString();
}

// Works in a fixed order: look-up, argument, period. With id 78, the argument anna and
// trailingPeriod set, the look-up gives 'The username, "%1", is already in use, please select
// another username', the second step turns %1 into anna, and the last one closes the sentence with
// a period. With id 53 the argument is ignored, because "Password incorrect" has no marker.
QString KXPhrase::text() const
{
    QString result = toString(id);
    // Has to come before the period is added: an unknown id would otherwise become a lone "." and
    // no longer look empty to the caller.
    if (result.isEmpty())
        return result;
    // Without a marker in the string, arg() would change nothing and print a warning, and most
    // rows have none. The test looks at the translated text, so a translation that leaves %1 out
    // just drops the argument. One call replaces every %1 in the text, and a %1 inside the
    // argument itself is not expanded again.
    if (result.contains(QLatin1String("%1")))
        result = result.arg(argument);
    // Added after the argument, so the period ends the whole sentence even where the marker stands
    // last: id 56 becomes "Already registered as user: anna." Because the period is not part of
    // the source text, one translation serves both forms.
    if (trailingPeriod)
        result += QLatin1Char('.');
    return result;
}
