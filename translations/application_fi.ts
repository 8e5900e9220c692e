<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fi_FI">
<context>
    <name>ATransfer</name>
    <message>
        <source>File not found</source>
        <translation>Tiedostoa ei löydy</translation>
    </message>
    <message>
        <source>The password you entered is different to the one you defined for the server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AES key length incorrect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Access denied: 403 Forbidden</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bad HTTP header</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File does not match MD5 checksum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checksum failed on posted message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space disabled, client side recovery required</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please update your Client software</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Service currently not available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decryption failed due to unknown version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encrypted message too short</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You are not permitted to create a Space on this Host Server, contact your administrator &lt;b&gt;%1&lt;/b&gt;, to enable Space creation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Depot has been disabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid UTF-8 character sequence</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No active host server found, please contact the provider</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Space specified in URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Out of memory during encryption/decryption</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Out of memory while parsing XML request</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password incorrect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timeout while waiting for request</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Depot not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Request URL is incorrect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Storage backend access failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server current overloaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Depot size limit exceeded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space has been disabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space does not exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too few bytes written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown HTTP method</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System time differs from Server time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space disabled by owner</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space disabled by service provider</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space disabled for maintenance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space disabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space host is missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Out of physical disk space on Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Out of disk space on Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Traffic limit reached</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore in progress on Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore on Server: recover required</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space deleted on Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space deleted on server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk space limit reached</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not found on server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space locked on server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space is read only on server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server unavailable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space restored on server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade required</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server maintenance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server reported an error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ActivitiesScreen</name>
    <message>
        <source>Activities</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No search results found.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is currently no activity.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ActivityDelegate</name>
    <message>
        <source>less</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>more</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AddressBookScreen</name>
    <message>
        <source>Address Book</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No search results found.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your address book is empty.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CActivityModelDataFetcher</name>
    <message>
        <source>%1 invited to Space.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 joined Space.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 left Space.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 removed from Space.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CAlert</name>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CAppDataManager</name>
    <message>
        <source>Could not copy data into the new location.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid new data path.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to create new data path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is not enough free disk space on %1.
Available: %2
Required: %3</source>
        <comment>OTHER</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CArchiverTask</name>
    <message>
        <source>Archiving</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CAutoStart</name>
    <message>
        <source>Launch Quillmere</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CBackup</name>
    <message>
        <source>Failed to decrypt file: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to parse file: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to import server: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Space&apos;s folder is invalid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to import Space &quot;%2&quot;: %1</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to import user: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CCacheContext</name>
    <message>
        <source>Unlimited</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CCreateNewSpace</name>
    <message>
        <source>The Space&apos;s server address is missing or not supported.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Space has no identifier.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Space&apos;s log page size is invalid.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Space&apos;s folder is invalid.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space is not active</source>
        <comment>SPACEFOLDER.</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Internal error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not authorized to invite user on a foreign Registration Servers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User has no active devices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User has not installed Quillmere.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invitation email cannot be sent, the daily email quota has been exceeded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User is unknown.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invitation failed, more than one user registered for email %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to send invitation to %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An error occurred while creating the folder for Spaces: %1 (%2)</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A database error occurred when creating the Space.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid Space path: %1</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space already exists.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to create Space on server: %1.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The ability to create new Spaces has been disabled by your provider.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your Quillmere version does not support the Space you wish to join. Please update to the latest version.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to lookup Master-User: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Space name specified.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Internal Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to create Space creator user.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to create local user and device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to set user profile.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An error occurred while creating the folder for the Space: %1 (%2)</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to update Space root path in the database.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to update database.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An internal error occured.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User: %1 has created a new Space: %2

This is an automatically generated invitation.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User: %1 has invited you to Space: %2</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to lookup Users: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to create local user.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to enter Space.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An error occurred restoring Space.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An error occurred recovering Space.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to rename target folder.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to rename file to make way for Space.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CCurrentUser</name>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid email address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email address successfully updated.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A confirmation email has been sent to %1. Your email address will be updated on the server once you have clicked on the confirmation link in the email.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email address is already in use.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to get temporary password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password must be at least 8 characters long.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to set password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to scale down image, please select a smaller picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to set profile picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to clear profile picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An error has occurred.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDateTimeHelper</name>
    <message>
        <source>today</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>today %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDelayedArchiverTask</name>
    <message>
        <source>Archiving</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDelayedSynchronizerTask</name>
    <message>
        <source>Synchronizing</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDesktopLauncher</name>
    <message>
        <source>&apos;%1&apos; is a program or a launcher: opening it runs it with your rights. Open it only if you trust where it came from.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No application on this computer opens &apos;%1&apos;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open with: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDirectHttpClient</name>
    <message>
        <source>Operation canceled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file to send could not be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server&apos;s answer is larger than %1 MiB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server&apos;s answer is longer than asked for</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The answer could not be written: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server&apos;s answer head is too long</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid chunk in the server&apos;s answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid answer of the server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid length in the server&apos;s answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error transferring %1 - server replied: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection closed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The certificate of %1:%2 was refused: %3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDownloaderTask</name>
    <message>
        <source>Downloading</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CFileCommentModelDataFetcher</name>
    <message>
        <source>(Deleted)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CFileImporter</name>
    <message>
        <source>An item with name &apos;%1&apos; already exists in this location:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep Both</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skip</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CFileListModel</name>
    <message>
        <source>Invalid Directory Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid File Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Would you really like to move %1 to trash?</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Would you really like to move %n item(s) to trash?</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Would you really like to restore %1 from trash?</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Would you really like to restore %n item(s) from trash?</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Restore from Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Would you really like to permanently delete %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Would you really like to permanently delete %n item(s)?</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Delete on Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Never</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Offline Availability?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disable</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CFileNameValidator</name>
    <message>
        <source>Filename is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filename is invalid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filename is filtered.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filename/Path too long.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Directory already exists.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File already exists.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown Error.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CFileUrlImportCache</name>
    <message>
        <source>Incoming File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incoming Files (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; ready for upload.
Choose the location and press the upload button to import.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CGuiEventManager</name>
    <message>
        <source>Untrashing File: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trashing File: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moving File: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleting File Version: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changing Current Version of File: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adding Comment for File: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removing Comment for File: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Creating Folder: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Untrashing Folder: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trashing Folder: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moving Folder: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleting Folder: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Publishing File Version: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unpublishing File Version: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copying File: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exporting File: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CGuiHelper</name>
    <message>
        <source>%L1 Bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%L1 KB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%L1 MB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%L1 GB</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%L1 millisecond(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%L1 second(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%L1 minute(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%L1 hour(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%L1 day(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CHTTPImpl</name>
    <message>
        <source>The file to send could not be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The request could not be sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server&apos;s answer is larger than %1 MiB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The answer could not be written: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The certificate of %1:%2 was refused: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The connection ended after %1 of %2 bytes of the answer</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CHistory</name>
    <message>
        <source>Unable to verify event transfer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space %1 has been deleted</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CInvitationListModel</name>
    <message>
        <source>Accept</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reject</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Join</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced Options:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep files on server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy files from backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password required</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Password for: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error accepting invitation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password is incorrect.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CInvitationModelListItem</name>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CInviteNewMemberListModel</name>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invitation password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to send email.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CInviteNewMemberModelDataFetcher</name>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User &quot;%1&quot; is unknown.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CJsonApi</name>
    <message>
        <source>This command cannot be sent this way.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A value the command needs is missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A value given to the command is not valid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You do not have the rights to do this.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no such Space.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no such user.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no such entry in the address book.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no such file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please log in first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The user name or the password is wrong.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Something went wrong inside Quillmere. Try again; the log file tells more.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An unknown error has occurred.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Space is already active on this device: it cannot be joined again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid Space path: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The change could not be applied to the Space. Please try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server address is missing or not supported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server could not be added.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Publish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unpublish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create Space...</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert to Space...</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invite Member...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Versions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Standard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password Protected...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Versions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Activities</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invitations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Synced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Syncing File(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Action Required</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CKernelPhrase</name>
    <message numerus="yes">
        <source>Not authorized to contact Registration Server(s): %1.</source>
        <translation>
            <numerusform>Ei oikeutta ottaa yhteyttä rekisteröintipalvelimeen: %1.</numerusform>
            <numerusform>Ei oikeutta ottaa yhteyttä rekisteröintipalvelimiin: %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>Another activation email has been sent to &lt;b&gt;%1&lt;/b&gt;.</source>
        <translation>Uusi aktivointisähköposti on lähetetty osoitteeseen &lt;b&gt;%1&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Timeout</source>
        <translation>Aikakatkaisu</translation>
    </message>
    <message>
        <source>Connecting to Registration Server...</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Access denied by Registration Server(s): %1.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>File cannot be decrypted or decompressed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Canceled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resource not found on server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to verify event transfer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to read registration information.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to read or decrypt registration information.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your device has been removed on the server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your user has been removed on the server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your authorization has expired. Please login again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your password is incorrect or has changed on the server. Please enter the correct password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>External login not available for this application.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Requesting Activation email...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another activation email has been sent to your registered email address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saving profile information...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An Activation email has been sent to your registered email address. Please click on the Activation Link in the email, and then press the button below.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An Activation email has been sent to &lt;b&gt;%1&lt;/b&gt;. Please click on the Activation Link in the email, and then press the button below.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A username is required.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An email address is required.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email address is invalid.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking activation status...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your installation has not been activated.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your installation has been successfully activated.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter your user profile.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection to Registration Server failed. Please check your internet connection and proxy settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select user...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter username...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quillmere end-user license agreement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome to Quillmere</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quillmere Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quillmere Registration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account Activation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login and Set Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;&lt; Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;&lt; Registration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a username.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a username.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username must be at least %1 characters long.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sending request for temporary password...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A temporary password has been sent to your registered email address. Enter the temporary password in the field above, and then specify a new password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A number of users are registered with the given email. Please select the correct user.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User &quot;%1&quot; is unknown.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking authentication credentials...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Authentication successful.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a Provider Code.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login in progress...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login successful.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The temporary password you entered is incorrect.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password incorrect.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Registration in progress...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please login as user: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Already registered as user: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Internal error: incorrect state for pre-login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to obtain the URL of the Registration Server: &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not authorized to access Registration Server: &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Registration is not permitted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The user &quot;%1&quot; already exists locally, please login.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to obtain the URL of the Registration Server belonging to user &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to save registration information to disk.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to add registration data to database.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usernames may only contain: A-Z, a-z, 0-9, &apos;_&apos;, &apos;.&apos; or &apos;-&apos;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spaces are not allowed in usernames.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only US-ASCII characters are allowed in usernames.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Control characters are not allowed in usernames (0x%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The username contains an unprintable character (0x%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The &apos;$&apos; and &apos;;&apos; characters are not allowed in usernames.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to remove current registration.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid reply from Registration Server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A Registration Server internal error occurred.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password check failed, user not logged-in.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This device is not registered.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The specified user is already in use, please select another username.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The username, &quot;%1&quot;, is already in use, please select another username.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown user.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Activation code in your Activation Email is incorrect.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device already exists.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A user is already registered with your chosen email address. Please use a different email address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your registration has been cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device not found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The user has no active devices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The specified user is registered on a different Registration Server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The user, &quot;%1&quot;, is registered on a different Registration Server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login not permitted with this client. Please download the latest software from your Distributor&apos;s website.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your user account has been deactivated on the Registration Server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This device has been deactivated on the Registration Server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your user account has been reset on the Registration Server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid or corrupted message received by the server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incorrect client software version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This device has been reset on the Registration Server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your version of Quillmere has expired. Please use an up-to-date version for your installation.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login failed: unknown status.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your password must be changed before you can login.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your account is locked because you have not yet confirmed registration.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your account has been locked because several login attempts failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your account has been explicitly locked, please contact your service provider.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Registration not yet activated.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to contact Registration Server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to import key from the Registration Server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to encrypt message for the Registration Server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to decrypt message from the Registration Server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reply cannot be encrypted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to connect to the Registration Server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Registration Server unknown.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your device has been removed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product not found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a user with the email address: &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a user with the given email address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The email address is used by a number of users, please enter a username.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Host Server authorization failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No banner available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Registration Server does not support this function.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Access denied by Registration Server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space is not active.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Internal error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This client is not authorized to contact foreign Registration Servers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No public key found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown Registration Server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to verify authentication. Please contact the administrator of your login server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The key repository on your Registration Server is not enabled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An error occurred when accessing the Registration Server key repository.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown Provider/Promotion Code: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to identify the program origin. Please download the latest software from your Distributor&apos;s website.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username contains reserved characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The user account has been deleted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insufficient privileges on Host Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An unknown error has occurred (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Registration Server not specified.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown Registration Server: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password must be at least %1 characters long.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please verify the password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The verification password does not match the new password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter the temporary password you received via email.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temporary password is incorrect.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;&lt; Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation Timed Out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your login has expired, please login again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Possible reasons for failure: no internet connection, the server is not reachable or you have the wrong username/password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server response is empty. Check the server log file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: failed to decrypt request from the server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encryption Error: failed to encrypt request for the server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown Network Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No registration server answers at %1. Check the address and that the server runs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server at %1 answers, but it is no registration server. Check the address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no address of a registration server: give one that starts with http:// or https://.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CMobileGuiStartUp</name>
    <message>
        <source>Checking registration data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Initializing application</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to initialize Quillmere. Please try again.
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Complete...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to initialize Quillmere.
Please try again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CNativeAlertDialogPrivate</name>
    <message>
        <source>Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CNativeButtonDialog</name>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Accept</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save As</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reject</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CNativeFileExport</name>
    <message>
        <source>Save file &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>COfflineAvailableSpaceTask</name>
    <message>
        <source>Handle offline available files</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CPathValidator</name>
    <message>
        <source>No Space name specified.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid Space name.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space name too long.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Space path is too long.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An inactive Space with this name already exists.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An active Space with this name already exists.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A Space with this path already exists.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Space folder is located in an existing Space &quot;%1&quot;.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Space folder contains an existing Space &quot;%1&quot;.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path Invalid: The path does not exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path Invalid: The path is not a directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Space path references an existing file.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Space folder contains hidden files.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Space folder already exists.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Space folder is currently reserved as the standard path for your Spaces.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder contains Quillmere internal data.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder is currently reserved for Quillmere.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder contains the Quillmere Data path.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder is currently reserved as the Quillmere Data path.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder contains the new Quillmere Data path.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder is currently reserved as the new Quillmere Data path.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder contains the old Quillmere Data path.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder is currently reserved as the old Quillmere Data path.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder is currently reserved as your server and Space access backup path.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The volume does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to get volume information.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The volume type is not supported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The network volume is not supported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The volume is unknown.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The volume is not writable.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The path is not writable.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The volume type is is not supported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path invalid: The path is not writable.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path invalid: possibly a linked volume.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CProxySettings</name>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This proxy requires username and password for &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy Authentication Required</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CProxyTest</name>
    <message>
        <source>Unknown Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty Proxy Configuration URI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not read Pac File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to request proxy for &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quillmere has been redirected to an unknown website</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CRegServer</name>
    <message>
        <source>%1&apos;s Quillmere Server</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CRightMap</name>
    <message>
        <source>Read (Anonymous)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read/Write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Superuser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Master-User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom Role %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CScannerTask</name>
    <message>
        <source>Scanning</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CScreenLockManager</name>
    <message>
        <source>Incorrect PIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incorrect password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please try again</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CScreenManager</name>
    <message>
        <source>Quillmere quit unexpectedly</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can help improve the stability by providing the crash report along with the log files.

Would you like to send a report?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CSendLogFiles</name>
    <message>
        <source>Quillmere Support Request Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operating System:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USB:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Registration Email:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space URLS:</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to prepare zip file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to read zip file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to upload: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zip error: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CServerListModel</name>
    <message>
        <source>Quillmere Cloud</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quillmere Personal Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WebDAV Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error deleting server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to delete server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server address must start with http:// or https:// and name a host and, when given, a port from 1 to 65535.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error creating Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A server with this name already exists.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to create server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error updating Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to update server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to create server:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to update server:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import server access information from file &apos;%1&apos; failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export server access information to file &apos;%1&apos; failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User &apos;%1&apos; wishes to inform you that the storage for the repository (repository ID %2) on server &apos;%3&apos; needs to be increased.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The message to the owner could not be stored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Informed owner via email to increase storage.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CSettingsContext</name>
    <message>
        <source>Unlimited</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move all active Spaces?</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pending uploads will be canceled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quillmere Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please choose a different path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path Already Exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; seems to be already used as a Quillmere Data location.
Please choose a different path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1
Please choose a different path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not enough free disk space</source>
        <comment>OTHER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is not enough free disk space on %1.

Delete one or more files to free disk space, and then try again.

Available: %2
Required: %3</source>
        <comment>OTHER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Key Repository</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disabling the Key Repository on the Registration Server will delete all Space keys currently stored on the server!

A backup file containing all of your Space keys will be created and stored in the backups folder.

Are you sure you want to disable the Key Repository?</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The backup file of your Space keys could not be written, so the Key Repository stays enabled.
Please check the backups folder and try again.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CSnapshotTask</name>
    <message>
        <source>Snapshot</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CSpace</name>
    <message>
        <source>No Free Disk Space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to connect to Proxy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy Authentication Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Access to Content Denied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to Access Content</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Content Not Found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Communications Protocol Failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space is Read Only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error while decrypting Space data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A change cannot be applied: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replaced by a symbolic link and not synchronized: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error monitoring Space in file system</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error caused synchronization stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Synchronization Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server has no room left for this Space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown network error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CSpaceFolderPolicy</name>
    <message>
        <source>The folder cannot hold a Space.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A Space folder can only be made in your home folder, on removable media or in a folder of your own, never in a system folder.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CSpaceListModel</name>
    <message>
        <source>Invalid Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1
Please choose a different path.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error creating Space</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid Space path.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert &apos;%1&apos; to a Space?</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Really activate Space %1?</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Really restore Space %1?</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Really activate %n Space(s)?</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Really restore %n Space(s)?</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Activate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced Options:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep files on server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download all files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Space Location</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy files from backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error activating Space</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error restoring Space</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Really deactivate Space %1?</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Really deactivate %n Space(s)?</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Deactivating a Space stops syncing. Already synced files can still be opened. New local changes will not sync until the Space is activated.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deactivate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Space %1</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Delete %n Space(s)</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Leave Space(s)</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Delete On Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Really leave Space %1?</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Really leave %n Space(s)?</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Leave Space</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leave Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Really delete Space %1?</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Really delete %n Space(s)?</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Delete Space on Server</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Spaces on Server</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Would you really like to empty the trash of Space %1?</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Would you really like to empty the trash of %n Space(s)?</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Empty Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Toggle Available Offline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Offline Availability?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you really want to connect Space %1 to folder %2?</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder must be given with its full path.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move Space %1 to %2?</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pending uploads will be canceled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename Space %1 to %2?</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid Space path.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error renaming Space</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error moving Space</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanning and Monitoring</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Periodic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan Interval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Files in Trash After</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Never</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max Versions Stored on Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unlimited</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CSpaceUser</name>
    <message>
        <source>Joined Space</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invited via email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invited</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left Space</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kicked</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User #%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CStartUp</name>
    <message>
        <source>Starting Database</source>
        <translation>Tietokantaa käynnistetään</translation>
    </message>
    <message>
        <source>Database Started</source>
        <translation>Tietokanta käynnistetty</translation>
    </message>
    <message>
        <source>Loading Registration Data</source>
        <translation>Rekisteröintitietoja ladataan</translation>
    </message>
    <message>
        <source>Startup Error</source>
        <translation>Käynnistysvirhe</translation>
    </message>
    <message>
        <source>Startup Failed</source>
        <translation>Käynnistys epäonnistui</translation>
    </message>
    <message>
        <source>Cannot access Database</source>
        <translation>Tietokantaan ei päästä</translation>
    </message>
    <message>
        <source>failed to startup database</source>
        <translation>tietokannan käynnistys epäonnistui</translation>
    </message>
    <message>
        <source>The local API has no runtime folder (XDG_RUNTIME_DIR).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The local API cannot listen on %1: the path is longer than %2 bytes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The local API cannot listen on %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to create folder:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading registration information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Starting background tasks</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unable to import most recent backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>failed to get database table count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unable to create database tables</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>failed to load schema version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the database was created by version %1 of Quillmere. Upgrade is required</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrading from Version %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to Upgrade Database from Version %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unable to remove Space folder decoration</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unable to delete old database</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Importing Last Backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>failed to startup database after deleting old version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unable to set database version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unable to update database tables</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unable to create database indices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unable to check Database Consistency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking Database Consistency ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unable to finish Database Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The destination of the new Quillmere Data location seems to be already in use by another installation.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moving Quillmere Data location</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CStringHelper</name>
    <message>
        <source>%1 (*)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CSynchronizer</name>
    <message>
        <source>Quillmere notification for file %1 in Space %2</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space:	%1
File:	%2

</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quillmere notification in Space %2</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space:	%1

</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CSynchronizerTask</name>
    <message>
        <source>Synchronizing</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CSystemTray</name>
    <message>
        <source>Connecting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Syncing...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Up to date</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Upload: %n file(s) remaining</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Download: %n file(s) remaining</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>User Account Deactivated</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invitations: %1 unread</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Activities: %1 new</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CUpdateInfo</name>
    <message>
        <source>Update Disabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to Check for updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;a href=&quot;%1&quot;&gt;Update available&lt;/a&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is an update to version %1 available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No updates available</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CUserListModel</name>
    <message>
        <source>Really remove user %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Really remove %n user(s)?</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CVersionListModel</name>
    <message>
        <source>Would you really like to permanently delete version: %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete on Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resolve conflict?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resolve conflict and make version: %1 current?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resolve conflict</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make version: %1 current?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make Current</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Offline Availability?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disable</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CheckAccountReActivationPage</name>
    <message>
        <source>Account Activation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resend email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check Activation</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommentsEmailPage</name>
    <message>
        <source>Send E-mail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recipients</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send to all members</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note: This e-mail will be sent unencrypted. Please do not send sensitive information.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommentsScreen</name>
    <message>
        <source>Comments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>For file:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In Space:
%1</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are currently no comments.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send Email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ContactInformationPage</name>
    <message>
        <source>Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CreateSpaceScreen</name>
    <message>
        <source>Create Space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Existing Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No server is available for a new Space. Add one in the settings under &quot;Host Server&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select folder</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DesktopTopBar</name>
    <message>
        <source>Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invitations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Activities</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DisableGUI</name>
    <message>
        <source>Your user account has been deactivated on the Registration Server.

Please contact the administrator for further information.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EmailList</name>
    <message>
        <source>Email address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Permission</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EulaScreen</name>
    <message>
        <source>License Agreement</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Accept</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileInformationScreen</name>
    <message>
        <source>Version conflict</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quillmere cannot determine which version of this file should be the current version (this can happen if two people edit the file at the same time).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please go into the list of versions and manually mark one as the &apos;current&apos; version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name conflict</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is another file in this folder with the same name. Please pick a new name for one of the files.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid path/name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The path or name of this file is invalid to the operating system (eg. too long)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleting Space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Joining Space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read-only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This file is read-only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>loading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Versions</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n Version(s) published</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Available Offline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resolve Conflict</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Publish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unpublish All Versions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileItemComponent</name>
    <message>
        <source>Comments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore from Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete on Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move/Copy/Open/Share</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disable Offline Availability</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Offline Availability</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last Change: %1
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modified by: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FilePicker</name>
    <message>
        <source>Choose File</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileVersionPage</name>
    <message>
        <source>Current Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Versions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resolve Conflict</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make Current</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Publish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open/Share</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disable Offline Availability</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Offline Availability</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete on Server</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileVersionPublishPage</name>
    <message>
        <source>Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Publish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not supported by Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1/%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expires</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unpublish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expiry days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter the amount of days until the published version should expire:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Published version will never expire.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Published version will expire on %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expiry days from today</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a password for the published version:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FolderGrid</name>
    <message>
        <source>Disable Offline Availability</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Offline Availability</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FolderScreen</name>
    <message>
        <source>No search results found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are currently no trashed files or folders.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are currently no files or folders.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are currently no files or folders.&lt;br/&gt;&lt;br/&gt;Drop files or folders here&lt;br/&gt;or&lt;br/&gt;create a &lt;a href=&apos;new_folder&apos;&gt;new folder&lt;/a&gt;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are currently no files or folders.&lt;br/&gt;Create a &lt;a href=&apos;new_folder&apos;&gt;new folder&lt;/a&gt;&lt;br/&gt;or&lt;br/&gt;import &lt;a href=&apos;new_files&apos;&gt;files&lt;/a&gt;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ForgotPasswordPage</name>
    <message>
        <source>Forgot Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A temporary password will be sent to your registered email address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Request temporary password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use web form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The temporary password was sent via email.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temporary Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repeat Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ForgotPasswordPageWeb</name>
    <message>
        <source>Set Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Regular set-password form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Register Now</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HelpScreen</name>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ISpaceAdmission</name>
    <message>
        <source>Spaces cannot be added in this program.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ISpaceSetUp</name>
    <message>
        <source>Spaces cannot be set up in this program.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IntroScreen</name>
    <message>
        <source>Share access to
your documents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Certified secure
data transfer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic backup
of your data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start now</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InvitationListInformationScreen</name>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>loading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Owner</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Accept</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InvitationListScreen</name>
    <message>
        <source>Invitations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Accept Invitation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reject Invitation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No search results found.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You have not received any invitations.&lt;br/&gt;&lt;br/&gt;To invite users to a Space please do so from &lt;a href=&apos;active_spaces&apos;&gt;Active Spaces&lt;/a&gt; by expanding or swiping the desired Space from right-to-left, and selecting the invite button.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KXActions</name>
    <message>
        <source>Quillmere</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retrieving Status...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Create Space</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show &amp;Invitations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show &amp;Activities</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Address Book</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show &amp;Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invite &amp;Member</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KXMobileMain</name>
    <message>
        <source>Quillmere</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KxErrorList</name>
    <message>
        <source>Error code: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KxSwipable</name>
    <message>
        <source>Click Here for Additional Options</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KxWebViewStandIn</name>
    <message>
        <source>Web pages cannot be shown with this display.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ListToolRow</name>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LoginScreen</name>
    <message>
        <source>Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forgot Password?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Register Now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Web login form</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LoginScreenWeb</name>
    <message>
        <source>Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Standard login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Register Now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retry</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>Active Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inactive Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invitations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Activities</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address Book</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create Space</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MemberInformationPage</name>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MenuBar</name>
    <message>
        <source>Search results for %1 containing &apos;%2&apos;:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search results containing &apos;%2&apos;:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search results for %1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search results:</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n match(es)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MoveDocumentPage</name>
    <message>
        <source>File to move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File to copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder to move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder to copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Object to move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Object to copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files to move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files to copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folders to move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folders to copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Objects to move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Objects to copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create Space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insufficient user rights</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copying to this Space is not allowed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MoveDocumentToFolderPage</name>
    <message>
        <source>The selected folder is empty, create a &lt;a href=&apos;new_folder&apos;&gt;new folder&lt;/a&gt; or &lt;a href=&apos;done&apos;&gt;move here&lt;/a&gt;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The selected folder is empty, create a &lt;a href=&apos;new_folder&apos;&gt;new folder&lt;/a&gt; or &lt;a href=&apos;done&apos;&gt;copy here&lt;/a&gt;.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PasswordInputPage</name>
    <message>
        <source>Submit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PickerPage</name>
    <message>
        <source>Pictures (*.gif *.jpg *.jpeg *.png *.tif *.tiff)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose profile picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove profile picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profile picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose File</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PreviewScreen</name>
    <message>
        <source>Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unpublish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Publish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Available offline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This file type cannot be previewed. It was opened with its application.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProfileScreen</name>
    <message>
        <source>Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set profile picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change profile picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log out</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProviderCodeScreen</name>
    <message>
        <source>Proxy settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quillmere</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Provider Code (Optional)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What is a provider code?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Register Now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Provider Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;b&gt;Provider Code:&lt;/b&gt;&lt;br&gt;The provider code selects who provides your services: the registration service that keeps your user name, password and e-mail address, and the default cloud storage.&lt;br&gt;&lt;br&gt;Enter it in two cases: when you use Quillmere for the first time with a particular service provider (the code is on the provider&apos;s web site), and when your services come from your company&apos;s IT department (ask your system administrator).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>More info</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PullDownToRefresh</name>
    <message>
        <source>Pull down to refresh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refreshing...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RegistrationPage</name>
    <message>
        <source>Registration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repeat Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Accept newsletter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I accept the terms and conditions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Register</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go to web registration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Terms of Use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Accept</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RegistrationPageWeb</name>
    <message>
        <source>Registration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Standard registration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retry</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ResetPasswordPage</name>
    <message>
        <source>Unable to set password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passwords don&apos;t match</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password has been changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forgot Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A temporary password will be sent to your registered email address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The temporary password was sent via email.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temporary Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repeat Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SPACEFOLDER</name>
    <message numerus="yes">
        <source>%1 added %n comment(s).</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 deleted %n comment(s).</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 added %n new file version(s).</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 deleted %n file version(s).</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 published %n file version(s).</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 unpublished %n file version(s).</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file version(s) expired.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n user activity(s).</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Join Space &apos;%1&apos;?</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Join %n Space(s)?</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Select Space Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Really decline invitation to Space %1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Really decline invitations to %n Space(s)?</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Quillmere notification for file &apos;%1&apos; in Space &apos;%2&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From User: %1
Space: %2
File: %3

</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quillmere notification in Space &apos;%2&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From User: %1
Space: %2

</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error inviting %1 to Space %2:
%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server access parameters will be deleted. Spaces on the server will not be affected.
Do you wish to remove this server?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User &apos;%1&apos; wishes to inform you that the storage for the Space &apos;%2&apos; (Space ID %3) on server &apos;%4&apos; needs to be increased.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Really remove &apos;%1&apos; from %n Space(s)?</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Really remove the selected users from the Spaces?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User %1 successfully re-invited to Space %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsAdvancedPage</name>
    <message>
        <source>Advanced Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Tutorial on next Startup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Landscape Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disable Scan of Spaces in File System on Startup</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delay after Auto Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Quillmere will start all background processes after the selected time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom Factor:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 % (default)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Increase the zoom factor to make Quillmere appear larger on the screen.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsBackupPage</name>
    <message>
        <source>Backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup Keys on the Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When enabled, the Registration Server Key Repository stores the keys to all your Spaces. The Key Repository is encrypted with your password, and can only by accessed by you, after a valid login.

When in use, the Key Repository serves as a backup for your Space keys, and it also ensures that you have access to your Spaces when you login to Quillmere on a different device.

The Key Repository can be accessed as long as you remember your password, or you have a valid login on one of your Quillmere devices.

Changing your password automatically deletes all keys stored in your key repository at that time.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup Keys Locally</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import from Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import from Backup File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create New Backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select New Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select one or more Backup files to be imported</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quillmere Backup (*.kxbk)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsLandscapeScreen</name>
    <message>
        <source>Cache</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space Location</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Protection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Support</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsLanguagePage</name>
    <message>
        <source>Language Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the language for Quillmere.
Please restart Quillmere for the changes to take effect.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart required</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The language setting of the user interface has been updated and will take effect the next time that you start Quillmere.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsProtectionPage</name>
    <message>
        <source>Protection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Never</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Immediately</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Application protection is currently not enabled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A password has been set. Application protection is currently enabled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A PIN has been set. Application protection is currently enabled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter your application password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter your account password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter the new 4-digit PIN.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter the new application password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Protection Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock Screen After Timeout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change PIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Protection Mode:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use PIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use Application Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use Account Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screen Lock Timeout:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 Minute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5 Minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>10 Minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>15 Minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter PIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter your 4-digit PIN.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please confirm the 4-digit PIN.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The two PINs did not match
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repeat the application password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The two passwords did not match
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsProxyPage</name>
    <message>
        <source>Proxy Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Proxy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System Proxy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual Proxy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic Proxy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy Hostname</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy Configuration URI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsScreen</name>
    <message>
        <source>On Server and Locally</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On Server only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Local Only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual Proxy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System Proxy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy Configuration URI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Proxy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cache</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space Location</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Application Protection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Support</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsServerInformationPage</name>
    <message>
        <source>Host Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Owner</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contract Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hostname</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>http://</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repository ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Root Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Storage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total Storage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Used Storage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inform Owner</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inform the owner via email to increase the storage</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsServerPage</name>
    <message>
        <source>Host Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add WebDAV Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Personal Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set as Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>For Personal Use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>For Team Members</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quillmere Server (*.kxsv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsSpaceLocationPage</name>
    <message>
        <source>Space Location</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default Space Location</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select New Location</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsSupportPage</name>
    <message>
        <source>Support</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to send support request: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attach Log Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username/ Email address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please describe your problem in detail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This support request contains folder names, file names and Server URLs. No passwords or file data will be sent or enclosed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Support request sent successfully</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsVersionInfo</name>
    <message>
        <source>Version %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decline</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsWorkingDirectoryPage</name>
    <message>
        <source>Cache</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cache Used</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data available offline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default Temporary Data and Cache Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select New Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart required</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data location will be moved on restart.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SortBar</name>
    <message>
        <source>By Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>By Date</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpaceAdvancedPage</name>
    <message>
        <source>Scan on Startup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanning and Monitoring</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Periodic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan Interval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Files in Trash After</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Never</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max Versions Stored on Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unlimited</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpaceInformationScreen</name>
    <message>
        <source>Space Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size and Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Members</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Available offline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Activate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deactivate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpaceInformationSizePage</name>
    <message>
        <source>loading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size Total</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size Local</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size in Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files Total</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files Local</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files in Trash</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpaceInviteMessageScreen</name>
    <message>
        <source>Message and Protection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note: This e-mail will be sent unencrypted. Please do not send sensitive informations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password Protection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpaceInviteScreen</name>
    <message>
        <source>From User: %1
Space: %2

Message: %3</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please join my Space.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected members</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message and Protection</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpaceListScreen</name>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disable Offline Availability</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Offline Availability</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invite Members</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leave/Delete Space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space Activities</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create Space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No search results found.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are currently no Spaces with trashed content.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are currently no inactive Spaces.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are currently no active Spaces.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpaceLocationPage</name>
    <message>
        <source>Select New Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select location</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpaceMembersPage</name>
    <message>
        <source>Members</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re-invite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Permissions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpaceNamePage</name>
    <message>
        <source>New Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpaceServerPage</name>
    <message>
        <source>Owner</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Storage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total Storage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Used Storage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inform Owner</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inform the owner via email to increase the storage</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TransferDelegate</name>
    <message>
        <source>Transfers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>less</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>more</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) downloading.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) uploading.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TutorialScreen</name>
    <message>
        <source>Welcome</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spaces offer a safe environment for your documents.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a Space</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can create a new Space via the side menu.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fast navigation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click on an item to access various functions.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Everything at a glance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clicking the Space icon shows recent activity.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are currently no Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Have fun with Quillmere!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create Space</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Let’s go!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skip</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UserSpaceListScreen</name>
    <message>
        <source>Re-invite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Permissions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spaces</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Spaces found.</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VersionDelegate</name>
    <message>
        <source>Offline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read-only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Commented</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Published</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(Deleted)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Preparing login...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Active Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inactive Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select action:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move to Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy to Space or Folder</source>
        <comment>SPACEFOLDER</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show in File System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open with...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attach to Email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send to Printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open in...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save to Photo Album</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Share</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search for files:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conflicted or Invalid Paths</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>conflicted files or invalid paths</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing Files or Versions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>missing files or versions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files Not yet Uploaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>files not yet uploaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Published Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>published files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files with Comments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>files with comments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter PIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter your 4-digit PIN.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter your application password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter your account password.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
