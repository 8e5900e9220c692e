/*
 * Turns phrase numbers into translated text for the user. A phrase is kept as a number, an
 * optional argument, a count and a punctuation wish, so the wording is looked up only when one of
 * the toString methods runs and follows the translators installed at that moment. CPhrase and its
 * flat form KXPhrase share one rendering path: find the row in the constant table, translate its
 * text, put in the argument, then settle the closing period. The static toString stops after the
 * translation. Nothing here changes shared state, but a KXPhrase borrows its argument's bytes from
 * a buffer that the caller has to keep.
 */
#include "CPhrase.h"

#include <QByteArray>

#include <QCoreApplication>

namespace {

// Each value is a separate bit, so a row can join several with "|". Row 161, for example, has 0x1
// | 0x2 | 0x8 = 0xB: transfer context, Space-folder wording and rich text, but no plural. A new
// flag needs the next free bit, 0x10.
enum EPhraseFlag {
    // Has to agree with the context named in the row's QT_TRANSLATE_NOOP macro. The macro only
    // marks the text for the translation tools and yields the bare text, so this bit is the one
    // thing that tells the lookup at run time which context to use.
    eTransferContext = 0x1, // translated in the transfer layer's context
    // Becomes the disambiguation string of the lookup. It can be combined with either context: row
    // 120 has it in the kernel context, row 152 in the transfer context.
    eSpaceFolder = 0x2, // the Space-folder wording of the text
    // Rows 2 and 3 carry it. For a row without it the phrase's number is ignored, so a count that
    // was set anyway does no harm.
    ePlural = 0x4, // the phrase's number chooses the plural form
    // Belongs on a row whose text has tags and a %1, such as row 17 with "<b>%1</b>". Without it a
    // "<" in the argument would be read as the start of a tag; on a plain-text row it would do the
    // reverse and show the reader "&lt;" in place of "<".
    eMarkup = 0x8 // the text is rich text: its argument is escaped
};

// One row of the table. It holds only integers and a pointer to a string literal, so rows are
// never freed and a pointer to a row stays valid as long as the program runs.
struct Phrase
{
    // The key that callers pass and that KXPhrase carries, not the position in the table.
    // Renumbering a row would make numbers already in use show another text or none, and two rows
    // with one id would leave the second out of reach.
    int id;
    // EPhraseFlag bits joined with "|"; 0 means kernel context, no disambiguation, no plural and a
    // plain-text argument.
    int flags;
    // The English source text, which is also the key of the translation lookup: after a change of
    // wording, existing translations no longer match and the English shows. Rows 159 and 160 have
    // the same text and context, so they share one translation while staying two numbers.
    const char* text;
};

// The kernel phrases by number; numbers without a row render as an empty
// text. The hosting-server codes -4 and -25020 only travel as numbers: their
// phrases (164, 173) stay neutral.
const Phrase kPhrases[] = {
    {1, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Connecting to Registration Server...")},
    {2, ePlural, QT_TRANSLATE_N_NOOP("CKernelPhrase", "Not authorized to contact Registration Server(s): %1.")},
    {3, ePlural, QT_TRANSLATE_N_NOOP("CKernelPhrase", "Access denied by Registration Server(s): %1.")},
    {4, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "File cannot be decrypted or decompressed")},
    {5, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Download Canceled")},
    {6, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Resource not found on server")},
    {7, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Unable to verify event transfer")},
    {8, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Failed to read registration information.")},
    {9, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Failed to read or decrypt registration information.")},
    {10, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Your device has been removed on the server.")},
    {11, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Your user has been removed on the server.")},
    {12, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Your authorization has expired. Please login again.")},
    {13, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Your password is incorrect or has changed on the server. Please enter the correct password.")},
    {14, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "External login not available for this application.")},
    {15, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Requesting Activation email...")},
    {16, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Another activation email has been sent to your registered email address.")},
    {17, eMarkup, QT_TRANSLATE_NOOP("CKernelPhrase", "Another activation email has been sent to <b>%1</b>.")},
    {18, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Saving profile information...")},
    {19, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "An Activation email has been sent to your registered email address. Please click on the Activation Link in the email, and then press the button below.")},
    {20, eMarkup, QT_TRANSLATE_NOOP("CKernelPhrase", "An Activation email has been sent to <b>%1</b>. Please click on the Activation Link in the email, and then press the button below.")},
    {21, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "A username is required.")},
    {22, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "An email address is required.")},
    {23, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Email address is invalid.")},
    {24, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Checking activation status...")},
    {25, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Your installation has not been activated.")},
    {26, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Your installation has been successfully activated.")},
    {27, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Please enter your user profile.")},
    {28, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Connection to Registration Server failed. Please check your internet connection and proxy settings.")},
    {29, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Select user...")},
    {30, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Enter username...")},
    {31, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Quillmere end-user license agreement")},
    {32, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Welcome to Quillmere")},
    {33, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Quillmere Login")},
    {34, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Quillmere Registration")},
    {35, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Account Activation")},
    {36, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Login and Set Password")},
    {37, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "User Profile")},
    {38, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "<< Login")},
    {39, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "<< Registration")},
    {40, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Please enter a username.")},
    {41, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Please select a username.")},
    {42, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Username must be at least %1 characters long.")},
    {43, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Sending request for temporary password...")},
    {44, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "A temporary password has been sent to your registered email address. Enter the temporary password in the field above, and then specify a new password.")},
    {45, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "A number of users are registered with the given email. Please select the correct user.")},
    {46, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "User \"%1\" is unknown.")},
    {47, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Checking authentication credentials...")},
    {48, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Authentication successful.")},
    {49, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Please enter a Provider Code.")},
    {50, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Login in progress...")},
    {51, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Login successful.")},
    {52, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "The temporary password you entered is incorrect.")},
    {53, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Password incorrect.")},
    {54, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Registration in progress...")},
    {55, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Please login as user: %1.")},
    {56, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Already registered as user: %1.")},
    {57, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Internal error: incorrect state for pre-login")},
    {58, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Failed to obtain the URL of the Registration Server: \"%1\".")},
    {59, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Not authorized to access Registration Server: \"%1\".")},
    {60, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Registration is not permitted.")},
    {61, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "The user \"%1\" already exists locally, please login.")},
    {62, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Failed to obtain the URL of the Registration Server belonging to user \"%1\".")},
    {63, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Unable to save registration information to disk.")},
    {64, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Failed to add registration data to database.")},
    {66, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Usernames may only contain: A-Z, a-z, 0-9, '_', '.' or '-'.")},
    {67, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Spaces are not allowed in usernames.")},
    {68, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Only US-ASCII characters are allowed in usernames.")},
    {69, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Control characters are not allowed in usernames (0x%1).")},
    {70, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "The username contains an unprintable character (0x%1).")},
    {71, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "The '$' and ';' characters are not allowed in usernames.")},
    {72, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Unable to remove current registration.")},
    {73, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Invalid reply from Registration Server.")},
    {74, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "A Registration Server internal error occurred.")},
    {75, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Password check failed, user not logged-in.")},
    {76, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "This device is not registered.")},
    {77, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "The specified user is already in use, please select another username.")},
    {78, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "The username, \"%1\", is already in use, please select another username.")},
    {79, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Unknown user.")},
    {80, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "The Activation code in your Activation Email is incorrect.")},
    {83, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Device already exists.")},
    {84, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "A user is already registered with your chosen email address. Please use a different email address.")},
    {85, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Your registration has been cancelled.")},
    {86, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Device not found.")},
    {87, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "The user has no active devices.")},
    {88, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "The specified user is registered on a different Registration Server.")},
    {89, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "The user, \"%1\", is registered on a different Registration Server.")},
    {90, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Login not permitted with this client. Please download the latest software from your Distributor's website.")},
    {91, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Your user account has been deactivated on the Registration Server.")},
    {92, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "This device has been deactivated on the Registration Server.")},
    {93, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Your user account has been reset on the Registration Server.")},
    {94, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Invalid or corrupted message received by the server.")},
    {95, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Incorrect client software version.")},
    {96, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "This device has been reset on the Registration Server.")},
    {97, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Your version of Quillmere has expired. Please use an up-to-date version for your installation.")},
    {98, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Login failed: unknown status.")},
    {99, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Your password must be changed before you can login.")},
    {100, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Your account is locked because you have not yet confirmed registration.")},
    {101, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Your account has been locked because several login attempts failed.")},
    {102, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Your account has been explicitly locked, please contact your service provider.")},
    {103, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Registration not yet activated.")},
    {104, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Failed to contact Registration Server.")},
    {105, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Failed to import key from the Registration Server.")},
    {106, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Failed to encrypt message for the Registration Server.")},
    {107, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Failed to decrypt message from the Registration Server.")},
    {108, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Reply cannot be encrypted.")},
    {109, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Failed to connect to the Registration Server.")},
    {110, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Registration Server unknown.")},
    {111, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Your device has been removed.")},
    {112, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Product not found.")},
    {113, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Select a user with the email address: \"%1\".")},
    {114, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Select a user with the given email address.")},
    {115, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "The email address is used by a number of users, please enter a username.")},
    {116, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Host Server authorization failed.")},
    {117, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "No banner available.")},
    {118, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Registration Server does not support this function.")},
    {119, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Access denied by Registration Server.")},
    {120, eSpaceFolder, QT_TRANSLATE_NOOP("CKernelPhrase", "Space is not active.")},
    {121, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Internal error.")},
    {122, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "This client is not authorized to contact foreign Registration Servers.")},
    {123, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "No public key found.")},
    {124, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Unknown Registration Server.")},
    {125, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Unable to verify authentication. Please contact the administrator of your login server.")},
    {126, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "The key repository on your Registration Server is not enabled.")},
    {127, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "An error occurred when accessing the Registration Server key repository.")},
    {128, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Unknown Provider/Promotion Code: %1")},
    {129, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Unable to identify the program origin. Please download the latest software from your Distributor's website.")},
    {130, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Username contains reserved characters.")},
    {131, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "The user account has been deleted.")},
    {133, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Insufficient privileges on Host Server")},
    {134, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "An unknown error has occurred (%1).")},
    {135, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Registration Server not specified.")},
    {136, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Unknown Registration Server: %1.")},
    {137, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Please enter a password.")},
    {138, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Password must be at least %1 characters long.")},
    {139, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Please verify the password.")},
    {140, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "The verification password does not match the new password.")},
    {141, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Please enter the temporary password you received via email.")},
    {142, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Temporary password is incorrect.")},
    {143, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "<< Back")},
    {144, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Operation Timed Out")},
    {145, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Your login has expired, please login again")},
    {146, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "The password you entered is different to the one you defined for the server")},
    {147, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "AES key length incorrect")},
    {148, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "Access denied: 403 Forbidden")},
    {149, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "Bad HTTP header")},
    {150, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "File does not match MD5 checksum")},
    {151, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "Checksum failed on posted message")},
    {152, eTransferContext | eSpaceFolder, QT_TRANSLATE_NOOP("ATransfer", "Space disabled, client side recovery required")},
    {153, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "Please update your Client software")},
    {154, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "Service currently not available")},
    {156, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "Decryption failed due to unknown version")},
    {157, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "Device not found")},
    {158, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "Encrypted message too short")},
    {159, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "File not found")},
    {160, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "File not found")},
    {161, eTransferContext | eSpaceFolder | eMarkup, QT_TRANSLATE_NOOP("ATransfer", "You are not permitted to create a Space on this Host Server, contact your administrator <b>%1</b>, to enable Space creation")},
    {162, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "Depot has been disabled")},
    {163, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "Invalid UTF-8 character sequence")},
    {164, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "Network error")},
    {165, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "No active host server found, please contact the provider")},
    {166, eTransferContext | eSpaceFolder, QT_TRANSLATE_NOOP("ATransfer", "No Space specified in URL")},
    {167, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "Out of memory during encryption/decryption")},
    {168, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "Out of memory while parsing XML request")},
    {169, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "Password incorrect")},
    {170, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "Timeout while waiting for request")},
    {171, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "Depot not found")},
    {172, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "Request URL is incorrect")},
    {173, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "Storage backend access failed")},
    {175, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "Server current overloaded")},
    {176, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "Depot size limit exceeded")},
    {177, eTransferContext | eSpaceFolder, QT_TRANSLATE_NOOP("ATransfer", "Space has been disabled")},
    {178, eTransferContext | eSpaceFolder, QT_TRANSLATE_NOOP("ATransfer", "Space does not exist")},
    {179, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "Too few bytes written")},
    {180, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "Unknown error")},
    {181, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "Unknown HTTP method")},
    {182, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "Unknown user")},
    {183, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "System time differs from Server time")},
    {184, eTransferContext | eSpaceFolder, QT_TRANSLATE_NOOP("ATransfer", "Space disabled by owner")},
    {185, eTransferContext | eSpaceFolder, QT_TRANSLATE_NOOP("ATransfer", "Space disabled by service provider")},
    {186, eTransferContext | eSpaceFolder, QT_TRANSLATE_NOOP("ATransfer", "Space disabled for maintenance")},
    {187, eTransferContext | eSpaceFolder, QT_TRANSLATE_NOOP("ATransfer", "Space disabled")},
    {188, eTransferContext | eSpaceFolder, QT_TRANSLATE_NOOP("ATransfer", "Space host is missing")},
    {189, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "Out of physical disk space on Server")},
    {190, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "Out of disk space on Server")},
    {191, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "Traffic limit reached")},
    {192, eTransferContext, QT_TRANSLATE_NOOP("ATransfer", "Restore in progress on Server")},
    {193, eTransferContext | eSpaceFolder, QT_TRANSLATE_NOOP("ATransfer", "Restore on Server: recover required")},
    {194, eTransferContext | eSpaceFolder, QT_TRANSLATE_NOOP("ATransfer", "Space deleted on Server")},
    {196, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Possible reasons for failure: no internet connection, the server is not reachable or you have the wrong username/password.")},
    {197, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Server response is empty. Check the server log file.")},
    {198, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Error: failed to decrypt request from the server.")},
    {199, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Encryption Error: failed to encrypt request for the server.")},
    {200, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Unknown Network Error")},
    {201, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "Timeout")},
    {202, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "No registration server answers at %1. Check the address and that the server runs.")},
    {203, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "The server at %1 answers, but it is no registration server. Check the address.")},
    {204, 0, QT_TRANSLATE_NOOP("CKernelPhrase", "\"%1\" is no address of a registration server: give one that starts with http:// or https://.")},

};

// Returns the row for a number, or null if the table has none. Both users of the result turn null
// into a null QString, so an unknown number gives no text rather than an error.
const Phrase* findPhrase(int id)
{
    // The search compares ids instead of indexing because the numbers have gaps. There is no 65,
    // for instance, so the row with id 66 sits at index 64, and id - 1 would pick the wrong row
    // from there on. A scan also means that rows need no particular order.
    for (const Phrase& phrase : kPhrases) {
        // The first match wins, so an id must be unique in the table.
        if (phrase.id == id)
            return &phrase;
    }
    // Reached for the gaps in the numbering, such as 65 or 132, and for numbers outside the table,
    // negative ones included.
    return nullptr;
}

// Looks up the translation of a row with the context, disambiguation and count that its flags ask
// for. A %1 in the text stays in place here; filling it is left to renderPhrase. If no installed
// translator knows the text, Qt hands back the English source, so a missing translation still
// gives a readable phrase.
QString translatePhrase(const Phrase& phrase, int number)
{
    // These two names must be spelled exactly as in the macros of the table, since the
    // translations are filed under them. A mismatch raises no error; the phrase would just stay
    // English.
    const char* context = (phrase.flags & eTransferContext) ? "ATransfer" : "CKernelPhrase";
    // A null disambiguation means that the text is looked up without one.
    const char* disambiguation = (phrase.flags & eSpaceFolder) ? "SPACEFOLDER" : nullptr;
    // Qt takes -1 as "no count" and then makes no choice of plural form. With number 3 and row 2,
    // the 3 selects the form for three servers; with number 3 and row 5, which lacks ePlural, -1
    // is passed and the 3 is dropped. The count itself is not printed, because the texts hold %1
    // and not Qt's %n.
    return QCoreApplication::translate(context, phrase.text, disambiguation, (phrase.flags & ePlural) ? number : -1);
}

// The common path behind both member toString methods, so a phrase reads the same whether it is
// rendered directly or after travelling as a KXPhrase. The order matters: translate first, since
// the lookup needs the text with its %1 still in it, then insert the argument, and look at the
// period last, when the real end of the sentence is known.
QString renderPhrase(int id, const QString& argument, int number, bool withoutPeriod)
{
    // eNone, the number of a phrase that says nothing, is answered without searching the table.
    const Phrase* phrase = id != CPhrase::eNone ? findPhrase(id) : nullptr;
    // Leaving here keeps an empty phrase empty. If it went on, the period step below would turn it
    // into a lone ".".
    if (!phrase)
        return QString();
    // Row 42 shows the path: the translation still reads "Username must be at least %1 characters
    // long.", and the argument "6" then makes it "Username must be at least 6 characters long."
    QString result = translatePhrase(*phrase, number);
    // The translated text is tested, not the English one, because that is what gets filled. The
    // test also spares phrases without a marker a call to arg(), which would log a warning about
    // the missing marker. An empty argument simply removes the %1.
    if (result.contains(QLatin1String("%1"))) {
        // Where the text is rich text the argument (a name a server or a user
        // chose) must stay plain text.
        result = result.arg((phrase->flags & eMarkup) ? argument.toHtmlEscaped() : argument);
    }
    // By default the result is a full sentence: "Download Canceled" becomes "Download Canceled.",
    // while "Unknown user." is left alone. With withoutPeriod the opposite holds: "Unknown user."
    // becomes "Unknown user" and "Download Canceled" stays as it is.
    if (!withoutPeriod) {
        // The argument is already in place, so it counts when it ends the text. Row 128 ends in
        // %1: with the argument "X1." the result already has its period and gets no second one. A
        // text that ends in "..." passes this test too and is not extended.
        if (!result.endsWith(QLatin1Char('.')))
            result += QLatin1Char('.');
    } else if (result.endsWith(QLatin1Char('.')) && !result.endsWith(QLatin1String("..."))) {
        // An ellipsis ("Select user...") is no period: cut, it would read "..".
        result.chop(1);
    }
    return result;
}

} // namespace

// Gives the bare translation for a number, without a CPhrase object. A %1 remains in the text for
// the caller to fill, and no period is added or cut, so "<< Login" (38) comes back without the
// period that the member toString would append by default.
QString CPhrase::toString(int id)
{
    // The same lookup as in renderPhrase, with the same outcome for eNone and for numbers that
    // have no row.
    const Phrase* phrase = id != eNone ? findPhrase(id) : nullptr;
    // There is no count to pass on, so -1 is given and even the plural rows 2 and 3 are translated
    // without a choice of form.
    return phrase ? translatePhrase(*phrase, -1) : QString();
}

// Renders anew on each call and stores nothing, so the same phrase can give a different text once
// other translators are installed.
QString CPhrase::toString() const
{
    return renderPhrase(id, argument, number, withoutPeriod);
}

// Makes the flat form, whose argument is a plain pointer to UTF-8 bytes. The bytes belong to
// holder, which the caller supplies: it must outlive the returned KXPhrase and must not be changed
// meanwhile. Two phrases that are in use together need two holders, because a second call with the
// same one replaces the bytes to which the first result points.
KXPhrase CPhrase::toKXPhrase(QByteArray& holder) const
{
    // The converted bytes have to be stored in the caller's array before their address is taken. A
    // temporary would be destroyed at the end of the statement and leave the pointer dangling.
    holder = argument.toUtf8();
    KXPhrase flat;
    flat.id = id;
    // constData() gives a zero-terminated text and is not null even for an empty array, so a
    // phrase without an argument travels as "" and not as a null pointer.
    flat.argument = holder.constData();
    // Copied whether or not the phrase has a plural; the flags are looked up again from the id
    // when the flat form is rendered.
    flat.number = number;
    flat.withoutPeriod = withoutPeriod;
    // Returning by value copies the pointer, not the text, so the copy depends on holder just as
    // much as the local object did.
    return flat;
}

// The counterpart of toKXPhrase: it rebuilds the argument as a QString and takes the common path.
// The text comes from this program's own table and translators, because the flat form carries the
// number and no wording.
QString KXPhrase::toString() const
{
    // A null argument is accepted and counts as an empty one, for a KXPhrase that was not filled
    // by toKXPhrase. The bytes are read as UTF-8 up to the first zero byte, so they must still be
    // alive at this call; the QString made here is a copy and the returned text no longer depends
    // on them.
    return renderPhrase(id, argument ? QString::fromUtf8(argument) : QString(), number, withoutPeriod);
}
