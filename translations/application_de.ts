<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ATransfer</name>
    <message>
        <source>File not found</source>
        <translation>Datei nicht gefunden</translation>
    </message>
    <message>
        <source>The password you entered is different to the one you defined for the server</source>
        <translation>Das eingegebene Passwort stimmt nicht mit dem für den Server festgelegten Passwort überein</translation>
    </message>
    <message>
        <source>AES key length incorrect</source>
        <translation>Falsche AES-Schlüssellänge</translation>
    </message>
    <message>
        <source>Access denied: 403 Forbidden</source>
        <translation>Zugriff verweigert: 403 Forbidden</translation>
    </message>
    <message>
        <source>Bad HTTP header</source>
        <translation>Ungültiger HTTP-Header</translation>
    </message>
    <message>
        <source>File does not match MD5 checksum</source>
        <translation>Die Datei stimmt nicht mit der MD5-Prüfsumme überein</translation>
    </message>
    <message>
        <source>Checksum failed on posted message</source>
        <translation>Prüfsummenfehler bei der gesendeten Nachricht</translation>
    </message>
    <message>
        <source>Space disabled, client side recovery required</source>
        <translation>Space deaktiviert, Wiederherstellung auf dem Client erforderlich</translation>
    </message>
    <message>
        <source>Please update your Client software</source>
        <translation>Bitte aktualisieren Sie Ihre Client-Software</translation>
    </message>
    <message>
        <source>Service currently not available</source>
        <translation>Dienst derzeit nicht verfügbar</translation>
    </message>
    <message>
        <source>Decryption failed due to unknown version</source>
        <translation>Entschlüsselung fehlgeschlagen: unbekannte Version</translation>
    </message>
    <message>
        <source>Device not found</source>
        <translation>Gerät nicht gefunden</translation>
    </message>
    <message>
        <source>Encrypted message too short</source>
        <translation>Verschlüsselte Nachricht zu kurz</translation>
    </message>
    <message>
        <source>You are not permitted to create a Space on this Host Server, contact your administrator &lt;b&gt;%1&lt;/b&gt;, to enable Space creation</source>
        <translation>Sie dürfen auf diesem Hosting-Server keinen Space erstellen. Wenden Sie sich an Ihren Administrator &lt;b&gt;%1&lt;/b&gt;, damit er das Erstellen von Spaces freischaltet</translation>
    </message>
    <message>
        <source>Depot has been disabled</source>
        <translation>Depot wurde deaktiviert</translation>
    </message>
    <message>
        <source>Invalid UTF-8 character sequence</source>
        <translation>Ungültige UTF-8-Zeichenfolge</translation>
    </message>
    <message>
        <source>Network error</source>
        <translation>Netzwerkfehler</translation>
    </message>
    <message>
        <source>No active host server found, please contact the provider</source>
        <translation>Kein aktiver Hosting-Server gefunden, bitte wenden Sie sich an den Anbieter</translation>
    </message>
    <message>
        <source>No Space specified in URL</source>
        <translation>Kein Space in der URL angegeben</translation>
    </message>
    <message>
        <source>Out of memory during encryption/decryption</source>
        <translation>Zu wenig Arbeitsspeicher beim Ver- oder Entschlüsseln</translation>
    </message>
    <message>
        <source>Out of memory while parsing XML request</source>
        <translation>Zu wenig Arbeitsspeicher beim Lesen der XML-Anfrage</translation>
    </message>
    <message>
        <source>Password incorrect</source>
        <translation>Passwort falsch</translation>
    </message>
    <message>
        <source>Timeout while waiting for request</source>
        <translation>Zeitüberschreitung beim Warten auf die Anfrage</translation>
    </message>
    <message>
        <source>Depot not found</source>
        <translation>Depot nicht gefunden</translation>
    </message>
    <message>
        <source>Request URL is incorrect</source>
        <translation>Die Anfrage-URL ist falsch</translation>
    </message>
    <message>
        <source>Storage backend access failed</source>
        <translation>Zugriff auf den Speicher des Servers fehlgeschlagen</translation>
    </message>
    <message>
        <source>Server current overloaded</source>
        <translation>Server derzeit überlastet</translation>
    </message>
    <message>
        <source>Depot size limit exceeded</source>
        <translation>Größenbeschränkung des Depots überschritten</translation>
    </message>
    <message>
        <source>Space has been disabled</source>
        <translation>Space wurde deaktiviert</translation>
    </message>
    <message>
        <source>Space does not exist</source>
        <translation>Space existiert nicht</translation>
    </message>
    <message>
        <source>Too few bytes written</source>
        <translation>Zu wenige Bytes geschrieben</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>Unknown HTTP method</source>
        <translation>Unbekannte HTTP-Methode</translation>
    </message>
    <message>
        <source>Unknown user</source>
        <translation>Unbekannter Benutzer</translation>
    </message>
    <message>
        <source>System time differs from Server time</source>
        <translation>Die Systemzeit weicht von der Serverzeit ab</translation>
    </message>
    <message>
        <source>Space disabled by owner</source>
        <translation>Space vom Eigentümer deaktiviert</translation>
    </message>
    <message>
        <source>Space disabled by service provider</source>
        <translation>Space vom Dienstanbieter deaktiviert</translation>
    </message>
    <message>
        <source>Space disabled for maintenance</source>
        <translation>Space wegen Wartungsarbeiten deaktiviert</translation>
    </message>
    <message>
        <source>Space disabled</source>
        <translation>Space deaktiviert</translation>
    </message>
    <message>
        <source>Space host is missing</source>
        <translation>Space-Host fehlt</translation>
    </message>
    <message>
        <source>Out of physical disk space on Server</source>
        <translation>Kein physischer Speicherplatz mehr auf dem Server</translation>
    </message>
    <message>
        <source>Out of disk space on Server</source>
        <translation>Kein Speicherplatz mehr auf dem Server</translation>
    </message>
    <message>
        <source>Traffic limit reached</source>
        <translation>Datenvolumen erreicht</translation>
    </message>
    <message>
        <source>Restore in progress on Server</source>
        <translation>Wiederherstellung auf dem Server läuft</translation>
    </message>
    <message>
        <source>Restore on Server: recover required</source>
        <translation>Wiederherstellung auf dem Server: Reparatur erforderlich</translation>
    </message>
    <message>
        <source>Space deleted on Server</source>
        <translation>Space auf dem Server gelöscht</translation>
    </message>
    <message>
        <source>Server error</source>
        <translation>Serverfehler</translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>Space deleted on server</source>
        <translation>Space auf dem Server gelöscht</translation>
    </message>
    <message>
        <source>Disk space limit reached</source>
        <translation>Speicherplatzgrenze erreicht</translation>
    </message>
    <message>
        <source>Not found on server</source>
        <translation>Auf dem Server nicht gefunden</translation>
    </message>
    <message>
        <source>Space locked on server</source>
        <translation>Space auf dem Server gesperrt</translation>
    </message>
    <message>
        <source>Space is read only on server</source>
        <translation>Space ist auf dem Server schreibgeschützt</translation>
    </message>
    <message>
        <source>Server unavailable</source>
        <translation>Server nicht erreichbar</translation>
    </message>
    <message>
        <source>Space restored on server</source>
        <translation>Space auf dem Server wiederhergestellt</translation>
    </message>
    <message>
        <source>Upgrade required</source>
        <translation>Aktualisierung erforderlich</translation>
    </message>
    <message>
        <source>Server maintenance</source>
        <translation>Wartungsarbeiten am Server</translation>
    </message>
    <message>
        <source>Server reported an error</source>
        <translation>Der Server hat einen Fehler gemeldet</translation>
    </message>
</context>
<context>
    <name>ActivitiesScreen</name>
    <message>
        <source>Activities</source>
        <translation>Aktivitäten</translation>
    </message>
    <message>
        <source>Start date</source>
        <translation>Startdatum</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sortieren</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>No search results found.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Keine Suchergebnisse gefunden.</translation>
    </message>
    <message>
        <source>There is currently no activity.</source>
        <translation>Zurzeit gibt es keine Aktivitäten.</translation>
    </message>
</context>
<context>
    <name>ActivityDelegate</name>
    <message>
        <source>less</source>
        <translation>weniger</translation>
    </message>
    <message>
        <source>more</source>
        <translation>mehr</translation>
    </message>
</context>
<context>
    <name>AddressBookScreen</name>
    <message>
        <source>Address Book</source>
        <translation>Adressbuch</translation>
    </message>
    <message>
        <source>No search results found.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Keine Suchergebnisse gefunden.</translation>
    </message>
    <message>
        <source>There are currently no contacts.</source>
        <translation>Zurzeit gibt es keine Kontakte.</translation>
    </message>
</context>
<context>
    <name>CActivityModelDataFetcher</name>
    <message>
        <source>%1 invited to Space.</source>
        <translation>%1 wurde in den Space eingeladen.</translation>
    </message>
    <message>
        <source>%1 joined Space.</source>
        <translation>%1 ist dem Space beigetreten.</translation>
    </message>
    <message>
        <source>%1 left Space.</source>
        <translation>%1 hat den Space verlassen.</translation>
    </message>
    <message>
        <source>%1 removed from Space.</source>
        <translation>%1 wurde aus dem Space entfernt.</translation>
    </message>
</context>
<context>
    <name>CAlert</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>CAppDataManager</name>
    <message>
        <source>Could not copy data into the new location.</source>
        <translation>Die Daten konnten nicht an den neuen Speicherort kopiert werden.</translation>
    </message>
    <message>
        <source>Invalid new data path.</source>
        <translation>Ungültiger neuer Datenpfad.</translation>
    </message>
    <message>
        <source>Unable to create new data path</source>
        <translation>Der neue Datenpfad konnte nicht angelegt werden</translation>
    </message>
    <message>
        <source>There is not enough free disk space on %1.
Available: %2
Required: %3</source>
        <comment>OTHER</comment>
        <translation>Auf %1 ist nicht genügend Speicherplatz frei.
Verfügbar: %2
Benötigt: %3</translation>
    </message>
</context>
<context>
    <name>CArchiverTask</name>
    <message>
        <source>Archiving</source>
        <translation>Archivierung</translation>
    </message>
</context>
<context>
    <name>CAutoStart</name>
    <message>
        <source>Launch Quillmere</source>
        <translation>Quillmere starten</translation>
    </message>
</context>
<context>
    <name>CBackup</name>
    <message>
        <source>Failed to decrypt file: %1</source>
        <translation>Datei konnte nicht entschlüsselt werden: %1</translation>
    </message>
    <message>
        <source>Failed to parse file: %1</source>
        <translation>Datei konnte nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>Failed to import server: %1</source>
        <translation>Server konnte nicht importiert werden: %1</translation>
    </message>
    <message>
        <source>The Space&apos;s folder is invalid.</source>
        <translation>Der Ordner des Spaces ist ungültig.</translation>
    </message>
    <message>
        <source>Failed to import Space &quot;%2&quot;: %1</source>
        <comment>SPACEFOLDER</comment>
        <translation>Space „%2“ konnte nicht importiert werden: %1</translation>
    </message>
    <message>
        <source>Failed to import user: %1</source>
        <translation>Benutzer konnte nicht importiert werden: %1</translation>
    </message>
</context>
<context>
    <name>CCacheContext</name>
    <message>
        <source>Unlimited</source>
        <translation>Unbegrenzt</translation>
    </message>
</context>
<context>
    <name>CCreateNewSpace</name>
    <message>
        <source>The Space&apos;s server address is missing or not supported.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Die Serveradresse des Spaces fehlt oder wird nicht unterstützt.</translation>
    </message>
    <message>
        <source>The Space has no identifier.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Der Space hat keine Kennung.</translation>
    </message>
    <message>
        <source>The Space&apos;s log page size is invalid.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Die Protokollseitengröße des Spaces ist ungültig.</translation>
    </message>
    <message>
        <source>The Space&apos;s folder is invalid.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Der Ordner des Spaces ist ungültig.</translation>
    </message>
    <message>
        <source>Space is not active</source>
        <comment>SPACEFOLDER.</comment>
        <translation>Space ist nicht aktiv</translation>
    </message>
    <message>
        <source>Internal error.</source>
        <translation>Interner Fehler.</translation>
    </message>
    <message>
        <source>Not authorized to invite user on a foreign Registration Servers.</source>
        <translation>Keine Berechtigung, Benutzer auf fremden Registrierungsservern einzuladen.</translation>
    </message>
    <message>
        <source>User has no active devices.</source>
        <translation>Der Benutzer hat keine aktiven Geräte.</translation>
    </message>
    <message>
        <source>User has not installed Quillmere.</source>
        <translation>Der Benutzer hat Quillmere nicht installiert.</translation>
    </message>
    <message>
        <source>Invitation email cannot be sent, the daily email quota has been exceeded.</source>
        <translation>Die Einladungs-E-Mail kann nicht gesendet werden, das tägliche E-Mail-Kontingent ist überschritten.</translation>
    </message>
    <message>
        <source>User is unknown.</source>
        <translation>Der Benutzer ist unbekannt.</translation>
    </message>
    <message>
        <source>Invitation failed, more than one user registered for email %1.</source>
        <translation>Einladung fehlgeschlagen, für die E-Mail-Adresse %1 ist mehr als ein Benutzer registriert.</translation>
    </message>
    <message>
        <source>Failed to send invitation to %1.</source>
        <translation>Die Einladung an %1 konnte nicht gesendet werden.</translation>
    </message>
    <message>
        <source>Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation>Spaces</translation>
    </message>
    <message>
        <source>An error occurred while creating the folder for Spaces: %1 (%2)</source>
        <comment>SPACEFOLDER</comment>
        <translation>Beim Anlegen des Ordners für Spaces ist ein Fehler aufgetreten: %1 (%2)</translation>
    </message>
    <message>
        <source>A database error occurred when creating the Space.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Beim Erstellen des Spaces ist ein Datenbankfehler aufgetreten.</translation>
    </message>
    <message>
        <source>Invalid Space path: %1</source>
        <comment>SPACEFOLDER</comment>
        <translation>Ungültiger Space-Pfad: %1</translation>
    </message>
    <message>
        <source>Space already exists.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Der Space existiert bereits.</translation>
    </message>
    <message>
        <source>Failed to create Space on server: %1.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Der Space konnte auf dem Server nicht erstellt werden: %1.</translation>
    </message>
    <message>
        <source>No server.</source>
        <translation>Kein Server.</translation>
    </message>
    <message>
        <source>The ability to create new Spaces has been disabled by your provider.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Das Erstellen neuer Spaces wurde von Ihrem Anbieter deaktiviert.</translation>
    </message>
    <message>
        <source>Your Quillmere version does not support the Space you wish to join. Please update to the latest version.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Ihre Quillmere-Version unterstützt den Space nicht, dem Sie beitreten möchten. Bitte aktualisieren Sie auf die neueste Version.</translation>
    </message>
    <message>
        <source>Failed to lookup Master-User: %1</source>
        <translation>Der Hauptbenutzer konnte nicht ermittelt werden: %1</translation>
    </message>
    <message>
        <source>No Space name specified.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Kein Space-Name angegeben.</translation>
    </message>
    <message>
        <source>Internal Error</source>
        <translation>Interner Fehler</translation>
    </message>
    <message>
        <source>Failed to create Space creator user.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Der Ersteller des Spaces konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>Failed to create local user and device.</source>
        <translation>Lokaler Benutzer und Gerät konnten nicht angelegt werden.</translation>
    </message>
    <message>
        <source>Failed to set user profile.</source>
        <translation>Das Benutzerprofil konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>An error occurred while creating the folder for the Space: %1 (%2)</source>
        <comment>SPACEFOLDER</comment>
        <translation>Beim Anlegen des Ordners für den Space ist ein Fehler aufgetreten: %1 (%2)</translation>
    </message>
    <message>
        <source>Failed to update Space root path in the database.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Der Stammpfad des Spaces konnte in der Datenbank nicht aktualisiert werden.</translation>
    </message>
    <message>
        <source>Unable to update database.</source>
        <translation>Die Datenbank konnte nicht aktualisiert werden.</translation>
    </message>
    <message>
        <source>An internal error occured.</source>
        <translation>Ein interner Fehler ist aufgetreten.</translation>
    </message>
    <message>
        <source>User: %1 has created a new Space: %2

This is an automatically generated invitation.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Benutzer %1 hat einen neuen Space erstellt: %2

Dies ist eine automatisch erstellte Einladung.</translation>
    </message>
    <message>
        <source>User: %1 has invited you to Space: %2</source>
        <comment>SPACEFOLDER</comment>
        <translation>Benutzer %1 hat Sie in den Space %2 eingeladen</translation>
    </message>
    <message>
        <source>Failed to lookup Users: %1</source>
        <translation>Die Benutzer konnten nicht ermittelt werden: %1</translation>
    </message>
    <message>
        <source>Failed to create local user.</source>
        <translation>Der lokale Benutzer konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>Unable to enter Space.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Der Space kann nicht betreten werden.</translation>
    </message>
    <message>
        <source>An error occurred restoring Space.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Beim Wiederherstellen des Spaces ist ein Fehler aufgetreten.</translation>
    </message>
    <message>
        <source>An error occurred recovering Space.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Beim Reparieren des Spaces ist ein Fehler aufgetreten.</translation>
    </message>
    <message>
        <source>Unable to rename target folder.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Der Zielordner konnte nicht umbenannt werden.</translation>
    </message>
    <message>
        <source>Unable to rename file to make way for Space.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Die Datei, die dem Space im Weg ist, konnte nicht umbenannt werden.</translation>
    </message>
</context>
<context>
    <name>CCurrentUser</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Invalid email address.</source>
        <translation>Ungültige E-Mail-Adresse.</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Email address successfully updated.</source>
        <translation>E-Mail-Adresse erfolgreich geändert.</translation>
    </message>
    <message>
        <source>A confirmation email has been sent to %1. Your email address will be updated on the server once you have clicked on the confirmation link in the email.</source>
        <translation>Eine Bestätigungs-E-Mail wurde an %1 gesendet. Ihre E-Mail-Adresse wird auf dem Server geändert, sobald Sie auf den Bestätigungslink in der E-Mail geklickt haben.</translation>
    </message>
    <message>
        <source>Email address is already in use.</source>
        <translation>Diese E-Mail-Adresse wird bereits verwendet.</translation>
    </message>
    <message>
        <source>Unable to get temporary password</source>
        <translation>Temporäres Passwort konnte nicht abgerufen werden</translation>
    </message>
    <message>
        <source>Invalid password</source>
        <translation>Ungültiges Passwort</translation>
    </message>
    <message>
        <source>Password must be at least 8 characters long.</source>
        <translation>Das Passwort muss mindestens 8 Zeichen lang sein.</translation>
    </message>
    <message>
        <source>Unable to set password</source>
        <translation>Das Passwort konnte nicht gesetzt werden</translation>
    </message>
    <message>
        <source>Failed to scale down image, please select a smaller picture</source>
        <translation>Das Bild konnte nicht verkleinert werden, bitte wählen Sie ein kleineres Bild</translation>
    </message>
    <message>
        <source>Unable to set profile picture</source>
        <translation>Das Profilbild konnte nicht gesetzt werden</translation>
    </message>
    <message>
        <source>Unable to clear profile picture</source>
        <translation>Das Profilbild konnte nicht entfernt werden</translation>
    </message>
    <message>
        <source>An error has occurred.</source>
        <translation>Ein Fehler ist aufgetreten.</translation>
    </message>
</context>
<context>
    <name>CDateTimeHelper</name>
    <message>
        <source>today</source>
        <translation>heute</translation>
    </message>
    <message>
        <source>today %1</source>
        <translation>heute %1</translation>
    </message>
</context>
<context>
    <name>CDelayedArchiverTask</name>
    <message>
        <source>Archiving</source>
        <translation>Archivierung</translation>
    </message>
</context>
<context>
    <name>CDelayedSynchronizerTask</name>
    <message>
        <source>Synchronizing</source>
        <translation>Synchronisierung</translation>
    </message>
</context>
<context>
    <name>CDesktopLauncher</name>
    <message>
        <source>&apos;%1&apos; is a program or a launcher: opening it runs it with your rights. Open it only if you trust where it came from.</source>
        <translation>„%1“ ist ein Programm oder ein Starter: Beim Öffnen wird es mit Ihren Rechten ausgeführt. Öffnen Sie es nur, wenn Sie seiner Herkunft vertrauen.</translation>
    </message>
    <message>
        <source>No application on this computer opens &apos;%1&apos;.</source>
        <translation>Kein Programm auf diesem Computer kann „%1“ öffnen.</translation>
    </message>
    <message>
        <source>Open with: %1</source>
        <translation>Öffnen mit: %1</translation>
    </message>
</context>
<context>
    <name>CDirectHttpClient</name>
    <message>
        <source>Operation canceled</source>
        <translation>Vorgang abgebrochen</translation>
    </message>
    <message>
        <source>The file to send could not be read</source>
        <translation>Die zu sendende Datei konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>The server&apos;s answer is larger than %1 MiB</source>
        <translation>Die Antwort des Servers ist größer als %1 MiB</translation>
    </message>
    <message>
        <source>The server&apos;s answer is longer than asked for</source>
        <translation>Die Antwort des Servers ist länger als angefordert</translation>
    </message>
    <message>
        <source>The answer could not be written: %1</source>
        <translation>Die Antwort konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>The server&apos;s answer head is too long</source>
        <translation>Der Kopf der Serverantwort ist zu lang</translation>
    </message>
    <message>
        <source>Invalid chunk in the server&apos;s answer</source>
        <translation>Ungültiger Block in der Serverantwort</translation>
    </message>
    <message>
        <source>Invalid answer of the server</source>
        <translation>Ungültige Antwort des Servers</translation>
    </message>
    <message>
        <source>Invalid length in the server&apos;s answer</source>
        <translation>Ungültige Länge in der Serverantwort</translation>
    </message>
    <message>
        <source>Error transferring %1 - server replied: %2</source>
        <translation>Fehler beim Übertragen von %1 – Antwort des Servers: %2</translation>
    </message>
    <message>
        <source>Connection closed</source>
        <translation>Verbindung geschlossen</translation>
    </message>
    <message>
        <source>The certificate of %1:%2 was refused: %3</source>
        <translation>Das Zertifikat von %1:%2 wurde abgelehnt: %3</translation>
    </message>
</context>
<context>
    <name>CDownloaderTask</name>
    <message>
        <source>Downloading</source>
        <translation>Herunterladen</translation>
    </message>
</context>
<context>
    <name>CFileCommentModelDataFetcher</name>
    <message>
        <source>(Deleted)</source>
        <translation>(Gelöscht)</translation>
    </message>
</context>
<context>
    <name>CFileImporter</name>
    <message>
        <source>An item with name &apos;%1&apos; already exists in this location:</source>
        <translation>An diesem Ort gibt es bereits ein Objekt namens „%1“:</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Replace All</source>
        <translation>Alle ersetzen</translation>
    </message>
    <message>
        <source>Keep Both</source>
        <translation>Beide behalten</translation>
    </message>
    <message>
        <source>Keep All</source>
        <translation>Alle behalten</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Überspringen</translation>
    </message>
</context>
<context>
    <name>CFileListModel</name>
    <message>
        <source>Invalid Directory Name</source>
        <translation>Ungültiger Ordnername</translation>
    </message>
    <message>
        <source>Invalid File Name</source>
        <translation>Ungültiger Dateiname</translation>
    </message>
    <message>
        <source>Would you really like to move %1 to trash?</source>
        <translation>Möchten Sie %1 wirklich in den Papierkorb verschieben?</translation>
    </message>
    <message numerus="yes">
        <source>Would you really like to move %n item(s) to trash?</source>
        <translation>
            <numerusform>Möchten Sie %n Objekt wirklich in den Papierkorb verschieben?</numerusform>
            <numerusform>Möchten Sie %n Objekte wirklich in den Papierkorb verschieben?</numerusform>
        </translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>In den Papierkorb verschieben</translation>
    </message>
    <message>
        <source>Would you really like to restore %1 from trash?</source>
        <translation>Möchten Sie %1 wirklich aus dem Papierkorb wiederherstellen?</translation>
    </message>
    <message numerus="yes">
        <source>Would you really like to restore %n item(s) from trash?</source>
        <translation>
            <numerusform>Möchten Sie %n Objekt wirklich aus dem Papierkorb wiederherstellen?</numerusform>
            <numerusform>Möchten Sie %n Objekte wirklich aus dem Papierkorb wiederherstellen?</numerusform>
        </translation>
    </message>
    <message>
        <source>Restore from Trash</source>
        <translation>Aus dem Papierkorb wiederherstellen</translation>
    </message>
    <message>
        <source>Would you really like to permanently delete %1?</source>
        <translation>Möchten Sie %1 wirklich endgültig löschen?</translation>
    </message>
    <message numerus="yes">
        <source>Would you really like to permanently delete %n item(s)?</source>
        <translation>
            <numerusform>Möchten Sie %n Objekt wirklich endgültig löschen?</numerusform>
            <numerusform>Möchten Sie %n Objekte wirklich endgültig löschen?</numerusform>
        </translation>
    </message>
    <message>
        <source>Delete on Server</source>
        <translation>Auf dem Server löschen</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Nie</translation>
    </message>
    <message>
        <source>Change Offline Availability?</source>
        <translation>Offline-Verfügbarkeit ändern?</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Einschalten</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Ausschalten</translation>
    </message>
</context>
<context>
    <name>CFileNameValidator</name>
    <message>
        <source>Filename is empty.</source>
        <translation>Der Dateiname ist leer.</translation>
    </message>
    <message>
        <source>Filename is invalid.</source>
        <translation>Der Dateiname ist ungültig.</translation>
    </message>
    <message>
        <source>Filename is filtered.</source>
        <translation>Der Dateiname wird herausgefiltert.</translation>
    </message>
    <message>
        <source>Filename/Path too long.</source>
        <translation>Dateiname oder Pfad zu lang.</translation>
    </message>
    <message>
        <source>Directory already exists.</source>
        <translation>Der Ordner existiert bereits.</translation>
    </message>
    <message>
        <source>File already exists.</source>
        <translation>Die Datei existiert bereits.</translation>
    </message>
    <message>
        <source>Unknown Error.</source>
        <translation>Unbekannter Fehler.</translation>
    </message>
</context>
<context>
    <name>CFileUrlImportCache</name>
    <message>
        <source>Incoming File</source>
        <translation>Eingehende Datei</translation>
    </message>
    <message>
        <source>Incoming Files (%1)</source>
        <translation>Eingehende Dateien (%1)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; ready for upload.
Choose the location and press the upload button to import.</source>
        <translation>„%1“ ist bereit zum Hochladen.
Wählen Sie den Ort und klicken Sie zum Importieren auf „Hochladen“.</translation>
    </message>
</context>
<context>
    <name>CGuiEventManager</name>
    <message>
        <source>Untrashing File: %1</source>
        <translation>Datei wird wiederhergestellt: %1</translation>
    </message>
    <message>
        <source>Trashing File: %1</source>
        <translation>Datei wird in den Papierkorb verschoben: %1</translation>
    </message>
    <message>
        <source>Moving File: %1</source>
        <translation>Datei wird verschoben: %1</translation>
    </message>
    <message>
        <source>Deleting File Version: %1</source>
        <translation>Dateiversion wird gelöscht: %1</translation>
    </message>
    <message>
        <source>Changing Current Version of File: %1</source>
        <translation>Aktuelle Version der Datei wird geändert: %1</translation>
    </message>
    <message>
        <source>Adding Comment for File: %1</source>
        <translation>Kommentar zur Datei wird hinzugefügt: %1</translation>
    </message>
    <message>
        <source>Removing Comment for File: %1</source>
        <translation>Kommentar zur Datei wird entfernt: %1</translation>
    </message>
    <message>
        <source>Creating Folder: %1</source>
        <translation>Ordner wird erstellt: %1</translation>
    </message>
    <message>
        <source>Untrashing Folder: %1</source>
        <translation>Ordner wird wiederhergestellt: %1</translation>
    </message>
    <message>
        <source>Trashing Folder: %1</source>
        <translation>Ordner wird in den Papierkorb verschoben: %1</translation>
    </message>
    <message>
        <source>Moving Folder: %1</source>
        <translation>Ordner wird verschoben: %1</translation>
    </message>
    <message>
        <source>Deleting Folder: %1</source>
        <translation>Ordner wird gelöscht: %1</translation>
    </message>
    <message>
        <source>Publishing File Version: %1</source>
        <translation>Dateiversion wird veröffentlicht: %1</translation>
    </message>
    <message>
        <source>Unpublishing File Version: %1</source>
        <translation>Veröffentlichung der Dateiversion wird aufgehoben: %1</translation>
    </message>
    <message>
        <source>Copying File: %1</source>
        <translation>Datei wird kopiert: %1</translation>
    </message>
    <message>
        <source>Exporting File: %1</source>
        <translation>Datei wird exportiert: %1</translation>
    </message>
</context>
<context>
    <name>CGuiHelper</name>
    <message>
        <source>%L1 Bytes</source>
        <translation>%L1 Bytes</translation>
    </message>
    <message>
        <source>%L1 KB</source>
        <translation>%L1 KB</translation>
    </message>
    <message>
        <source>%L1 MB</source>
        <translation>%L1 MB</translation>
    </message>
    <message>
        <source>%L1 GB</source>
        <translation>%L1 GB</translation>
    </message>
    <message numerus="yes">
        <source>%L1 millisecond(s)</source>
        <translation>
            <numerusform>%L1 Millisekunde</numerusform>
            <numerusform>%L1 Millisekunden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%L1 second(s)</source>
        <translation>
            <numerusform>%L1 Sekunde</numerusform>
            <numerusform>%L1 Sekunden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%L1 minute(s)</source>
        <translation>
            <numerusform>%L1 Minute</numerusform>
            <numerusform>%L1 Minuten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%L1 hour(s)</source>
        <translation>
            <numerusform>%L1 Stunde</numerusform>
            <numerusform>%L1 Stunden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%L1 day(s)</source>
        <translation>
            <numerusform>%L1 Tag</numerusform>
            <numerusform>%L1 Tage</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CHTTPImpl</name>
    <message>
        <source>The file to send could not be read</source>
        <translation>Die zu sendende Datei konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>The request could not be sent</source>
        <translation>Die Anfrage konnte nicht gesendet werden</translation>
    </message>
    <message>
        <source>The server&apos;s answer is larger than %1 MiB</source>
        <translation>Die Antwort des Servers ist größer als %1 MiB</translation>
    </message>
    <message>
        <source>The answer could not be written: %1</source>
        <translation>Die Antwort konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>The certificate of %1:%2 was refused: %3</source>
        <translation>Das Zertifikat von %1:%2 wurde abgelehnt: %3</translation>
    </message>
    <message>
        <source>The connection ended after %1 of %2 bytes of the answer</source>
        <translation>Die Verbindung endete nach %1 von %2 Bytes der Antwort</translation>
    </message>
    <message>
        <source>The request was cancelled</source>
        <translation>Die Anfrage wurde abgebrochen</translation>
    </message>
</context>
<context>
    <name>CHistory</name>
    <message>
        <source>Unable to verify event transfer</source>
        <translation>Die Übertragung des Ereignisses konnte nicht überprüft werden</translation>
    </message>
    <message>
        <source>Space %1 has been deleted</source>
        <comment>SPACEFOLDER</comment>
        <translation>Space %1 wurde gelöscht</translation>
    </message>
</context>
<context>
    <name>CInvitationListModel</name>
    <message>
        <source>Accept</source>
        <translation>Annehmen</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Ablehnen</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Beitreten</translation>
    </message>
    <message>
        <source>Advanced...</source>
        <translation>Erweitert …</translation>
    </message>
    <message>
        <source>Advanced Options:</source>
        <translation>Erweiterte Optionen:</translation>
    </message>
    <message>
        <source>Keep files on server</source>
        <translation>Dateien auf dem Server behalten</translation>
    </message>
    <message>
        <source>Copy files from backup</source>
        <translation>Dateien aus der Sicherung kopieren</translation>
    </message>
    <message>
        <source>Select location</source>
        <translation>Ort auswählen</translation>
    </message>
    <message>
        <source>Password required</source>
        <translation>Passwort erforderlich</translation>
    </message>
    <message>
        <source>Enter Password for: %1</source>
        <translation>Passwort eingeben für: %1</translation>
    </message>
    <message>
        <source>Error accepting invitation</source>
        <translation>Fehler beim Annehmen der Einladung</translation>
    </message>
    <message>
        <source>The password is incorrect.</source>
        <translation>Das Passwort ist falsch.</translation>
    </message>
</context>
<context>
    <name>CInvitationModelListItem</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>CInviteNewMemberListModel</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Invitation password</source>
        <translation>Einladungspasswort</translation>
    </message>
    <message>
        <source>Failed to send email.</source>
        <translation>Die E-Mail konnte nicht gesendet werden.</translation>
    </message>
</context>
<context>
    <name>CInviteNewMemberModelDataFetcher</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>User &quot;%1&quot; is unknown.</source>
        <translation>Der Benutzer „%1“ ist unbekannt.</translation>
    </message>
</context>
<context>
    <name>CJsonApi</name>
    <message>
        <source>This command cannot be sent this way.</source>
        <translation>Dieser Befehl kann so nicht gesendet werden.</translation>
    </message>
    <message>
        <source>A value the command needs is missing.</source>
        <translation>Ein Wert, den der Befehl benötigt, fehlt.</translation>
    </message>
    <message>
        <source>A value given to the command is not valid.</source>
        <translation>Ein an den Befehl übergebener Wert ist ungültig.</translation>
    </message>
    <message>
        <source>You do not have the rights to do this.</source>
        <translation>Sie haben nicht die Berechtigung dazu.</translation>
    </message>
    <message>
        <source>There is no such Space.</source>
        <translation>Diesen Space gibt es nicht.</translation>
    </message>
    <message>
        <source>There is no such user.</source>
        <translation>Diesen Benutzer gibt es nicht.</translation>
    </message>
    <message>
        <source>There is no such entry in the address book.</source>
        <translation>Diesen Eintrag gibt es im Adressbuch nicht.</translation>
    </message>
    <message>
        <source>There is no such file.</source>
        <translation>Diese Datei gibt es nicht.</translation>
    </message>
    <message>
        <source>Please log in first.</source>
        <translation>Bitte melden Sie sich zuerst an.</translation>
    </message>
    <message>
        <source>The user name or the password is wrong.</source>
        <translation>Benutzername oder Passwort ist falsch.</translation>
    </message>
    <message>
        <source>Something went wrong inside Quillmere. Try again; the log file tells more.</source>
        <translation>In Quillmere ist etwas schiefgegangen. Versuchen Sie es erneut; die Protokolldatei enthält Näheres.</translation>
    </message>
    <message>
        <source>An unknown error has occurred.</source>
        <translation>Ein unbekannter Fehler ist aufgetreten.</translation>
    </message>
    <message>
        <source>The Space is already active on this device: it cannot be joined again.</source>
        <translation>Der Space ist auf diesem Gerät bereits aktiv: Sie können ihm nicht erneut beitreten.</translation>
    </message>
    <message>
        <source>Invalid Space path: %1</source>
        <translation>Ungültiger Space-Pfad: %1</translation>
    </message>
    <message>
        <source>The change could not be applied to the Space. Please try again.</source>
        <translation>Die Änderung konnte nicht auf den Space angewendet werden. Bitte versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>The server address is missing or not supported.</source>
        <translation>Die Serveradresse fehlt oder wird nicht unterstützt.</translation>
    </message>
    <message>
        <source>The server could not be added.</source>
        <translation>Der Server konnte nicht hinzugefügt werden.</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Veröffentlichen</translation>
    </message>
    <message>
        <source>Unpublish</source>
        <translation>Veröffentlichung aufheben</translation>
    </message>
    <message>
        <source>Create Space...</source>
        <comment>SPACEFOLDER</comment>
        <translation>Space erstellen …</translation>
    </message>
    <message>
        <source>Convert to Space...</source>
        <comment>SPACEFOLDER</comment>
        <translation>In Space umwandeln …</translation>
    </message>
    <message>
        <source>Invite Member...</source>
        <translation>Mitglied einladen …</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>File Versions</source>
        <translation>Dateiversionen</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Kommentare</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Password Protected...</source>
        <translation>Passwortgeschützt …</translation>
    </message>
    <message>
        <source>Current Version</source>
        <translation>Aktuelle Version</translation>
    </message>
    <message>
        <source>All Versions</source>
        <translation>Alle Versionen</translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation>URL kopieren</translation>
    </message>
    <message>
        <source>Activities</source>
        <translation>Aktivitäten</translation>
    </message>
    <message>
        <source>Invitations</source>
        <translation>Einladungen</translation>
    </message>
    <message>
        <source>All Synced</source>
        <translation>Alles synchronisiert</translation>
    </message>
    <message>
        <source>Syncing File(s)</source>
        <translation>Dateien werden synchronisiert</translation>
    </message>
    <message>
        <source>User Action Required</source>
        <translation>Ihr Eingreifen ist erforderlich</translation>
    </message>
    <message>
        <source>There is no command &quot;%1&quot; in this API.</source>
        <translation>Diese Schnittstelle hat keinen Befehl „%1“.</translation>
    </message>
    <message>
        <source>There is no setting &quot;%1&quot;.</source>
        <translation>Es gibt keine Einstellung „%1“.</translation>
    </message>
    <message>
        <source>The setting &quot;%1&quot; does not take the value &quot;%2&quot;.</source>
        <translation>Die Einstellung „%1“ nimmt den Wert „%2“ nicht an.</translation>
    </message>
    <message>
        <source>The setting &quot;%1&quot; cannot be changed now.</source>
        <translation>Die Einstellung „%1“ kann jetzt nicht geändert werden.</translation>
    </message>
    <message>
        <source>There is no such invitation or Space to join.</source>
        <translation>Diese Einladung oder diesen Space zum Beitreten gibt es nicht.</translation>
    </message>
</context>
<context>
    <name>CKernelPhrase</name>
    <message numerus="yes">
        <source>Not authorized to contact Registration Server(s): %1.</source>
        <translation>
            <numerusform>Keine Berechtigung, den Registrierungsserver zu kontaktieren: %1.</numerusform>
            <numerusform>Keine Berechtigung, die Registrierungsserver zu kontaktieren: %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>Another activation email has been sent to &lt;b&gt;%1&lt;/b&gt;.</source>
        <translation>Eine weitere Aktivierungs-E-Mail wurde an &lt;b&gt;%1&lt;/b&gt; gesendet.</translation>
    </message>
    <message>
        <source>Timeout</source>
        <translation>Zeitüberschreitung</translation>
    </message>
    <message>
        <source>Connecting to Registration Server...</source>
        <translation>Verbindung zum Registrierungsserver wird hergestellt …</translation>
    </message>
    <message numerus="yes">
        <source>Access denied by Registration Server(s): %1.</source>
        <translation>
            <numerusform>Zugriff durch den Registrierungsserver verweigert: %1.</numerusform>
            <numerusform>Zugriff durch die Registrierungsserver verweigert: %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>File cannot be decrypted or decompressed</source>
        <translation>Die Datei kann nicht entschlüsselt oder entpackt werden</translation>
    </message>
    <message>
        <source>Download Canceled</source>
        <translation>Herunterladen abgebrochen</translation>
    </message>
    <message>
        <source>Resource not found on server</source>
        <translation>Ressource auf dem Server nicht gefunden</translation>
    </message>
    <message>
        <source>Unable to verify event transfer</source>
        <translation>Die Übertragung des Ereignisses konnte nicht überprüft werden</translation>
    </message>
    <message>
        <source>Failed to read registration information.</source>
        <translation>Die Registrierungsdaten konnten nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Failed to read or decrypt registration information.</source>
        <translation>Die Registrierungsdaten konnten nicht gelesen oder entschlüsselt werden.</translation>
    </message>
    <message>
        <source>Your device has been removed on the server.</source>
        <translation>Ihr Gerät wurde auf dem Server entfernt.</translation>
    </message>
    <message>
        <source>Your user has been removed on the server.</source>
        <translation>Ihr Benutzer wurde auf dem Server entfernt.</translation>
    </message>
    <message>
        <source>Your authorization has expired. Please login again.</source>
        <translation>Ihre Anmeldung ist abgelaufen. Bitte melden Sie sich erneut an.</translation>
    </message>
    <message>
        <source>Your password is incorrect or has changed on the server. Please enter the correct password.</source>
        <translation>Ihr Passwort ist falsch oder wurde auf dem Server geändert. Bitte geben Sie das richtige Passwort ein.</translation>
    </message>
    <message>
        <source>External login not available for this application.</source>
        <translation>Die externe Anmeldung ist für diese Anwendung nicht verfügbar.</translation>
    </message>
    <message>
        <source>Requesting Activation email...</source>
        <translation>Aktivierungs-E-Mail wird angefordert …</translation>
    </message>
    <message>
        <source>Another activation email has been sent to your registered email address.</source>
        <translation>Eine weitere Aktivierungs-E-Mail wurde an Ihre registrierte E-Mail-Adresse gesendet.</translation>
    </message>
    <message>
        <source>Saving profile information...</source>
        <translation>Profildaten werden gespeichert …</translation>
    </message>
    <message>
        <source>An Activation email has been sent to your registered email address. Please click on the Activation Link in the email, and then press the button below.</source>
        <translation>Eine Aktivierungs-E-Mail wurde an Ihre registrierte E-Mail-Adresse gesendet. Bitte klicken Sie auf den Aktivierungslink in der E-Mail und dann auf die Schaltfläche unten.</translation>
    </message>
    <message>
        <source>An Activation email has been sent to &lt;b&gt;%1&lt;/b&gt;. Please click on the Activation Link in the email, and then press the button below.</source>
        <translation>Eine Aktivierungs-E-Mail wurde an &lt;b&gt;%1&lt;/b&gt; gesendet. Bitte klicken Sie auf den Aktivierungslink in der E-Mail und dann auf die Schaltfläche unten.</translation>
    </message>
    <message>
        <source>A username is required.</source>
        <translation>Ein Benutzername ist erforderlich.</translation>
    </message>
    <message>
        <source>An email address is required.</source>
        <translation>Eine E-Mail-Adresse ist erforderlich.</translation>
    </message>
    <message>
        <source>Email address is invalid.</source>
        <translation>Die E-Mail-Adresse ist ungültig.</translation>
    </message>
    <message>
        <source>Checking activation status...</source>
        <translation>Aktivierungsstatus wird geprüft …</translation>
    </message>
    <message>
        <source>Your installation has not been activated.</source>
        <translation>Ihre Installation wurde noch nicht aktiviert.</translation>
    </message>
    <message>
        <source>Your installation has been successfully activated.</source>
        <translation>Ihre Installation wurde erfolgreich aktiviert.</translation>
    </message>
    <message>
        <source>Please enter your user profile.</source>
        <translation>Bitte geben Sie Ihr Benutzerprofil ein.</translation>
    </message>
    <message>
        <source>Connection to Registration Server failed. Please check your internet connection and proxy settings.</source>
        <translation>Die Verbindung zum Registrierungsserver ist fehlgeschlagen. Bitte prüfen Sie Ihre Internetverbindung und die Proxy-Einstellungen.</translation>
    </message>
    <message>
        <source>Select user...</source>
        <translation>Benutzer auswählen …</translation>
    </message>
    <message>
        <source>Enter username...</source>
        <translation>Benutzernamen eingeben …</translation>
    </message>
    <message>
        <source>Quillmere end-user license agreement</source>
        <translation>Quillmere-Endbenutzer-Lizenzvertrag</translation>
    </message>
    <message>
        <source>Welcome to Quillmere</source>
        <translation>Willkommen bei Quillmere</translation>
    </message>
    <message>
        <source>Quillmere Login</source>
        <translation>Quillmere-Anmeldung</translation>
    </message>
    <message>
        <source>Quillmere Registration</source>
        <translation>Quillmere-Registrierung</translation>
    </message>
    <message>
        <source>Account Activation</source>
        <translation>Kontoaktivierung</translation>
    </message>
    <message>
        <source>Login and Set Password</source>
        <translation>Anmelden und Passwort festlegen</translation>
    </message>
    <message>
        <source>User Profile</source>
        <translation>Benutzerprofil</translation>
    </message>
    <message>
        <source>&lt;&lt; Login</source>
        <translation>&lt;&lt; Anmelden</translation>
    </message>
    <message>
        <source>&lt;&lt; Registration</source>
        <translation>&lt;&lt; Registrierung</translation>
    </message>
    <message>
        <source>Please enter a username.</source>
        <translation>Bitte geben Sie einen Benutzernamen ein.</translation>
    </message>
    <message>
        <source>Please select a username.</source>
        <translation>Bitte wählen Sie einen Benutzernamen aus.</translation>
    </message>
    <message>
        <source>Username must be at least %1 characters long.</source>
        <translation>Der Benutzername muss mindestens %1 Zeichen lang sein.</translation>
    </message>
    <message>
        <source>Sending request for temporary password...</source>
        <translation>Temporäres Passwort wird angefordert …</translation>
    </message>
    <message>
        <source>A temporary password has been sent to your registered email address. Enter the temporary password in the field above, and then specify a new password.</source>
        <translation>Ein temporäres Passwort wurde an Ihre registrierte E-Mail-Adresse gesendet. Geben Sie das temporäre Passwort oben ein und legen Sie dann ein neues Passwort fest.</translation>
    </message>
    <message>
        <source>A number of users are registered with the given email. Please select the correct user.</source>
        <translation>Mit dieser E-Mail-Adresse sind mehrere Benutzer registriert. Bitte wählen Sie den richtigen Benutzer aus.</translation>
    </message>
    <message>
        <source>User &quot;%1&quot; is unknown.</source>
        <translation>Der Benutzer „%1“ ist unbekannt.</translation>
    </message>
    <message>
        <source>Checking authentication credentials...</source>
        <translation>Anmeldedaten werden geprüft …</translation>
    </message>
    <message>
        <source>Authentication successful.</source>
        <translation>Authentifizierung erfolgreich.</translation>
    </message>
    <message>
        <source>Please enter a Provider Code.</source>
        <translation>Bitte geben Sie einen Anbietercode ein.</translation>
    </message>
    <message>
        <source>Login in progress...</source>
        <translation>Anmeldung läuft …</translation>
    </message>
    <message>
        <source>Login successful.</source>
        <translation>Anmeldung erfolgreich.</translation>
    </message>
    <message>
        <source>The temporary password you entered is incorrect.</source>
        <translation>Das eingegebene temporäre Passwort ist falsch.</translation>
    </message>
    <message>
        <source>Password incorrect.</source>
        <translation>Passwort falsch.</translation>
    </message>
    <message>
        <source>Registration in progress...</source>
        <translation>Registrierung läuft …</translation>
    </message>
    <message>
        <source>Please login as user: %1.</source>
        <translation>Bitte melden Sie sich als Benutzer %1 an.</translation>
    </message>
    <message>
        <source>Already registered as user: %1.</source>
        <translation>Bereits als Benutzer %1 registriert.</translation>
    </message>
    <message>
        <source>Internal error: incorrect state for pre-login</source>
        <translation>Interner Fehler: falscher Zustand vor der Anmeldung</translation>
    </message>
    <message>
        <source>Failed to obtain the URL of the Registration Server: &quot;%1&quot;.</source>
        <translation>Die URL des Registrierungsservers konnte nicht ermittelt werden: „%1“.</translation>
    </message>
    <message>
        <source>Not authorized to access Registration Server: &quot;%1&quot;.</source>
        <translation>Keine Berechtigung für den Zugriff auf den Registrierungsserver: „%1“.</translation>
    </message>
    <message>
        <source>Registration is not permitted.</source>
        <translation>Die Registrierung ist nicht erlaubt.</translation>
    </message>
    <message>
        <source>The user &quot;%1&quot; already exists locally, please login.</source>
        <translation>Der Benutzer „%1“ existiert bereits lokal, bitte melden Sie sich an.</translation>
    </message>
    <message>
        <source>Failed to obtain the URL of the Registration Server belonging to user &quot;%1&quot;.</source>
        <translation>Die URL des Registrierungsservers von Benutzer „%1“ konnte nicht ermittelt werden.</translation>
    </message>
    <message>
        <source>Unable to save registration information to disk.</source>
        <translation>Die Registrierungsdaten konnten nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Failed to add registration data to database.</source>
        <translation>Die Registrierungsdaten konnten nicht in die Datenbank eingetragen werden.</translation>
    </message>
    <message>
        <source>Usernames may only contain: A-Z, a-z, 0-9, &apos;_&apos;, &apos;.&apos; or &apos;-&apos;.</source>
        <translation>Benutzernamen dürfen nur A–Z, a–z, 0–9, „_“, „.“ oder „-“ enthalten.</translation>
    </message>
    <message>
        <source>Spaces are not allowed in usernames.</source>
        <translation>Leerzeichen sind in Benutzernamen nicht erlaubt.</translation>
    </message>
    <message>
        <source>Only US-ASCII characters are allowed in usernames.</source>
        <translation>In Benutzernamen sind nur US-ASCII-Zeichen erlaubt.</translation>
    </message>
    <message>
        <source>Control characters are not allowed in usernames (0x%1).</source>
        <translation>Steuerzeichen sind in Benutzernamen nicht erlaubt (0x%1).</translation>
    </message>
    <message>
        <source>The username contains an unprintable character (0x%1).</source>
        <translation>Der Benutzername enthält ein nicht druckbares Zeichen (0x%1).</translation>
    </message>
    <message>
        <source>The &apos;$&apos; and &apos;;&apos; characters are not allowed in usernames.</source>
        <translation>Die Zeichen „$“ und „;“ sind in Benutzernamen nicht erlaubt.</translation>
    </message>
    <message>
        <source>Unable to remove current registration.</source>
        <translation>Die aktuelle Registrierung konnte nicht entfernt werden.</translation>
    </message>
    <message>
        <source>Invalid reply from Registration Server.</source>
        <translation>Ungültige Antwort des Registrierungsservers.</translation>
    </message>
    <message>
        <source>A Registration Server internal error occurred.</source>
        <translation>Im Registrierungsserver ist ein interner Fehler aufgetreten.</translation>
    </message>
    <message>
        <source>Password check failed, user not logged-in.</source>
        <translation>Passwortprüfung fehlgeschlagen, der Benutzer ist nicht angemeldet.</translation>
    </message>
    <message>
        <source>This device is not registered.</source>
        <translation>Dieses Gerät ist nicht registriert.</translation>
    </message>
    <message>
        <source>The specified user is already in use, please select another username.</source>
        <translation>Dieser Benutzername ist bereits vergeben, bitte wählen Sie einen anderen.</translation>
    </message>
    <message>
        <source>The username, &quot;%1&quot;, is already in use, please select another username.</source>
        <translation>Der Benutzername „%1“ ist bereits vergeben, bitte wählen Sie einen anderen.</translation>
    </message>
    <message>
        <source>Unknown user.</source>
        <translation>Unbekannter Benutzer.</translation>
    </message>
    <message>
        <source>The Activation code in your Activation Email is incorrect.</source>
        <translation>Der Aktivierungscode in Ihrer Aktivierungs-E-Mail ist falsch.</translation>
    </message>
    <message>
        <source>Device already exists.</source>
        <translation>Das Gerät existiert bereits.</translation>
    </message>
    <message>
        <source>A user is already registered with your chosen email address. Please use a different email address.</source>
        <translation>Mit der gewählten E-Mail-Adresse ist bereits ein Benutzer registriert. Bitte verwenden Sie eine andere E-Mail-Adresse.</translation>
    </message>
    <message>
        <source>Your registration has been cancelled.</source>
        <translation>Ihre Registrierung wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Device not found.</source>
        <translation>Gerät nicht gefunden.</translation>
    </message>
    <message>
        <source>The user has no active devices.</source>
        <translation>Der Benutzer hat keine aktiven Geräte.</translation>
    </message>
    <message>
        <source>The specified user is registered on a different Registration Server.</source>
        <translation>Der angegebene Benutzer ist auf einem anderen Registrierungsserver registriert.</translation>
    </message>
    <message>
        <source>The user, &quot;%1&quot;, is registered on a different Registration Server.</source>
        <translation>Der Benutzer „%1“ ist auf einem anderen Registrierungsserver registriert.</translation>
    </message>
    <message>
        <source>Login not permitted with this client. Please download the latest software from your Distributor&apos;s website.</source>
        <translation>Mit diesem Client ist keine Anmeldung möglich. Bitte laden Sie die neueste Software von der Website Ihres Anbieters herunter.</translation>
    </message>
    <message>
        <source>Your user account has been deactivated on the Registration Server.</source>
        <translation>Ihr Benutzerkonto wurde auf dem Registrierungsserver deaktiviert.</translation>
    </message>
    <message>
        <source>This device has been deactivated on the Registration Server.</source>
        <translation>Dieses Gerät wurde auf dem Registrierungsserver deaktiviert.</translation>
    </message>
    <message>
        <source>Your user account has been reset on the Registration Server.</source>
        <translation>Ihr Benutzerkonto wurde auf dem Registrierungsserver zurückgesetzt.</translation>
    </message>
    <message>
        <source>Invalid or corrupted message received by the server.</source>
        <translation>Der Server hat eine ungültige oder beschädigte Nachricht erhalten.</translation>
    </message>
    <message>
        <source>Incorrect client software version.</source>
        <translation>Falsche Version der Client-Software.</translation>
    </message>
    <message>
        <source>This device has been reset on the Registration Server.</source>
        <translation>Dieses Gerät wurde auf dem Registrierungsserver zurückgesetzt.</translation>
    </message>
    <message>
        <source>Your version of Quillmere has expired. Please use an up-to-date version for your installation.</source>
        <translation>Ihre Version von Quillmere ist abgelaufen. Bitte installieren Sie eine aktuelle Version.</translation>
    </message>
    <message>
        <source>Login failed: unknown status.</source>
        <translation>Anmeldung fehlgeschlagen: unbekannter Status.</translation>
    </message>
    <message>
        <source>Your password must be changed before you can login.</source>
        <translation>Sie müssen Ihr Passwort ändern, bevor Sie sich anmelden können.</translation>
    </message>
    <message>
        <source>Your account is locked because you have not yet confirmed registration.</source>
        <translation>Ihr Konto ist gesperrt, weil Sie die Registrierung noch nicht bestätigt haben.</translation>
    </message>
    <message>
        <source>Your account has been locked because several login attempts failed.</source>
        <translation>Ihr Konto wurde nach mehreren fehlgeschlagenen Anmeldeversuchen gesperrt.</translation>
    </message>
    <message>
        <source>Your account has been explicitly locked, please contact your service provider.</source>
        <translation>Ihr Konto wurde ausdrücklich gesperrt, bitte wenden Sie sich an Ihren Dienstanbieter.</translation>
    </message>
    <message>
        <source>Registration not yet activated.</source>
        <translation>Die Registrierung ist noch nicht aktiviert.</translation>
    </message>
    <message>
        <source>Failed to contact Registration Server.</source>
        <translation>Der Registrierungsserver konnte nicht kontaktiert werden.</translation>
    </message>
    <message>
        <source>Failed to import key from the Registration Server.</source>
        <translation>Der Schlüssel konnte nicht vom Registrierungsserver importiert werden.</translation>
    </message>
    <message>
        <source>Failed to encrypt message for the Registration Server.</source>
        <translation>Die Nachricht an den Registrierungsserver konnte nicht verschlüsselt werden.</translation>
    </message>
    <message>
        <source>Failed to decrypt message from the Registration Server.</source>
        <translation>Die Nachricht vom Registrierungsserver konnte nicht entschlüsselt werden.</translation>
    </message>
    <message>
        <source>Reply cannot be encrypted.</source>
        <translation>Die Antwort kann nicht verschlüsselt werden.</translation>
    </message>
    <message>
        <source>Failed to connect to the Registration Server.</source>
        <translation>Die Verbindung zum Registrierungsserver ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Registration Server unknown.</source>
        <translation>Registrierungsserver unbekannt.</translation>
    </message>
    <message>
        <source>Your device has been removed.</source>
        <translation>Ihr Gerät wurde entfernt.</translation>
    </message>
    <message>
        <source>Product not found.</source>
        <translation>Produkt nicht gefunden.</translation>
    </message>
    <message>
        <source>Select a user with the email address: &quot;%1&quot;.</source>
        <translation>Wählen Sie einen Benutzer mit der E-Mail-Adresse „%1“ aus.</translation>
    </message>
    <message>
        <source>Select a user with the given email address.</source>
        <translation>Wählen Sie einen Benutzer mit der angegebenen E-Mail-Adresse aus.</translation>
    </message>
    <message>
        <source>The email address is used by a number of users, please enter a username.</source>
        <translation>Diese E-Mail-Adresse wird von mehreren Benutzern verwendet, bitte geben Sie einen Benutzernamen ein.</translation>
    </message>
    <message>
        <source>Host Server authorization failed.</source>
        <translation>Autorisierung beim Hosting-Server fehlgeschlagen.</translation>
    </message>
    <message>
        <source>No banner available.</source>
        <translation>Kein Banner verfügbar.</translation>
    </message>
    <message>
        <source>Registration Server does not support this function.</source>
        <translation>Der Registrierungsserver unterstützt diese Funktion nicht.</translation>
    </message>
    <message>
        <source>Access denied by Registration Server.</source>
        <translation>Zugriff durch den Registrierungsserver verweigert.</translation>
    </message>
    <message>
        <source>Space is not active.</source>
        <translation>Der Space ist nicht aktiv.</translation>
    </message>
    <message>
        <source>Internal error.</source>
        <translation>Interner Fehler.</translation>
    </message>
    <message>
        <source>This client is not authorized to contact foreign Registration Servers.</source>
        <translation>Dieser Client darf keine fremden Registrierungsserver kontaktieren.</translation>
    </message>
    <message>
        <source>No public key found.</source>
        <translation>Kein öffentlicher Schlüssel gefunden.</translation>
    </message>
    <message>
        <source>Unknown Registration Server.</source>
        <translation>Unbekannter Registrierungsserver.</translation>
    </message>
    <message>
        <source>Unable to verify authentication. Please contact the administrator of your login server.</source>
        <translation>Die Authentifizierung kann nicht überprüft werden. Bitte wenden Sie sich an den Administrator Ihres Anmeldeservers.</translation>
    </message>
    <message>
        <source>The key repository on your Registration Server is not enabled.</source>
        <translation>Der Schlüsselspeicher auf Ihrem Registrierungsserver ist nicht aktiviert.</translation>
    </message>
    <message>
        <source>An error occurred when accessing the Registration Server key repository.</source>
        <translation>Beim Zugriff auf den Schlüsselspeicher des Registrierungsservers ist ein Fehler aufgetreten.</translation>
    </message>
    <message>
        <source>Unknown Provider/Promotion Code: %1</source>
        <translation>Unbekannter Anbieter- oder Aktionscode: %1</translation>
    </message>
    <message>
        <source>Unable to identify the program origin. Please download the latest software from your Distributor&apos;s website.</source>
        <translation>Die Herkunft des Programms kann nicht festgestellt werden. Bitte laden Sie die neueste Software von der Website Ihres Anbieters herunter.</translation>
    </message>
    <message>
        <source>Username contains reserved characters.</source>
        <translation>Der Benutzername enthält reservierte Zeichen.</translation>
    </message>
    <message>
        <source>The user account has been deleted.</source>
        <translation>Das Benutzerkonto wurde gelöscht.</translation>
    </message>
    <message>
        <source>Insufficient privileges on Host Server</source>
        <translation>Unzureichende Rechte auf dem Hosting-Server</translation>
    </message>
    <message>
        <source>An unknown error has occurred (%1).</source>
        <translation>Ein unbekannter Fehler ist aufgetreten (%1).</translation>
    </message>
    <message>
        <source>Registration Server not specified.</source>
        <translation>Kein Registrierungsserver angegeben.</translation>
    </message>
    <message>
        <source>Unknown Registration Server: %1.</source>
        <translation>Unbekannter Registrierungsserver: %1.</translation>
    </message>
    <message>
        <source>Please enter a password.</source>
        <translation>Bitte geben Sie ein Passwort ein.</translation>
    </message>
    <message>
        <source>Password must be at least %1 characters long.</source>
        <translation>Das Passwort muss mindestens %1 Zeichen lang sein.</translation>
    </message>
    <message>
        <source>Please verify the password.</source>
        <translation>Bitte bestätigen Sie das Passwort.</translation>
    </message>
    <message>
        <source>The verification password does not match the new password.</source>
        <translation>Die Bestätigung stimmt nicht mit dem neuen Passwort überein.</translation>
    </message>
    <message>
        <source>Please enter the temporary password you received via email.</source>
        <translation>Bitte geben Sie das temporäre Passwort ein, das Sie per E-Mail erhalten haben.</translation>
    </message>
    <message>
        <source>Temporary password is incorrect.</source>
        <translation>Das temporäre Passwort ist falsch.</translation>
    </message>
    <message>
        <source>&lt;&lt; Back</source>
        <translation>&lt;&lt; Zurück</translation>
    </message>
    <message>
        <source>Operation Timed Out</source>
        <translation>Zeitüberschreitung des Vorgangs</translation>
    </message>
    <message>
        <source>Your login has expired, please login again</source>
        <translation>Ihre Anmeldung ist abgelaufen, bitte melden Sie sich erneut an</translation>
    </message>
    <message>
        <source>Possible reasons for failure: no internet connection, the server is not reachable or you have the wrong username/password.</source>
        <translation>Mögliche Ursachen: keine Internetverbindung, der Server ist nicht erreichbar oder Benutzername bzw. Passwort sind falsch.</translation>
    </message>
    <message>
        <source>Server response is empty. Check the server log file.</source>
        <translation>Die Antwort des Servers ist leer. Prüfen Sie die Protokolldatei des Servers.</translation>
    </message>
    <message>
        <source>Error: failed to decrypt request from the server.</source>
        <translation>Fehler: Die Anfrage des Servers konnte nicht entschlüsselt werden.</translation>
    </message>
    <message>
        <source>Encryption Error: failed to encrypt request for the server.</source>
        <translation>Verschlüsselungsfehler: Die Anfrage an den Server konnte nicht verschlüsselt werden.</translation>
    </message>
    <message>
        <source>Unknown Network Error</source>
        <translation>Unbekannter Netzwerkfehler</translation>
    </message>
    <message>
        <source>No registration server answers at %1. Check the address and that the server runs.</source>
        <translation>Unter %1 antwortet kein Registrierungsserver. Prüfen Sie die Adresse und ob der Server läuft.</translation>
    </message>
    <message>
        <source>The server at %1 answers, but it is no registration server. Check the address.</source>
        <translation>Der Server unter %1 antwortet, ist aber kein Registrierungsserver. Prüfen Sie die Adresse.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no address of a registration server: give one that starts with http:// or https://.</source>
        <translation>„%1“ ist keine Adresse eines Registrierungsservers: Geben Sie eine an, die mit http:// oder https:// beginnt.</translation>
    </message>
</context>
<context>
    <name>CMobileGuiStartUp</name>
    <message>
        <source>Checking registration data</source>
        <translation>Registrierungsdaten werden geprüft</translation>
    </message>
    <message>
        <source>Initializing application</source>
        <translation>Anwendung wird initialisiert</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Failed to initialize Quillmere. Please try again.
%1</source>
        <translation>Quillmere konnte nicht initialisiert werden. Bitte versuchen Sie es erneut.
%1</translation>
    </message>
    <message>
        <source>Complete...</source>
        <translation>Fertig …</translation>
    </message>
    <message>
        <source>Failed to initialize Quillmere.
Please try again.</source>
        <translation>Quillmere konnte nicht initialisiert werden.
Bitte versuchen Sie es erneut.</translation>
    </message>
</context>
<context>
    <name>CNativeAlertDialogPrivate</name>
    <message>
        <source>Username</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
</context>
<context>
    <name>CNativeButtonDialog</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Annehmen</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Verwerfen</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Verwerfen</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Ablehnen</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Ablehnen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>CNativeFileExport</name>
    <message>
        <source>Save file &apos;%1&apos;</source>
        <translation>Datei „%1“ speichern</translation>
    </message>
</context>
<context>
    <name>COfflineAvailableSpaceTask</name>
    <message>
        <source>Handle offline available files</source>
        <translation>Offline verfügbare Dateien verarbeiten</translation>
    </message>
</context>
<context>
    <name>CPathValidator</name>
    <message>
        <source>No Space name specified.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Kein Space-Name angegeben.</translation>
    </message>
    <message>
        <source>Invalid Space name.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Ungültiger Space-Name.</translation>
    </message>
    <message>
        <source>Space name too long.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Der Space-Name ist zu lang.</translation>
    </message>
    <message>
        <source>The Space path is too long.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Der Space-Pfad ist zu lang.</translation>
    </message>
    <message>
        <source>An inactive Space with this name already exists.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Es gibt bereits einen inaktiven Space mit diesem Namen.</translation>
    </message>
    <message>
        <source>An active Space with this name already exists.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Es gibt bereits einen aktiven Space mit diesem Namen.</translation>
    </message>
    <message>
        <source>A Space with this path already exists.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Es gibt bereits einen Space mit diesem Pfad.</translation>
    </message>
    <message>
        <source>The Space folder is located in an existing Space &quot;%1&quot;.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Der Space-Ordner liegt im bestehenden Space „%1“.</translation>
    </message>
    <message>
        <source>The Space folder contains an existing Space &quot;%1&quot;.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Der Space-Ordner enthält den bestehenden Space „%1“.</translation>
    </message>
    <message>
        <source>Path Invalid: The path does not exist</source>
        <translation>Ungültiger Pfad: Der Pfad existiert nicht</translation>
    </message>
    <message>
        <source>Path Invalid: The path is not a directory</source>
        <translation>Ungültiger Pfad: Der Pfad ist kein Ordner</translation>
    </message>
    <message>
        <source>The Space path references an existing file.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Der Space-Pfad verweist auf eine bestehende Datei.</translation>
    </message>
    <message>
        <source>The Space folder contains hidden files.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Der Space-Ordner enthält versteckte Dateien.</translation>
    </message>
    <message>
        <source>The Space folder already exists.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Der Space-Ordner existiert bereits.</translation>
    </message>
    <message>
        <source>The Space folder is currently reserved as the standard path for your Spaces.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Der Space-Ordner ist derzeit als Standardpfad für Ihre Spaces reserviert.</translation>
    </message>
    <message>
        <source>The folder contains Quillmere internal data.</source>
        <translation>Der Ordner enthält interne Daten von Quillmere.</translation>
    </message>
    <message>
        <source>The folder is currently reserved for Quillmere.</source>
        <translation>Der Ordner ist derzeit für Quillmere reserviert.</translation>
    </message>
    <message>
        <source>The folder contains the Quillmere Data path.</source>
        <translation>Der Ordner enthält den Datenpfad von Quillmere.</translation>
    </message>
    <message>
        <source>The folder is currently reserved as the Quillmere Data path.</source>
        <translation>Der Ordner ist derzeit als Datenpfad von Quillmere reserviert.</translation>
    </message>
    <message>
        <source>The folder contains the new Quillmere Data path.</source>
        <translation>Der Ordner enthält den neuen Datenpfad von Quillmere.</translation>
    </message>
    <message>
        <source>The folder is currently reserved as the new Quillmere Data path.</source>
        <translation>Der Ordner ist derzeit als neuer Datenpfad von Quillmere reserviert.</translation>
    </message>
    <message>
        <source>The folder contains the old Quillmere Data path.</source>
        <translation>Der Ordner enthält den alten Datenpfad von Quillmere.</translation>
    </message>
    <message>
        <source>The folder is currently reserved as the old Quillmere Data path.</source>
        <translation>Der Ordner ist derzeit als alter Datenpfad von Quillmere reserviert.</translation>
    </message>
    <message>
        <source>The folder is currently reserved as your server and Space access backup path.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Der Ordner ist derzeit als Sicherungspfad für Ihre Server- und Space-Zugänge reserviert.</translation>
    </message>
    <message>
        <source>The volume does not exist.</source>
        <translation>Das Laufwerk existiert nicht.</translation>
    </message>
    <message>
        <source>Unable to get volume information.</source>
        <translation>Die Laufwerksinformationen konnten nicht abgerufen werden.</translation>
    </message>
    <message>
        <source>The volume type is not supported.</source>
        <translation>Der Laufwerkstyp wird nicht unterstützt.</translation>
    </message>
    <message>
        <source>The network volume is not supported.</source>
        <translation>Netzlaufwerke werden nicht unterstützt.</translation>
    </message>
    <message>
        <source>The volume is unknown.</source>
        <translation>Das Laufwerk ist unbekannt.</translation>
    </message>
    <message>
        <source>The volume is not writable.</source>
        <translation>Auf das Laufwerk kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>The path is not writable.</source>
        <translation>In den Pfad kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Path invalid: The path is not writable.</source>
        <translation>Ungültiger Pfad: In den Pfad kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Path invalid: possibly a linked volume.</source>
        <translation>Ungültiger Pfad: möglicherweise ein verknüpftes Laufwerk.</translation>
    </message>
</context>
<context>
    <name>CProxySettings</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>This proxy requires username and password for &quot;%1&quot;</source>
        <translation>Dieser Proxy verlangt Benutzername und Passwort für „%1“</translation>
    </message>
    <message>
        <source>Proxy Authentication Required</source>
        <translation>Proxy-Authentifizierung erforderlich</translation>
    </message>
</context>
<context>
    <name>CProxyTest</name>
    <message>
        <source>Unknown Error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>Empty Proxy Configuration URI</source>
        <translation>Leere URI der Proxy-Konfiguration</translation>
    </message>
    <message>
        <source>Could not read Pac File</source>
        <translation>Die PAC-Datei konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>Failed to request proxy for &quot;%1&quot;</source>
        <translation>Der Proxy für „%1“ konnte nicht abgefragt werden</translation>
    </message>
    <message>
        <source>Quillmere has been redirected to an unknown website</source>
        <translation>Quillmere wurde auf eine unbekannte Website umgeleitet</translation>
    </message>
</context>
<context>
    <name>CRegServer</name>
    <message>
        <source>%1&apos;s Quillmere Server</source>
        <translation>Quillmere-Server von %1</translation>
    </message>
</context>
<context>
    <name>CRightMap</name>
    <message>
        <source>Read (Anonymous)</source>
        <translation>Lesen (anonym)</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>Read/Write</source>
        <translation>Lesen/Schreiben</translation>
    </message>
    <message>
        <source>Superuser</source>
        <translation>Superuser</translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>Master-User</source>
        <translation>Hauptbenutzer</translation>
    </message>
    <message>
        <source>Custom Role %1</source>
        <translation>Eigene Rolle %1</translation>
    </message>
</context>
<context>
    <name>CScannerTask</name>
    <message>
        <source>Scanning</source>
        <translation>Prüfung auf Änderungen</translation>
    </message>
</context>
<context>
    <name>CScreenLockManager</name>
    <message>
        <source>Incorrect PIN</source>
        <translation>Falsche PIN</translation>
    </message>
    <message>
        <source>Incorrect password</source>
        <translation>Falsches Passwort</translation>
    </message>
    <message>
        <source>Please try again</source>
        <translation>Bitte versuchen Sie es erneut</translation>
    </message>
</context>
<context>
    <name>CScreenManager</name>
    <message>
        <source>Quillmere quit unexpectedly</source>
        <translation>Quillmere wurde unerwartet beendet</translation>
    </message>
    <message>
        <source>You can help improve the stability by providing the crash report along with the log files.

Would you like to send a report?</source>
        <translation>Sie können helfen, die Stabilität zu verbessern, indem Sie den Absturzbericht zusammen mit den Protokolldateien senden.

Möchten Sie einen Bericht senden?</translation>
    </message>
</context>
<context>
    <name>CSendLogFiles</name>
    <message>
        <source>Quillmere Support Request Information</source>
        <translation>Informationen zur Quillmere-Supportanfrage</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>Operating System:</source>
        <translation>Betriebssystem:</translation>
    </message>
    <message>
        <source>USB:</source>
        <translation>USB:</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Sprache:</translation>
    </message>
    <message>
        <source>Device Name:</source>
        <translation>Gerätename:</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <source>Registration Email:</source>
        <translation>Registrierungs-E-Mail:</translation>
    </message>
    <message>
        <source>Space URLS:</source>
        <comment>SPACEFOLDER</comment>
        <translation>Space-URLs:</translation>
    </message>
    <message>
        <source>Failed to prepare zip file.</source>
        <translation>Die ZIP-Datei konnte nicht vorbereitet werden.</translation>
    </message>
    <message>
        <source>Failed to read zip file.</source>
        <translation>Die ZIP-Datei konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Failed to upload: %1</source>
        <translation>Hochladen fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Zip error: %1</source>
        <translation>ZIP-Fehler: %1</translation>
    </message>
</context>
<context>
    <name>CServerListModel</name>
    <message>
        <source>Quillmere Cloud</source>
        <translation>Quillmere Cloud</translation>
    </message>
    <message>
        <source>Quillmere Personal Server</source>
        <translation>Quillmere Personal Server</translation>
    </message>
    <message>
        <source>WebDAV Server</source>
        <translation>WebDAV-Server</translation>
    </message>
    <message>
        <source>Remove Server</source>
        <translation>Server entfernen</translation>
    </message>
    <message>
        <source>Error deleting server</source>
        <translation>Fehler beim Löschen des Servers</translation>
    </message>
    <message>
        <source>Failed to delete server</source>
        <translation>Der Server konnte nicht gelöscht werden</translation>
    </message>
    <message>
        <source>The server address must start with http:// or https:// and name a host and, when given, a port from 1 to 65535.</source>
        <translation>Die Serveradresse muss mit http:// oder https:// beginnen und einen Host sowie gegebenenfalls einen Port von 1 bis 65535 nennen.</translation>
    </message>
    <message>
        <source>Error creating Server</source>
        <translation>Fehler beim Anlegen des Servers</translation>
    </message>
    <message>
        <source>A server with this name already exists.</source>
        <translation>Es gibt bereits einen Server mit diesem Namen.</translation>
    </message>
    <message>
        <source>Failed to create server</source>
        <translation>Der Server konnte nicht angelegt werden</translation>
    </message>
    <message>
        <source>Error updating Server</source>
        <translation>Fehler beim Ändern des Servers</translation>
    </message>
    <message>
        <source>Failed to update server</source>
        <translation>Der Server konnte nicht geändert werden</translation>
    </message>
    <message>
        <source>Failed to create server:
%1</source>
        <translation>Der Server konnte nicht angelegt werden:
%1</translation>
    </message>
    <message>
        <source>Failed to update server:
%1</source>
        <translation>Der Server konnte nicht geändert werden:
%1</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Import server access information from file &apos;%1&apos; failed.</source>
        <translation>Der Import der Serverzugangsdaten aus der Datei „%1“ ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Export server access information to file &apos;%1&apos; failed.</source>
        <translation>Der Export der Serverzugangsdaten in die Datei „%1“ ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>User &apos;%1&apos; wishes to inform you that the storage for the repository (repository ID %2) on server &apos;%3&apos; needs to be increased.</source>
        <translation>Benutzer „%1“ möchte Sie darüber informieren, dass der Speicherplatz für das Repository (Repository-ID %2) auf dem Server „%3“ erhöht werden muss.</translation>
    </message>
    <message>
        <source>The message to the owner could not be stored.</source>
        <translation>Die Nachricht an den Eigentümer konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Informed owner via email to increase storage.</source>
        <translation>Der Eigentümer wurde per E-Mail gebeten, den Speicherplatz zu erhöhen.</translation>
    </message>
</context>
<context>
    <name>CSettingsContext</name>
    <message>
        <source>Unlimited</source>
        <translation>Unbegrenzt</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation>Spaces</translation>
    </message>
    <message>
        <source>Move all active Spaces?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Alle aktiven Spaces verschieben?</translation>
    </message>
    <message>
        <source>Pending uploads will be canceled.</source>
        <translation>Ausstehende Uploads werden abgebrochen.</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Verschieben</translation>
    </message>
    <message>
        <source>Quillmere Data</source>
        <translation>Quillmere-Daten</translation>
    </message>
    <message>
        <source>Please choose a different path</source>
        <translation>Bitte wählen Sie einen anderen Pfad</translation>
    </message>
    <message>
        <source>Invalid Path</source>
        <translation>Ungültiger Pfad</translation>
    </message>
    <message>
        <source>Path Already Exists</source>
        <translation>Pfad existiert bereits</translation>
    </message>
    <message>
        <source>&apos;%1&apos; seems to be already used as a Quillmere Data location.
Please choose a different path</source>
        <translation>„%1“ wird anscheinend bereits als Speicherort für Quillmere-Daten verwendet.
Bitte wählen Sie einen anderen Pfad</translation>
    </message>
    <message>
        <source>%1
Please choose a different path</source>
        <translation>%1
Bitte wählen Sie einen anderen Pfad</translation>
    </message>
    <message>
        <source>Not enough free disk space</source>
        <comment>OTHER</comment>
        <translation>Nicht genügend freier Speicherplatz</translation>
    </message>
    <message>
        <source>There is not enough free disk space on %1.

Delete one or more files to free disk space, and then try again.

Available: %2
Required: %3</source>
        <comment>OTHER</comment>
        <translation>Auf %1 ist nicht genügend Speicherplatz frei.

Löschen Sie eine oder mehrere Dateien, um Speicherplatz freizugeben, und versuchen Sie es dann erneut.

Verfügbar: %2
Benötigt: %3</translation>
    </message>
    <message>
        <source>Import error</source>
        <translation>Importfehler</translation>
    </message>
    <message>
        <source>Key Repository</source>
        <translation>Schlüsselspeicher</translation>
    </message>
    <message>
        <source>Disabling the Key Repository on the Registration Server will delete all Space keys currently stored on the server!

A backup file containing all of your Space keys will be created and stored in the backups folder.

Are you sure you want to disable the Key Repository?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Wenn Sie den Schlüsselspeicher auf dem Registrierungsserver ausschalten, werden alle dort gespeicherten Space-Schlüssel gelöscht!

Eine Sicherungsdatei mit all Ihren Space-Schlüsseln wird erstellt und im Sicherungsordner abgelegt.

Möchten Sie den Schlüsselspeicher wirklich ausschalten?</translation>
    </message>
    <message>
        <source>The backup file of your Space keys could not be written, so the Key Repository stays enabled.
Please check the backups folder and try again.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Die Sicherungsdatei Ihrer Space-Schlüssel konnte nicht geschrieben werden, daher bleibt der Schlüsselspeicher eingeschaltet.
Bitte prüfen Sie den Sicherungsordner und versuchen Sie es erneut.</translation>
    </message>
</context>
<context>
    <name>CSnapshotTask</name>
    <message>
        <source>Snapshot</source>
        <translation>Momentaufnahme</translation>
    </message>
</context>
<context>
    <name>CSpace</name>
    <message>
        <source>No Free Disk Space</source>
        <translation>Kein freier Speicherplatz</translation>
    </message>
    <message>
        <source>Unable to connect to Proxy</source>
        <translation>Keine Verbindung zum Proxy</translation>
    </message>
    <message>
        <source>Proxy Authentication Failed</source>
        <translation>Proxy-Authentifizierung fehlgeschlagen</translation>
    </message>
    <message>
        <source>Access to Content Denied</source>
        <translation>Zugriff auf Inhalte verweigert</translation>
    </message>
    <message>
        <source>Failed to Access Content</source>
        <translation>Zugriff auf Inhalte fehlgeschlagen</translation>
    </message>
    <message>
        <source>Content Not Found</source>
        <translation>Inhalt nicht gefunden</translation>
    </message>
    <message>
        <source>Communications Protocol Failure</source>
        <translation>Fehler im Kommunikationsprotokoll</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Space is Read Only</source>
        <translation>Space ist schreibgeschützt</translation>
    </message>
    <message>
        <source>Error while decrypting Space data</source>
        <translation>Fehler beim Entschlüsseln der Space-Daten</translation>
    </message>
    <message>
        <source>A change cannot be applied: %1</source>
        <translation>Eine Änderung kann nicht übernommen werden: %1</translation>
    </message>
    <message>
        <source>Replaced by a symbolic link and not synchronized: %1</source>
        <translation>Durch einen symbolischen Link ersetzt und nicht synchronisiert: %1</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Error monitoring Space in file system</source>
        <translation>Fehler beim Überwachen des Spaces im Dateisystem</translation>
    </message>
    <message>
        <source>Error caused synchronization stop</source>
        <translation>Synchronisierung wegen eines Fehlers angehalten</translation>
    </message>
    <message>
        <source>Synchronization Off</source>
        <translation>Synchronisierung aus</translation>
    </message>
    <message>
        <source>The server has no room left for this Space</source>
        <translation>Auf dem Server ist kein Platz mehr für diesen Space</translation>
    </message>
    <message>
        <source>Unknown network error</source>
        <translation>Unbekannter Netzwerkfehler</translation>
    </message>
</context>
<context>
    <name>CSpaceFolderPolicy</name>
    <message>
        <source>The folder cannot hold a Space.</source>
        <translation>Dieser Ordner kann keinen Space aufnehmen.</translation>
    </message>
    <message>
        <source>A Space folder can only be made in your home folder, on removable media or in a folder of your own, never in a system folder.</source>
        <translation>Ein Space-Ordner kann nur in Ihrem persönlichen Ordner, auf Wechselmedien oder in einem eigenen Ordner angelegt werden, nie in einem Systemordner.</translation>
    </message>
</context>
<context>
    <name>CSpaceListModel</name>
    <message>
        <source>Invalid Path</source>
        <translation>Ungültiger Pfad</translation>
    </message>
    <message>
        <source>%1
Please choose a different path.</source>
        <translation>%1
Bitte wählen Sie einen anderen Pfad.</translation>
    </message>
    <message>
        <source>Error creating Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Fehler beim Erstellen des Spaces</translation>
    </message>
    <message>
        <source>Invalid Space path.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Ungültiger Space-Pfad.</translation>
    </message>
    <message>
        <source>Convert &apos;%1&apos; to a Space?</source>
        <comment>SPACEFOLDER</comment>
        <translation>„%1“ in einen Space umwandeln?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>Really activate Space %1?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Space %1 wirklich aktivieren?</translation>
    </message>
    <message>
        <source>Really restore Space %1?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Space %1 wirklich wiederherstellen?</translation>
    </message>
    <message numerus="yes">
        <source>Really activate %n Space(s)?</source>
        <comment>SPACEFOLDER</comment>
        <translation>
            <numerusform>%n Space wirklich aktivieren?</numerusform>
            <numerusform>%n Spaces wirklich aktivieren?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Really restore %n Space(s)?</source>
        <comment>SPACEFOLDER</comment>
        <translation>
            <numerusform>%n Space wirklich wiederherstellen?</numerusform>
            <numerusform>%n Spaces wirklich wiederherstellen?</numerusform>
        </translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>Aktivieren</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Advanced...</source>
        <translation>Erweitert …</translation>
    </message>
    <message>
        <source>Advanced Options:</source>
        <translation>Erweiterte Optionen:</translation>
    </message>
    <message>
        <source>Keep files on server</source>
        <translation>Dateien auf dem Server behalten</translation>
    </message>
    <message>
        <source>Download all files</source>
        <translation>Alle Dateien herunterladen</translation>
    </message>
    <message>
        <source>Select Space Location</source>
        <comment>SPACEFOLDER</comment>
        <translation>Speicherort des Spaces wählen</translation>
    </message>
    <message>
        <source>Copy files from backup</source>
        <translation>Dateien aus der Sicherung kopieren</translation>
    </message>
    <message>
        <source>Select location</source>
        <translation>Ort auswählen</translation>
    </message>
    <message>
        <source>Error activating Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Fehler beim Aktivieren des Spaces</translation>
    </message>
    <message>
        <source>Error restoring Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Fehler beim Wiederherstellen des Spaces</translation>
    </message>
    <message>
        <source>Really deactivate Space %1?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Space %1 wirklich deaktivieren?</translation>
    </message>
    <message numerus="yes">
        <source>Really deactivate %n Space(s)?</source>
        <comment>SPACEFOLDER</comment>
        <translation>
            <numerusform>%n Space wirklich deaktivieren?</numerusform>
            <numerusform>%n Spaces wirklich deaktivieren?</numerusform>
        </translation>
    </message>
    <message>
        <source>Deactivating a Space stops syncing. Already synced files can still be opened. New local changes will not sync until the Space is activated.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Wenn Sie einen Space deaktivieren, wird er nicht mehr synchronisiert. Bereits synchronisierte Dateien lassen sich weiterhin öffnen. Neue lokale Änderungen werden erst synchronisiert, wenn der Space wieder aktiviert ist.</translation>
    </message>
    <message>
        <source>Deactivate</source>
        <translation>Deaktivieren</translation>
    </message>
    <message>
        <source>Delete Space %1</source>
        <comment>SPACEFOLDER</comment>
        <translation>Space %1 löschen</translation>
    </message>
    <message numerus="yes">
        <source>Delete %n Space(s)</source>
        <comment>SPACEFOLDER</comment>
        <translation>
            <numerusform>%n Space löschen</numerusform>
            <numerusform>%n Spaces löschen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Leave Space(s)</source>
        <comment>SPACEFOLDER</comment>
        <translation>
            <numerusform>Space verlassen</numerusform>
            <numerusform>Spaces verlassen</numerusform>
        </translation>
    </message>
    <message>
        <source>Delete On Server</source>
        <translation>Auf dem Server löschen</translation>
    </message>
    <message>
        <source>Really leave Space %1?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Space %1 wirklich verlassen?</translation>
    </message>
    <message numerus="yes">
        <source>Really leave %n Space(s)?</source>
        <comment>SPACEFOLDER</comment>
        <translation>
            <numerusform>%n Space wirklich verlassen?</numerusform>
            <numerusform>%n Spaces wirklich verlassen?</numerusform>
        </translation>
    </message>
    <message>
        <source>Leave Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Space verlassen</translation>
    </message>
    <message>
        <source>Leave Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation>Spaces verlassen</translation>
    </message>
    <message>
        <source>Really delete Space %1?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Space %1 wirklich löschen?</translation>
    </message>
    <message numerus="yes">
        <source>Really delete %n Space(s)?</source>
        <comment>SPACEFOLDER</comment>
        <translation>
            <numerusform>%n Space wirklich löschen?</numerusform>
            <numerusform>%n Spaces wirklich löschen?</numerusform>
        </translation>
    </message>
    <message>
        <source>Delete Space on Server</source>
        <comment>SPACEFOLDER</comment>
        <translation>Space auf dem Server löschen</translation>
    </message>
    <message>
        <source>Delete Spaces on Server</source>
        <comment>SPACEFOLDER</comment>
        <translation>Spaces auf dem Server löschen</translation>
    </message>
    <message>
        <source>Would you really like to empty the trash of Space %1?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Möchten Sie den Papierkorb von Space %1 wirklich leeren?</translation>
    </message>
    <message numerus="yes">
        <source>Would you really like to empty the trash of %n Space(s)?</source>
        <comment>SPACEFOLDER</comment>
        <translation>
            <numerusform>Möchten Sie den Papierkorb von %n Space wirklich leeren?</numerusform>
            <numerusform>Möchten Sie die Papierkörbe von %n Spaces wirklich leeren?</numerusform>
        </translation>
    </message>
    <message>
        <source>Empty Trash</source>
        <translation>Papierkorb leeren</translation>
    </message>
    <message>
        <source>Toggle Available Offline</source>
        <translation>Offline-Verfügbarkeit umschalten</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Change Offline Availability?</source>
        <translation>Offline-Verfügbarkeit ändern?</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Einschalten</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Ausschalten</translation>
    </message>
    <message>
        <source>Do you really want to connect Space %1 to folder %2?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Möchten Sie Space %1 wirklich mit dem Ordner %2 verbinden?</translation>
    </message>
    <message>
        <source>The folder must be given with its full path.</source>
        <translation>Der Ordner muss mit vollständigem Pfad angegeben werden.</translation>
    </message>
    <message>
        <source>Move Space %1 to %2?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Space %1 nach %2 verschieben?</translation>
    </message>
    <message>
        <source>Pending uploads will be canceled.</source>
        <translation>Ausstehende Uploads werden abgebrochen.</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Verschieben</translation>
    </message>
    <message>
        <source>Rename Space %1 to %2?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Space %1 in %2 umbenennen?</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Invalid Space path.</source>
        <translation>Ungültiger Space-Pfad.</translation>
    </message>
    <message>
        <source>Error renaming Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Fehler beim Umbenennen des Spaces</translation>
    </message>
    <message>
        <source>Error moving Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Fehler beim Verschieben des Spaces</translation>
    </message>
    <message>
        <source>Scanning and Monitoring</source>
        <translation>Prüfen und Überwachen</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Periodic</source>
        <translation>Regelmäßig</translation>
    </message>
    <message>
        <source>Scan Interval</source>
        <translation>Prüfintervall</translation>
    </message>
    <message>
        <source>Delete Files in Trash After</source>
        <translation>Dateien im Papierkorb löschen nach</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Nie</translation>
    </message>
    <message>
        <source>Max Versions Stored on Server</source>
        <translation>Höchstzahl der Versionen auf dem Server</translation>
    </message>
    <message>
        <source>Unlimited</source>
        <translation>Unbegrenzt</translation>
    </message>
    <message>
        <source>The folder of Space %1 was replaced or emptied. Keep the server&apos;s files and fetch them again, or delete them on the server as they are gone here?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Der Ordner des Spaces %1 wurde ersetzt oder geleert. Sollen die Dateien auf dem Server bleiben und erneut geladen werden, oder sollen sie auf dem Server gelöscht werden, da sie hier fehlen?</translation>
    </message>
    <message>
        <source>Keep the Server&apos;s Files</source>
        <translation>Dateien auf dem Server behalten</translation>
    </message>
    <message>
        <source>Delete Them on the Server</source>
        <translation>Auf dem Server löschen</translation>
    </message>
</context>
<context>
    <name>CSpaceUser</name>
    <message>
        <source>Joined Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Dem Space beigetreten</translation>
    </message>
    <message>
        <source>Invited via email</source>
        <translation>Per E-Mail eingeladen</translation>
    </message>
    <message>
        <source>Invited</source>
        <translation>Eingeladen</translation>
    </message>
    <message>
        <source>Left Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Hat den Space verlassen</translation>
    </message>
    <message>
        <source>Kicked</source>
        <comment>SPACEFOLDER</comment>
        <translation>Entfernt</translation>
    </message>
    <message>
        <source>User #%1</source>
        <translation>Benutzer Nr. %1</translation>
    </message>
</context>
<context>
    <name>CStartUp</name>
    <message>
        <source>Starting Database</source>
        <translation>Datenbank wird gestartet</translation>
    </message>
    <message>
        <source>Database Started</source>
        <translation>Datenbank gestartet</translation>
    </message>
    <message>
        <source>Loading Registration Data</source>
        <translation>Registrierungsdaten werden geladen</translation>
    </message>
    <message>
        <source>Startup Error</source>
        <translation>Startfehler</translation>
    </message>
    <message>
        <source>Startup Failed</source>
        <translation>Start fehlgeschlagen</translation>
    </message>
    <message>
        <source>Cannot access Database</source>
        <translation>Kein Zugriff auf die Datenbank</translation>
    </message>
    <message>
        <source>failed to startup database</source>
        <translation>die Datenbank konnte nicht gestartet werden</translation>
    </message>
    <message>
        <source>The local API has no runtime folder (XDG_RUNTIME_DIR).</source>
        <translation>Die lokale Programmierschnittstelle hat keinen Laufzeitordner (XDG_RUNTIME_DIR).</translation>
    </message>
    <message>
        <source>The local API cannot listen on %1: the path is longer than %2 bytes.</source>
        <translation>Die lokale Programmierschnittstelle kann nicht unter %1 empfangen: Der Pfad ist länger als %2 Bytes.</translation>
    </message>
    <message>
        <source>The local API cannot listen on %1.</source>
        <translation>Die lokale Programmierschnittstelle kann nicht unter %1 empfangen.</translation>
    </message>
    <message>
        <source>Failed to create folder:
%1</source>
        <translation>Der Ordner konnte nicht angelegt werden:
%1</translation>
    </message>
    <message>
        <source>Loading registration information</source>
        <translation>Registrierungsinformationen werden geladen</translation>
    </message>
    <message>
        <source>Starting background tasks</source>
        <comment>SPACEFOLDER</comment>
        <translation>Hintergrundaufgaben werden gestartet</translation>
    </message>
    <message>
        <source>unable to import most recent backup</source>
        <translation>die letzte Sicherung konnte nicht importiert werden</translation>
    </message>
    <message>
        <source>%1: %2.</source>
        <translation>%1: %2.</translation>
    </message>
    <message>
        <source>failed to get database table count</source>
        <translation>die Anzahl der Datenbanktabellen konnte nicht ermittelt werden</translation>
    </message>
    <message>
        <source>unable to create database tables</source>
        <translation>die Datenbanktabellen konnten nicht angelegt werden</translation>
    </message>
    <message>
        <source>failed to load schema version</source>
        <translation>die Schemaversion konnte nicht geladen werden</translation>
    </message>
    <message>
        <source>the database was created by version %1 of Quillmere. Upgrade is required</source>
        <translation>die Datenbank wurde von Version %1 von Quillmere erstellt. Eine Aktualisierung ist erforderlich</translation>
    </message>
    <message>
        <source>Upgrading from Version %1</source>
        <translation>Aktualisierung von Version %1</translation>
    </message>
    <message>
        <source>Failed to Upgrade Database from Version %1</source>
        <translation>Die Datenbank konnte nicht von Version %1 aktualisiert werden</translation>
    </message>
    <message>
        <source>unable to remove Space folder decoration</source>
        <comment>SPACEFOLDER</comment>
        <translation>die Kennzeichnung der Space-Ordner konnte nicht entfernt werden</translation>
    </message>
    <message>
        <source>unable to delete old database</source>
        <translation>die alte Datenbank konnte nicht gelöscht werden</translation>
    </message>
    <message>
        <source>Importing Last Backup</source>
        <translation>Letzte Sicherung wird importiert</translation>
    </message>
    <message>
        <source>failed to startup database after deleting old version</source>
        <translation>die Datenbank konnte nach dem Löschen der alten Version nicht gestartet werden</translation>
    </message>
    <message>
        <source>unable to set database version</source>
        <translation>die Datenbankversion konnte nicht gesetzt werden</translation>
    </message>
    <message>
        <source>unable to update database tables</source>
        <translation>die Datenbanktabellen konnten nicht aktualisiert werden</translation>
    </message>
    <message>
        <source>unable to create database indices</source>
        <translation>die Datenbankindizes konnten nicht angelegt werden</translation>
    </message>
    <message>
        <source>unable to check Database Consistency</source>
        <translation>die Konsistenz der Datenbank konnte nicht geprüft werden</translation>
    </message>
    <message>
        <source>Checking Database Consistency ...</source>
        <translation>Konsistenz der Datenbank wird geprüft …</translation>
    </message>
    <message>
        <source>unable to finish Database Update</source>
        <translation>die Aktualisierung der Datenbank konnte nicht abgeschlossen werden</translation>
    </message>
    <message>
        <source>The destination of the new Quillmere Data location seems to be already in use by another installation.</source>
        <translation>Das Ziel des neuen Speicherorts für Quillmere-Daten wird anscheinend bereits von einer anderen Installation verwendet.</translation>
    </message>
    <message>
        <source>Moving Quillmere Data location</source>
        <translation>Speicherort der Quillmere-Daten wird verschoben</translation>
    </message>
</context>
<context>
    <name>CStringHelper</name>
    <message>
        <source>%1 (*)</source>
        <translation>%1 (*)</translation>
    </message>
</context>
<context>
    <name>CSynchronizer</name>
    <message>
        <source>Quillmere notification for file %1 in Space %2</source>
        <comment>SPACEFOLDER</comment>
        <translation>Quillmere-Benachrichtigung zur Datei %1 im Space %2</translation>
    </message>
    <message>
        <source>Space:	%1
File:	%2

</source>
        <comment>SPACEFOLDER</comment>
        <translation>Space:	%1
Datei:	%2

</translation>
    </message>
    <message>
        <source>Quillmere notification in Space %2</source>
        <comment>SPACEFOLDER</comment>
        <translation>Quillmere-Benachrichtigung im Space %2</translation>
    </message>
    <message>
        <source>Space:	%1

</source>
        <comment>SPACEFOLDER</comment>
        <translation>Space:	%1

</translation>
    </message>
</context>
<context>
    <name>CSynchronizerTask</name>
    <message>
        <source>Synchronizing</source>
        <translation>Synchronisierung</translation>
    </message>
</context>
<context>
    <name>CSystemTray</name>
    <message>
        <source>Connecting...</source>
        <translation>Verbindung wird hergestellt …</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Syncing...</source>
        <translation>Wird synchronisiert …</translation>
    </message>
    <message>
        <source>Up to date</source>
        <translation>Auf dem neuesten Stand</translation>
    </message>
    <message numerus="yes">
        <source>Upload: %n file(s) remaining</source>
        <translation>
            <numerusform>Hochladen: noch %n Datei</numerusform>
            <numerusform>Hochladen: noch %n Dateien</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Download: %n file(s) remaining</source>
        <translation>
            <numerusform>Herunterladen: noch %n Datei</numerusform>
            <numerusform>Herunterladen: noch %n Dateien</numerusform>
        </translation>
    </message>
    <message>
        <source>User Account Deactivated</source>
        <translation>Benutzerkonto deaktiviert</translation>
    </message>
    <message>
        <source>Invitations: %1 unread</source>
        <translation>Einladungen: %1 ungelesen</translation>
    </message>
    <message>
        <source>Activities: %1 new</source>
        <translation>Aktivitäten: %1 neu</translation>
    </message>
    <message>
        <source>Quillmere keeps running in the notification area and goes on syncing. Choose &quot;Quit&quot; in its menu to end it.</source>
        <translation>Quillmere läuft im Benachrichtigungsbereich weiter und synchronisiert weiter. Wählen Sie „Beenden“ in seinem Menü, um es zu beenden.</translation>
    </message>
    <message>
        <source>Waiting to sync</source>
        <translation>Wartet auf Synchronisierung</translation>
    </message>
</context>
<context>
    <name>CUpdateInfo</name>
    <message>
        <source>Update Disabled</source>
        <translation>Aktualisierung ausgeschaltet</translation>
    </message>
    <message>
        <source>Failed to Check for updates</source>
        <translation>Die Suche nach Aktualisierungen ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>Update available</source>
        <translation>Aktualisierung verfügbar</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;%1&quot;&gt;Update available&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;%1&quot;&gt;Aktualisierung verfügbar&lt;/a&gt;</translation>
    </message>
    <message>
        <source>There is an update to version %1 available</source>
        <translation>Eine Aktualisierung auf Version %1 ist verfügbar</translation>
    </message>
    <message>
        <source>No updates available</source>
        <translation>Keine Aktualisierungen verfügbar</translation>
    </message>
</context>
<context>
    <name>CUserListModel</name>
    <message>
        <source>Really remove user %1?</source>
        <translation>Benutzer %1 wirklich entfernen?</translation>
    </message>
    <message numerus="yes">
        <source>Really remove %n user(s)?</source>
        <translation>
            <numerusform>%n Benutzer wirklich entfernen?</numerusform>
            <numerusform>%n Benutzer wirklich entfernen?</numerusform>
        </translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
</context>
<context>
    <name>CVersionListModel</name>
    <message>
        <source>Would you really like to permanently delete version: %1?</source>
        <translation>Möchten Sie die Version %1 wirklich endgültig löschen?</translation>
    </message>
    <message>
        <source>Delete on Server</source>
        <translation>Auf dem Server löschen</translation>
    </message>
    <message>
        <source>Resolve conflict?</source>
        <translation>Konflikt lösen?</translation>
    </message>
    <message>
        <source>Resolve conflict and make version: %1 current?</source>
        <translation>Konflikt lösen und Version %1 zur aktuellen machen?</translation>
    </message>
    <message>
        <source>Resolve conflict</source>
        <translation>Konflikt lösen</translation>
    </message>
    <message>
        <source>Make version: %1 current?</source>
        <translation>Version %1 zur aktuellen machen?</translation>
    </message>
    <message>
        <source>Make Current</source>
        <translation>Zur aktuellen machen</translation>
    </message>
    <message>
        <source>Change Offline Availability?</source>
        <translation>Offline-Verfügbarkeit ändern?</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Einschalten</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Ausschalten</translation>
    </message>
</context>
<context>
    <name>CheckAccountReActivationPage</name>
    <message>
        <source>Account Activation</source>
        <translation>Kontoaktivierung</translation>
    </message>
    <message>
        <source>Proxy settings</source>
        <translation>Proxy-Einstellungen</translation>
    </message>
    <message>
        <source>Resend email</source>
        <translation>E-Mail erneut senden</translation>
    </message>
    <message>
        <source>Check Activation</source>
        <translation>Aktivierung prüfen</translation>
    </message>
</context>
<context>
    <name>CommentsEmailPage</name>
    <message>
        <source>Send E-mail</source>
        <translation>E-Mail senden</translation>
    </message>
    <message>
        <source>Recipients</source>
        <translation>Empfänger</translation>
    </message>
    <message>
        <source>Send to all members</source>
        <translation>An alle Mitglieder senden</translation>
    </message>
    <message>
        <source>Note: This e-mail will be sent unencrypted. Please do not send sensitive information.</source>
        <translation>Hinweis: Diese E-Mail wird unverschlüsselt gesendet. Bitte senden Sie keine vertraulichen Informationen.</translation>
    </message>
</context>
<context>
    <name>CommentsScreen</name>
    <message>
        <source>Comments</source>
        <translation>Kommentare</translation>
    </message>
    <message>
        <source>For file:
%1</source>
        <translation>Für die Datei:
%1</translation>
    </message>
    <message>
        <source>In Space:
%1</source>
        <comment>SPACEFOLDER</comment>
        <translation>Im Space:
%1</translation>
    </message>
    <message>
        <source>There are currently no comments.</source>
        <translation>Zurzeit gibt es keine Kommentare.</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Kommentar</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Send Email</source>
        <translation>E-Mail senden</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
</context>
<context>
    <name>ContactInformationPage</name>
    <message>
        <source>Username</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Telefon</translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation>Mobil</translation>
    </message>
    <message>
        <source>Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation>Spaces</translation>
    </message>
</context>
<context>
    <name>CreateSpaceScreen</name>
    <message>
        <source>Create Space</source>
        <translation>Neuer Space</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Select Existing Folder</source>
        <translation>Bestehenden Ordner auswählen</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>No server is available for a new Space. Add one in the settings under &quot;Host Server&quot;.</source>
        <translation>Für einen neuen Space ist kein Server verfügbar. Fügen Sie in den Einstellungen unter „Hosting-Server“ einen hinzu.</translation>
    </message>
    <message>
        <source>Select folder</source>
        <translation>Ordner auswählen</translation>
    </message>
</context>
<context>
    <name>DesktopTopBar</name>
    <message>
        <source>Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation>Spaces</translation>
    </message>
    <message>
        <source>Invitations</source>
        <translation>Einladungen</translation>
    </message>
    <message>
        <source>Activities</source>
        <translation>Aktivitäten</translation>
    </message>
</context>
<context>
    <name>DisableGUI</name>
    <message>
        <source>Your user account has been deactivated on the Registration Server.

Please contact the administrator for further information.</source>
        <translation>Ihr Benutzerkonto wurde auf dem Registrierungsserver deaktiviert.

Bitte wenden Sie sich für weitere Informationen an den Administrator.</translation>
    </message>
</context>
<context>
    <name>EmailList</name>
    <message>
        <source>Email address</source>
        <translation>E-Mail-Adresse</translation>
    </message>
    <message>
        <source>Set Permission</source>
        <translation>Berechtigung festlegen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>User name or email address</source>
        <translation>Benutzername oder E-Mail-Adresse</translation>
    </message>
</context>
<context>
    <name>EulaScreen</name>
    <message>
        <source>License Agreement</source>
        <translation>Lizenzvertrag</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Ablehnen</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Annehmen</translation>
    </message>
</context>
<context>
    <name>FileDelegate</name>
    <message>
        <source>Offline</source>
        <translation>Offline verfügbar</translation>
    </message>
    <message>
        <source>Read-only</source>
        <translation>Schreibgeschützt</translation>
    </message>
    <message>
        <source>Commented</source>
        <translation>Kommentiert</translation>
    </message>
    <message>
        <source>Published</source>
        <translation>Veröffentlicht</translation>
    </message>
</context>
<context>
    <name>FileInformationScreen</name>
    <message>
        <source>Version conflict</source>
        <translation>Versionskonflikt</translation>
    </message>
    <message>
        <source>Quillmere cannot determine which version of this file should be the current version (this can happen if two people edit the file at the same time).</source>
        <translation>Quillmere kann nicht feststellen, welche Version dieser Datei die aktuelle sein soll (das kann passieren, wenn zwei Personen die Datei gleichzeitig bearbeiten).</translation>
    </message>
    <message>
        <source>Please go into the list of versions and manually mark one as the &apos;current&apos; version.</source>
        <translation>Bitte öffnen Sie die Versionsliste und markieren Sie eine Version von Hand als „aktuelle“ Version.</translation>
    </message>
    <message>
        <source>Name conflict</source>
        <translation>Namenskonflikt</translation>
    </message>
    <message>
        <source>There is another file in this folder with the same name. Please pick a new name for one of the files.</source>
        <translation>In diesem Ordner gibt es eine weitere Datei mit demselben Namen. Bitte geben Sie einer der Dateien einen neuen Namen.</translation>
    </message>
    <message>
        <source>Invalid path/name</source>
        <translation>Ungültiger Pfad oder Name</translation>
    </message>
    <message>
        <source>The path or name of this file is invalid to the operating system (eg. too long)</source>
        <translation>Pfad oder Name dieser Datei sind für das Betriebssystem ungültig (z. B. zu lang)</translation>
    </message>
    <message>
        <source>Read only</source>
        <translation>Schreibgeschützt</translation>
    </message>
    <message>
        <source>Deleting Space</source>
        <translation>Space wird gelöscht</translation>
    </message>
    <message>
        <source>Joining Space</source>
        <translation>Space wird beigetreten</translation>
    </message>
    <message>
        <source>Read-only</source>
        <translation>Schreibgeschützt</translation>
    </message>
    <message>
        <source>This file is read-only</source>
        <translation>Diese Datei ist schreibgeschützt</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informationen</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>loading...</source>
        <translation>wird geladen …</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Versions</source>
        <translation>Versionen</translation>
    </message>
    <message numerus="yes">
        <source>%n Version(s) published</source>
        <translation>
            <numerusform>%n Version veröffentlicht</numerusform>
            <numerusform>%n Versionen veröffentlicht</numerusform>
        </translation>
    </message>
    <message>
        <source>Available Offline</source>
        <translation>Offline verfügbar</translation>
    </message>
    <message>
        <source>Resolve Conflict</source>
        <translation>Konflikt lösen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation>URL kopieren</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Veröffentlichen</translation>
    </message>
    <message>
        <source>Unpublish All Versions</source>
        <translation>Veröffentlichung aller Versionen aufheben</translation>
    </message>
    <message>
        <source>Folder Name</source>
        <translation>Ordnername</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>New Name</source>
        <translation>Neuer Name</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
</context>
<context>
    <name>FileItemComponent</name>
    <message>
        <source>Comments</source>
        <translation>Kommentare</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informationen</translation>
    </message>
    <message>
        <source>Restore from Trash</source>
        <translation>Aus dem Papierkorb wiederherstellen</translation>
    </message>
    <message>
        <source>Delete on Server</source>
        <translation>Auf dem Server löschen</translation>
    </message>
    <message>
        <source>Move/Copy/Open/Share</source>
        <translation>Verschieben/Kopieren/Öffnen/Teilen</translation>
    </message>
    <message>
        <source>Disable Offline Availability</source>
        <translation>Offline-Verfügbarkeit ausschalten</translation>
    </message>
    <message>
        <source>Enable Offline Availability</source>
        <translation>Offline-Verfügbarkeit einschalten</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>In den Papierkorb verschieben</translation>
    </message>
    <message>
        <source>Last Change: %1
</source>
        <translation>Letzte Änderung: %1
</translation>
    </message>
    <message>
        <source>Modified by: %1</source>
        <translation>Geändert von: %1</translation>
    </message>
</context>
<context>
    <name>FilePicker</name>
    <message>
        <source>Choose File</source>
        <translation>Datei auswählen</translation>
    </message>
</context>
<context>
    <name>FileVersionPage</name>
    <message>
        <source>Current Version</source>
        <translation>Aktuelle Version</translation>
    </message>
    <message>
        <source>All Versions</source>
        <translation>Alle Versionen</translation>
    </message>
    <message>
        <source>Loading ...</source>
        <translation>Wird geladen …</translation>
    </message>
    <message>
        <source>Resolve Conflict</source>
        <translation>Konflikt lösen</translation>
    </message>
    <message>
        <source>Make Current</source>
        <translation>Zur aktuellen machen</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Veröffentlichen</translation>
    </message>
    <message>
        <source>Open/Share</source>
        <translation>Öffnen/Teilen</translation>
    </message>
    <message>
        <source>Disable Offline Availability</source>
        <translation>Offline-Verfügbarkeit ausschalten</translation>
    </message>
    <message>
        <source>Enable Offline Availability</source>
        <translation>Offline-Verfügbarkeit einschalten</translation>
    </message>
    <message>
        <source>Delete on Server</source>
        <translation>Auf dem Server löschen</translation>
    </message>
    <message>
        <source>%1 made version %2 current at %3.</source>
        <translation>%1 hat Version %2 am %3 zur aktuellen gemacht.</translation>
    </message>
</context>
<context>
    <name>FileVersionPublishPage</name>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Veröffentlichen</translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation>URL kopieren</translation>
    </message>
    <message>
        <source>Not supported by Server</source>
        <translation>Vom Server nicht unterstützt</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Festgelegt</translation>
    </message>
    <message>
        <source>Not set</source>
        <translation>Nicht festgelegt</translation>
    </message>
    <message>
        <source>Version %1/%2</source>
        <translation>Version %1/%2</translation>
    </message>
    <message>
        <source>Expires</source>
        <translation>Läuft ab</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Unpublish</source>
        <translation>Veröffentlichung aufheben</translation>
    </message>
    <message>
        <source>Expiry days</source>
        <translation>Tage bis zum Ablauf</translation>
    </message>
    <message>
        <source>Please enter the amount of days until the published version should expire:</source>
        <translation>Bitte geben Sie die Anzahl der Tage ein, nach denen die veröffentlichte Version ablaufen soll:</translation>
    </message>
    <message>
        <source>Published version will never expire.</source>
        <translation>Die veröffentlichte Version läuft nie ab.</translation>
    </message>
    <message>
        <source>Published version will expire on %1.</source>
        <translation>Die veröffentlichte Version läuft am %1 ab.</translation>
    </message>
    <message>
        <source>Expiry days from today</source>
        <translation>Tage ab heute bis zum Ablauf</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>New Password</source>
        <translation>Neues Passwort</translation>
    </message>
    <message>
        <source>Please enter a password for the published version:</source>
        <translation>Bitte geben Sie ein Passwort für die veröffentlichte Version ein:</translation>
    </message>
</context>
<context>
    <name>FolderGrid</name>
    <message>
        <source>Disable Offline Availability</source>
        <translation>Offline-Verfügbarkeit ausschalten</translation>
    </message>
    <message>
        <source>Enable Offline Availability</source>
        <translation>Offline-Verfügbarkeit einschalten</translation>
    </message>
</context>
<context>
    <name>FolderScreen</name>
    <message>
        <source>No search results found.</source>
        <translation>Keine Suchergebnisse gefunden.</translation>
    </message>
    <message>
        <source>There are currently no trashed files or folders.</source>
        <translation>Zurzeit gibt es keine Dateien oder Ordner im Papierkorb.</translation>
    </message>
    <message>
        <source>There are currently no files or folders.</source>
        <translation>Zurzeit gibt es keine Dateien oder Ordner.</translation>
    </message>
    <message>
        <source>There are currently no files or folders.&lt;br/&gt;&lt;br/&gt;Drop files or folders here&lt;br/&gt;or&lt;br/&gt;create a &lt;a href=&apos;new_folder&apos;&gt;new folder&lt;/a&gt;.</source>
        <translation>Zurzeit gibt es keine Dateien oder Ordner.&lt;br/&gt;&lt;br/&gt;Legen Sie Dateien oder Ordner hier ab&lt;br/&gt;oder&lt;br/&gt;erstellen Sie einen &lt;a href=&apos;new_folder&apos;&gt;neuen Ordner&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>There are currently no files or folders.&lt;br/&gt;Create a &lt;a href=&apos;new_folder&apos;&gt;new folder&lt;/a&gt;&lt;br/&gt;or&lt;br/&gt;import &lt;a href=&apos;new_files&apos;&gt;files&lt;/a&gt;.</source>
        <translation>Zurzeit gibt es keine Dateien oder Ordner.&lt;br/&gt;Erstellen Sie einen &lt;a href=&apos;new_folder&apos;&gt;neuen Ordner&lt;/a&gt;&lt;br/&gt;oder&lt;br/&gt;importieren Sie &lt;a href=&apos;new_files&apos;&gt;Dateien&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sortieren</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Neuer Ordner</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>List</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Raster</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Create Folder</source>
        <translation>Ordner erstellen</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Erstellen</translation>
    </message>
</context>
<context>
    <name>ForgotPasswordPage</name>
    <message>
        <source>Forgot Password</source>
        <translation>Passwort vergessen</translation>
    </message>
    <message>
        <source>Proxy settings</source>
        <translation>Proxy-Einstellungen</translation>
    </message>
    <message>
        <source>A temporary password will be sent to your registered email address.</source>
        <translation>Ein temporäres Passwort wird an Ihre registrierte E-Mail-Adresse gesendet.</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Request temporary password</source>
        <translation>Temporäres Passwort anfordern</translation>
    </message>
    <message>
        <source>Use web form</source>
        <translation>Webformular verwenden</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>The temporary password was sent via email.</source>
        <translation>Das temporäre Passwort wurde per E-Mail gesendet.</translation>
    </message>
    <message>
        <source>Temporary Password</source>
        <translation>Temporäres Passwort</translation>
    </message>
    <message>
        <source>New Password</source>
        <translation>Neues Passwort</translation>
    </message>
    <message>
        <source>Repeat Password</source>
        <translation>Passwort wiederholen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
</context>
<context>
    <name>ForgotPasswordPageWeb</name>
    <message>
        <source>Set Password</source>
        <translation>Passwort festlegen</translation>
    </message>
    <message>
        <source>Proxy settings</source>
        <translation>Proxy-Einstellungen</translation>
    </message>
    <message>
        <source>Regular set-password form</source>
        <translation>Normales Formular zum Festlegen des Passworts</translation>
    </message>
    <message>
        <source>Register Now</source>
        <translation>Jetzt registrieren</translation>
    </message>
</context>
<context>
    <name>HelpScreen</name>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
</context>
<context>
    <name>ISpaceAdmission</name>
    <message>
        <source>Spaces cannot be added in this program.</source>
        <translation>In diesem Programm können keine Spaces hinzugefügt werden.</translation>
    </message>
</context>
<context>
    <name>ISpaceSetUp</name>
    <message>
        <source>Spaces cannot be set up in this program.</source>
        <translation>In diesem Programm können keine Spaces eingerichtet werden.</translation>
    </message>
</context>
<context>
    <name>IntroScreen</name>
    <message>
        <source>Share access to
your documents</source>
        <translation>Zugriff auf Ihre
Dokumente teilen</translation>
    </message>
    <message>
        <source>Certified secure
data transfer</source>
        <translation>Zertifiziert sichere
Datenübertragung</translation>
    </message>
    <message>
        <source>Automatic backup
of your data</source>
        <translation>Automatische Sicherung
Ihrer Daten</translation>
    </message>
    <message>
        <source>Welcome to</source>
        <translation>Willkommen bei</translation>
    </message>
    <message>
        <source>Start now</source>
        <translation>Jetzt starten</translation>
    </message>
</context>
<context>
    <name>InvitationListInformationScreen</name>
    <message>
        <source>Information</source>
        <translation>Informationen</translation>
    </message>
    <message>
        <source>loading...</source>
        <translation>wird geladen …</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Eigentümer</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Nachricht</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Annehmen</translation>
    </message>
</context>
<context>
    <name>InvitationListScreen</name>
    <message>
        <source>Invitations</source>
        <translation>Einladungen</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informationen</translation>
    </message>
    <message>
        <source>Accept Invitation</source>
        <translation>Einladung annehmen</translation>
    </message>
    <message>
        <source>Reject Invitation</source>
        <translation>Einladung ablehnen</translation>
    </message>
    <message>
        <source>No search results found.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Keine Suchergebnisse gefunden.</translation>
    </message>
    <message>
        <source>You have not received any invitations.&lt;br/&gt;&lt;br/&gt;To invite users to a Space please do so from &lt;a href=&apos;active_spaces&apos;&gt;Active Spaces&lt;/a&gt; by expanding or swiping the desired Space from right-to-left, and selecting the invite button.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Sie haben keine Einladungen erhalten.&lt;br/&gt;&lt;br/&gt;Um Benutzer in einen Space einzuladen, öffnen Sie &lt;a href=&apos;active_spaces&apos;&gt;Aktive Spaces&lt;/a&gt;, klappen den gewünschten Space auf oder wischen ihn von rechts nach links und wählen die Schaltfläche „Einladen“.</translation>
    </message>
</context>
<context>
    <name>KXActions</name>
    <message>
        <source>Quillmere</source>
        <translation>Quillmere</translation>
    </message>
    <message>
        <source>&amp;Open %1</source>
        <translation>%1 ö&amp;ffnen</translation>
    </message>
    <message>
        <source>Retrieving Status...</source>
        <translation>Status wird abgerufen …</translation>
    </message>
    <message>
        <source>&amp;Create Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>&amp;Space erstellen</translation>
    </message>
    <message>
        <source>Show &amp;Invitations</source>
        <translation>&amp;Einladungen anzeigen</translation>
    </message>
    <message>
        <source>Show &amp;Activities</source>
        <translation>&amp;Aktivitäten anzeigen</translation>
    </message>
    <message>
        <source>Show Address Book</source>
        <translation>Adressbuch anzeigen</translation>
    </message>
    <message>
        <source>Show &amp;Settings</source>
        <translation>Ei&amp;nstellungen anzeigen</translation>
    </message>
    <message>
        <source>Invite &amp;Member</source>
        <translation>&amp;Mitglied einladen</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
</context>
<context>
    <name>KXMobileMain</name>
    <message>
        <source>Quillmere</source>
        <translation>Quillmere</translation>
    </message>
</context>
<context>
    <name>KxErrorList</name>
    <message>
        <source>Error code: %1</source>
        <translation>Fehlercode: %1</translation>
    </message>
</context>
<context>
    <name>KxSwipable</name>
    <message>
        <source>Click Here for Additional Options</source>
        <translation>Hier klicken für weitere Optionen</translation>
    </message>
</context>
<context>
    <name>KxWebViewStandIn</name>
    <message>
        <source>Web pages cannot be shown with this display.</source>
        <translation>Webseiten können mit dieser Anzeige nicht dargestellt werden.</translation>
    </message>
</context>
<context>
    <name>ListToolRow</name>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sortieren</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
</context>
<context>
    <name>LoginScreen</name>
    <message>
        <source>Login</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Proxy settings</source>
        <translation>Proxy-Einstellungen</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Forgot Password?</source>
        <translation>Passwort vergessen?</translation>
    </message>
    <message>
        <source>Register Now</source>
        <translation>Jetzt registrieren</translation>
    </message>
    <message>
        <source>Web login form</source>
        <translation>Anmeldeformular im Web</translation>
    </message>
</context>
<context>
    <name>LoginScreenWeb</name>
    <message>
        <source>Login</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Proxy settings</source>
        <translation>Proxy-Einstellungen</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Standard login</source>
        <translation>Normale Anmeldung</translation>
    </message>
    <message>
        <source>Register Now</source>
        <translation>Jetzt registrieren</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Wiederholen</translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>Active Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation>Aktive Spaces</translation>
    </message>
    <message>
        <source>Inactive Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation>Inaktive Spaces</translation>
    </message>
    <message>
        <source>Invitations</source>
        <translation>Einladungen</translation>
    </message>
    <message>
        <source>Activities</source>
        <translation>Aktivitäten</translation>
    </message>
    <message>
        <source>Address Book</source>
        <translation>Adressbuch</translation>
    </message>
    <message>
        <source>Trash</source>
        <translation>Papierkorb</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Create Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Neuer Space</translation>
    </message>
</context>
<context>
    <name>MemberInformationPage</name>
    <message>
        <source>Information</source>
        <translation>Informationen</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Berechtigungen</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Telefon</translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation>Mobil</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
</context>
<context>
    <name>MenuBar</name>
    <message>
        <source>Search results for %1 containing &apos;%2&apos;:</source>
        <translation>Suchergebnisse für %1 mit „%2“:</translation>
    </message>
    <message>
        <source>Search results containing &apos;%2&apos;:</source>
        <translation>Suchergebnisse mit „%2“:</translation>
    </message>
    <message>
        <source>Search results for %1:</source>
        <translation>Suchergebnisse für %1:</translation>
    </message>
    <message>
        <source>Search results:</source>
        <translation>Suchergebnisse:</translation>
    </message>
    <message numerus="yes">
        <source>%n match(es)</source>
        <translation>
            <numerusform>%n Treffer</numerusform>
            <numerusform>%n Treffer</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MoveDocumentPage</name>
    <message>
        <source>File to move</source>
        <translation>Zu verschiebende Datei</translation>
    </message>
    <message>
        <source>File to copy</source>
        <translation>Zu kopierende Datei</translation>
    </message>
    <message>
        <source>Folder to move</source>
        <translation>Zu verschiebender Ordner</translation>
    </message>
    <message>
        <source>Folder to copy</source>
        <translation>Zu kopierender Ordner</translation>
    </message>
    <message>
        <source>Object to move</source>
        <translation>Zu verschiebendes Objekt</translation>
    </message>
    <message>
        <source>Object to copy</source>
        <translation>Zu kopierendes Objekt</translation>
    </message>
    <message>
        <source>Files to move</source>
        <translation>Zu verschiebende Dateien</translation>
    </message>
    <message>
        <source>Files to copy</source>
        <translation>Zu kopierende Dateien</translation>
    </message>
    <message>
        <source>Folders to move</source>
        <translation>Zu verschiebende Ordner</translation>
    </message>
    <message>
        <source>Folders to copy</source>
        <translation>Zu kopierende Ordner</translation>
    </message>
    <message>
        <source>Objects to move</source>
        <translation>Zu verschiebende Objekte</translation>
    </message>
    <message>
        <source>Objects to copy</source>
        <translation>Zu kopierende Objekte</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Verschieben</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Nach</translation>
    </message>
    <message>
        <source>Create Folder</source>
        <translation>Ordner erstellen</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Create Space</source>
        <translation>Neuer Space</translation>
    </message>
    <message>
        <source>Insufficient user rights</source>
        <translation>Unzureichende Benutzerrechte</translation>
    </message>
    <message>
        <source>Copying to this Space is not allowed.</source>
        <translation>In diesen Space darf nicht kopiert werden.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Erstellen</translation>
    </message>
</context>
<context>
    <name>MoveDocumentToFolderPage</name>
    <message>
        <source>The selected folder is empty, create a &lt;a href=&apos;new_folder&apos;&gt;new folder&lt;/a&gt; or &lt;a href=&apos;done&apos;&gt;move here&lt;/a&gt;.</source>
        <translation>Der ausgewählte Ordner ist leer. Erstellen Sie einen &lt;a href=&apos;new_folder&apos;&gt;neuen Ordner&lt;/a&gt; oder &lt;a href=&apos;done&apos;&gt;verschieben Sie hierher&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>The selected folder is empty, create a &lt;a href=&apos;new_folder&apos;&gt;new folder&lt;/a&gt; or &lt;a href=&apos;done&apos;&gt;copy here&lt;/a&gt;.</source>
        <translation>Der ausgewählte Ordner ist leer. Erstellen Sie einen &lt;a href=&apos;new_folder&apos;&gt;neuen Ordner&lt;/a&gt; oder &lt;a href=&apos;done&apos;&gt;kopieren Sie hierher&lt;/a&gt;.</translation>
    </message>
</context>
<context>
    <name>PasswordInputPage</name>
    <message>
        <source>Submit</source>
        <translation>Absenden</translation>
    </message>
</context>
<context>
    <name>PickerPage</name>
    <message>
        <source>Pictures (*.gif *.jpg *.jpeg *.png *.tif *.tiff)</source>
        <translation>Bilder (*.gif *.jpg *.jpeg *.png *.tif *.tiff)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Choose profile picture</source>
        <translation>Profilbild auswählen</translation>
    </message>
    <message>
        <source>Remove profile picture</source>
        <translation>Profilbild entfernen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Profile picture</source>
        <translation>Profilbild</translation>
    </message>
    <message>
        <source>Choose File</source>
        <translation>Datei auswählen</translation>
    </message>
</context>
<context>
    <name>PreviewScreen</name>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informationen</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Verschieben</translation>
    </message>
    <message>
        <source>Unpublish</source>
        <translation>Veröffentlichung aufheben</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Veröffentlichen</translation>
    </message>
    <message>
        <source>Available offline</source>
        <translation>Offline verfügbar</translation>
    </message>
    <message>
        <source>This file type cannot be previewed. It was opened with its application.</source>
        <translation>Für diesen Dateityp gibt es keine Vorschau. Die Datei wurde mit ihrem Programm geöffnet.</translation>
    </message>
</context>
<context>
    <name>ProfileScreen</name>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Set profile picture</source>
        <translation>Profilbild festlegen</translation>
    </message>
    <message>
        <source>Change profile picture</source>
        <translation>Profilbild ändern</translation>
    </message>
    <message>
        <source>Email address</source>
        <translation>E-Mail-Adresse</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Telefon</translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation>Mobil</translation>
    </message>
    <message>
        <source>Reset Password</source>
        <translation>Passwort zurücksetzen</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Abmelden</translation>
    </message>
</context>
<context>
    <name>ProviderCodeScreen</name>
    <message>
        <source>Proxy settings</source>
        <translation>Proxy-Einstellungen</translation>
    </message>
    <message>
        <source>Quillmere</source>
        <translation>Quillmere</translation>
    </message>
    <message>
        <source>Provider Code (Optional)</source>
        <translation>Anbietercode (optional)</translation>
    </message>
    <message>
        <source>What is a provider code?</source>
        <translation>Was ist ein Anbietercode?</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Register Now</source>
        <translation>Jetzt registrieren</translation>
    </message>
    <message>
        <source>Provider Code</source>
        <translation>Anbietercode</translation>
    </message>
    <message>
        <source>&lt;b&gt;Provider Code:&lt;/b&gt;&lt;br&gt;The provider code selects who provides your services: the registration service that keeps your user name, password and e-mail address, and the default cloud storage.&lt;br&gt;&lt;br&gt;Enter it in two cases: when you use Quillmere for the first time with a particular service provider (the code is on the provider&apos;s web site), and when your services come from your company&apos;s IT department (ask your system administrator).</source>
        <translation>&lt;b&gt;Anbietercode:&lt;/b&gt;&lt;br&gt;Der Anbietercode legt fest, wer Ihre Dienste bereitstellt: den Registrierungsdienst, der Ihren Benutzernamen, Ihr Passwort und Ihre E-Mail-Adresse verwaltet, und den Standard-Cloudspeicher.&lt;br&gt;&lt;br&gt;Geben Sie ihn in zwei Fällen ein: wenn Sie Quillmere zum ersten Mal mit einem bestimmten Dienstanbieter verwenden (der Code steht auf der Website des Anbieters) und wenn Ihre Dienste von der IT-Abteilung Ihres Unternehmens kommen (fragen Sie Ihren Systemadministrator).</translation>
    </message>
    <message>
        <source>More info</source>
        <translation>Weitere Informationen</translation>
    </message>
</context>
<context>
    <name>PullDownToRefresh</name>
    <message>
        <source>Pull down to refresh</source>
        <translation>Zum Aktualisieren nach unten ziehen</translation>
    </message>
    <message>
        <source>Refreshing...</source>
        <translation>Wird aktualisiert …</translation>
    </message>
</context>
<context>
    <name>RegistrationPage</name>
    <message>
        <source>Registration</source>
        <translation>Registrierung</translation>
    </message>
    <message>
        <source>Proxy settings</source>
        <translation>Proxy-Einstellungen</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Email address</source>
        <translation>E-Mail-Adresse</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Repeat Password</source>
        <translation>Passwort wiederholen</translation>
    </message>
    <message>
        <source>Accept newsletter</source>
        <translation>Newsletter abonnieren</translation>
    </message>
    <message>
        <source>I accept the terms and conditions</source>
        <translation>Ich akzeptiere die Nutzungsbedingungen</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Registrieren</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Go to web registration</source>
        <translation>Zur Registrierung im Web</translation>
    </message>
    <message>
        <source>Terms of Use</source>
        <translation>Nutzungsbedingungen</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Ablehnen</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Annehmen</translation>
    </message>
</context>
<context>
    <name>RegistrationPageWeb</name>
    <message>
        <source>Registration</source>
        <translation>Registrierung</translation>
    </message>
    <message>
        <source>Proxy settings</source>
        <translation>Proxy-Einstellungen</translation>
    </message>
    <message>
        <source>Standard registration</source>
        <translation>Normale Registrierung</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Wiederholen</translation>
    </message>
</context>
<context>
    <name>ResetPasswordPage</name>
    <message>
        <source>Unable to set password</source>
        <translation>Das Passwort konnte nicht gesetzt werden</translation>
    </message>
    <message>
        <source>Passwords don&apos;t match</source>
        <translation>Die Passwörter stimmen nicht überein</translation>
    </message>
    <message>
        <source>Password changed</source>
        <translation>Passwort geändert</translation>
    </message>
    <message>
        <source>Password has been changed</source>
        <translation>Das Passwort wurde geändert</translation>
    </message>
    <message>
        <source>Forgot Password</source>
        <translation>Passwort vergessen</translation>
    </message>
    <message>
        <source>A temporary password will be sent to your registered email address.</source>
        <translation>Ein temporäres Passwort wird an Ihre registrierte E-Mail-Adresse gesendet.</translation>
    </message>
    <message>
        <source>Reset Password</source>
        <translation>Passwort zurücksetzen</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>The temporary password was sent via email.</source>
        <translation>Das temporäre Passwort wurde per E-Mail gesendet.</translation>
    </message>
    <message>
        <source>Temporary Password</source>
        <translation>Temporäres Passwort</translation>
    </message>
    <message>
        <source>New Password</source>
        <translation>Neues Passwort</translation>
    </message>
    <message>
        <source>Repeat Password</source>
        <translation>Passwort wiederholen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
</context>
<context>
    <name>SPACEFOLDER</name>
    <message numerus="yes">
        <source>%1 added %n comment(s).</source>
        <translation>
            <numerusform>%1 hat %n Kommentar hinzugefügt.</numerusform>
            <numerusform>%1 hat %n Kommentare hinzugefügt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 deleted %n comment(s).</source>
        <translation>
            <numerusform>%1 hat %n Kommentar gelöscht.</numerusform>
            <numerusform>%1 hat %n Kommentare gelöscht.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 added %n new file version(s).</source>
        <translation>
            <numerusform>%1 hat %n neue Dateiversion hinzugefügt.</numerusform>
            <numerusform>%1 hat %n neue Dateiversionen hinzugefügt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 deleted %n file version(s).</source>
        <translation>
            <numerusform>%1 hat %n Dateiversion gelöscht.</numerusform>
            <numerusform>%1 hat %n Dateiversionen gelöscht.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 published %n file version(s).</source>
        <translation>
            <numerusform>%1 hat %n Dateiversion veröffentlicht.</numerusform>
            <numerusform>%1 hat %n Dateiversionen veröffentlicht.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 unpublished %n file version(s).</source>
        <translation>
            <numerusform>%1 hat die Veröffentlichung von %n Dateiversion aufgehoben.</numerusform>
            <numerusform>%1 hat die Veröffentlichung von %n Dateiversionen aufgehoben.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file version(s) expired.</source>
        <translation>
            <numerusform>%n Dateiversion ist abgelaufen.</numerusform>
            <numerusform>%n Dateiversionen sind abgelaufen.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n user activity(s).</source>
        <translation>
            <numerusform>%n Benutzeraktivität.</numerusform>
            <numerusform>%n Benutzeraktivitäten.</numerusform>
        </translation>
    </message>
    <message>
        <source>Join Space &apos;%1&apos;?</source>
        <translation>Dem Space „%1“ beitreten?</translation>
    </message>
    <message numerus="yes">
        <source>Join %n Space(s)?</source>
        <translation>
            <numerusform>%n Space beitreten?</numerusform>
            <numerusform>%n Spaces beitreten?</numerusform>
        </translation>
    </message>
    <message>
        <source>Select Space Location</source>
        <translation>Speicherort des Spaces wählen</translation>
    </message>
    <message>
        <source>Really decline invitation to Space %1?</source>
        <translation>Einladung in den Space %1 wirklich ablehnen?</translation>
    </message>
    <message numerus="yes">
        <source>Really decline invitations to %n Space(s)?</source>
        <translation>
            <numerusform>Einladung in %n Space wirklich ablehnen?</numerusform>
            <numerusform>Einladungen in %n Spaces wirklich ablehnen?</numerusform>
        </translation>
    </message>
    <message>
        <source>Quillmere notification for file &apos;%1&apos; in Space &apos;%2&apos;</source>
        <translation>Quillmere-Benachrichtigung zur Datei „%1“ im Space „%2“</translation>
    </message>
    <message>
        <source>From User: %1
Space: %2
File: %3

</source>
        <translation>Von Benutzer: %1
Space: %2
Datei: %3

</translation>
    </message>
    <message>
        <source>Quillmere notification in Space &apos;%2&apos;</source>
        <translation>Quillmere-Benachrichtigung im Space „%2“</translation>
    </message>
    <message>
        <source>From User: %1
Space: %2

</source>
        <translation>Von Benutzer: %1
Space: %2

</translation>
    </message>
    <message>
        <source>Error inviting %1 to Space %2:
%3</source>
        <translation>Fehler beim Einladen von %1 in den Space %2:
%3</translation>
    </message>
    <message>
        <source>The server access parameters will be deleted. Spaces on the server will not be affected.
Do you wish to remove this server?</source>
        <translation>Die Zugangsdaten des Servers werden gelöscht. Die Spaces auf dem Server bleiben unberührt.
Möchten Sie diesen Server entfernen?</translation>
    </message>
    <message>
        <source>User &apos;%1&apos; wishes to inform you that the storage for the Space &apos;%2&apos; (Space ID %3) on server &apos;%4&apos; needs to be increased.</source>
        <translation>Benutzer „%1“ möchte Sie darüber informieren, dass der Speicherplatz für den Space „%2“ (Space-ID %3) auf dem Server „%4“ erhöht werden muss.</translation>
    </message>
    <message numerus="yes">
        <source>Really remove &apos;%1&apos; from %n Space(s)?</source>
        <translation>
            <numerusform>„%1“ wirklich aus %n Space entfernen?</numerusform>
            <numerusform>„%1“ wirklich aus %n Spaces entfernen?</numerusform>
        </translation>
    </message>
    <message>
        <source>Really remove the selected users from the Spaces?</source>
        <translation>Die ausgewählten Benutzer wirklich aus den Spaces entfernen?</translation>
    </message>
    <message>
        <source>User %1 successfully re-invited to Space %2</source>
        <translation>Benutzer %1 wurde erneut in den Space %2 eingeladen</translation>
    </message>
</context>
<context>
    <name>ServerList</name>
    <message>
        <source>My WebDAV Server</source>
        <translation>Mein WebDAV-Server</translation>
    </message>
    <message>
        <source>My Personal Server</source>
        <translation>Mein persönlicher Server</translation>
    </message>
    <message>
        <source>Import/Add Server</source>
        <translation>Server importieren/hinzufügen</translation>
    </message>
    <message>
        <source>Import Server</source>
        <translation>Server importieren</translation>
    </message>
    <message>
        <source>Add Server</source>
        <translation>Server hinzufügen</translation>
    </message>
    <message>
        <source>WebDAV Server</source>
        <translation>WebDAV-Server</translation>
    </message>
    <message>
        <source>Quillmere Personal Server</source>
        <translation>Quillmere Personal Server</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Please &lt;a href=&apos;import_server&apos;&gt;import a server&lt;/a&gt;, add a &lt;a href=&apos;add_webdav&apos;&gt;WebDAV server&lt;/a&gt; or add a &lt;a href=&apos;add_kxps&apos;&gt;Quillmere Personal Server&lt;/a&gt;.</source>
        <translation>Bitte &lt;a href=&apos;import_server&apos;&gt;importieren Sie einen Server&lt;/a&gt;, fügen Sie einen &lt;a href=&apos;add_webdav&apos;&gt;WebDAV-Server&lt;/a&gt; oder einen &lt;a href=&apos;add_kxps&apos;&gt;persönlichen Quillmere-Server&lt;/a&gt; hinzu.</translation>
    </message>
    <message>
        <source>Please &lt;a href=&apos;import_server&apos;&gt;import a server&lt;/a&gt; or add a &lt;a href=&apos;add_webdav&apos;&gt;WebDAV server&lt;/a&gt;.</source>
        <translation>Bitte &lt;a href=&apos;import_server&apos;&gt;importieren Sie einen Server&lt;/a&gt; oder fügen Sie einen &lt;a href=&apos;add_webdav&apos;&gt;WebDAV-Server&lt;/a&gt; hinzu.</translation>
    </message>
    <message>
        <source>Please &lt;a href=&apos;import_server&apos;&gt;import a server&lt;/a&gt; or add a &lt;a href=&apos;add_kxps&apos;&gt;Quillmere Personal Server&lt;/a&gt;.</source>
        <translation>Bitte &lt;a href=&apos;import_server&apos;&gt;importieren Sie einen Server&lt;/a&gt; oder fügen Sie einen &lt;a href=&apos;add_kxps&apos;&gt;persönlichen Quillmere-Server&lt;/a&gt; hinzu.</translation>
    </message>
    <message>
        <source>Please add a &lt;a href=&apos;add_webdav&apos;&gt;WebDAV server&lt;/a&gt; or a &lt;a href=&apos;add_kxps&apos;&gt;Quillmere Personal Server&lt;/a&gt;.</source>
        <translation>Bitte fügen Sie einen &lt;a href=&apos;add_webdav&apos;&gt;WebDAV-Server&lt;/a&gt; oder einen &lt;a href=&apos;add_kxps&apos;&gt;persönlichen Quillmere-Server&lt;/a&gt; hinzu.</translation>
    </message>
    <message>
        <source>Please &lt;a href=&apos;import_server&apos;&gt;import a server&lt;/a&gt;.</source>
        <translation>Bitte &lt;a href=&apos;import_server&apos;&gt;importieren Sie einen Server&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Please add a &lt;a href=&apos;add_webdav&apos;&gt;WebDAV server&lt;/a&gt;.</source>
        <translation>Bitte fügen Sie einen &lt;a href=&apos;add_webdav&apos;&gt;WebDAV-Server&lt;/a&gt; hinzu.</translation>
    </message>
    <message>
        <source>Please add a &lt;a href=&apos;add_kxps&apos;&gt;Quillmere Personal Server&lt;/a&gt;.</source>
        <translation>Bitte fügen Sie einen &lt;a href=&apos;add_kxps&apos;&gt;persönlichen Quillmere-Server&lt;/a&gt; hinzu.</translation>
    </message>
    <message>
        <source>There are currently no host servers attached to this client.</source>
        <translation>Zurzeit sind diesem Programm keine Hosting-Server zugeordnet.</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informationen</translation>
    </message>
    <message>
        <source>Export Server Key</source>
        <translation>Serverschlüssel exportieren</translation>
    </message>
    <message>
        <source>Remove Server</source>
        <translation>Server entfernen</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Export Server Key:</source>
        <translation>Serverschlüssel exportieren:</translation>
    </message>
    <message>
        <source>Export for Personal Use</source>
        <translation>Für den eigenen Gebrauch exportieren</translation>
    </message>
    <message>
        <source>Export for Team Members</source>
        <translation>Für Teammitglieder exportieren</translation>
    </message>
    <message>
        <source>Select a file containing server access information</source>
        <translation>Datei mit den Zugangsdaten eines Servers wählen</translation>
    </message>
    <message>
        <source>Quillmere Server (*.kxsv *.sakh *.sakhs *.sakw *.sakws *.sakp)</source>
        <translation>Quillmere-Server (*.kxsv *.sakh *.sakhs *.sakw *.sakws *.sakp)</translation>
    </message>
    <message>
        <source>Quillmere Server (*.kxsv)</source>
        <translation>Quillmere-Server (*.kxsv)</translation>
    </message>
    <message>
        <source>Select the location to save the server access information</source>
        <translation>Ort zum Speichern der Zugangsdaten des Servers wählen</translation>
    </message>
</context>
<context>
    <name>SettingsAdvancedPage</name>
    <message>
        <source>Advanced Settings</source>
        <translation>Erweiterte Einstellungen</translation>
    </message>
    <message>
        <source>Show Tutorial on next Startup</source>
        <translation>Einführung beim nächsten Start zeigen</translation>
    </message>
    <message>
        <source>Landscape Mode</source>
        <translation>Querformat</translation>
    </message>
    <message>
        <source>Disable Scan of Spaces in File System on Startup</source>
        <comment>SPACEFOLDER</comment>
        <translation>Spaces beim Start nicht im Dateisystem prüfen</translation>
    </message>
    <message>
        <source>Auto Start</source>
        <translation>Automatisch starten</translation>
    </message>
    <message>
        <source>Delay after Auto Start</source>
        <translation>Verzögerung nach dem automatischen Start</translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n Minute</numerusform>
            <numerusform>%n Minuten</numerusform>
        </translation>
    </message>
    <message>
        <source>Quillmere will start all background processes after the selected time.</source>
        <translation>Quillmere startet alle Hintergrundvorgänge nach der gewählten Zeit.</translation>
    </message>
    <message>
        <source>Zoom Factor:</source>
        <translation>Zoomfaktor:</translation>
    </message>
    <message>
        <source>%1 % (default)</source>
        <translation>%1 % (Standard)</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>Increase the zoom factor to make Quillmere appear larger on the screen.</source>
        <translation>Erhöhen Sie den Zoomfaktor, damit Quillmere auf dem Bildschirm größer erscheint.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>SettingsBackupPage</name>
    <message>
        <source>Backup</source>
        <translation>Sicherung</translation>
    </message>
    <message>
        <source>Backup Keys on the Server</source>
        <translation>Schlüssel auf dem Server sichern</translation>
    </message>
    <message>
        <source>When enabled, the Registration Server Key Repository stores the keys to all your Spaces. The Key Repository is encrypted with your password, and can only by accessed by you, after a valid login.

When in use, the Key Repository serves as a backup for your Space keys, and it also ensures that you have access to your Spaces when you login to Quillmere on a different device.

The Key Repository can be accessed as long as you remember your password, or you have a valid login on one of your Quillmere devices.

Changing your password automatically deletes all keys stored in your key repository at that time.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Wenn diese Option eingeschaltet ist, speichert der Schlüsselspeicher des Registrierungsservers die Schlüssel all Ihrer Spaces. Der Schlüsselspeicher ist mit Ihrem Passwort verschlüsselt und nur für Sie nach einer gültigen Anmeldung zugänglich.

Der Schlüsselspeicher dient als Sicherung Ihrer Space-Schlüssel und sorgt außerdem dafür, dass Sie auf Ihre Spaces zugreifen können, wenn Sie sich auf einem anderen Gerät bei Quillmere anmelden.

Sie können auf den Schlüsselspeicher zugreifen, solange Sie Ihr Passwort kennen oder auf einem Ihrer Quillmere-Geräte gültig angemeldet sind.

Wenn Sie Ihr Passwort ändern, werden alle zu diesem Zeitpunkt im Schlüsselspeicher gespeicherten Schlüssel automatisch gelöscht.</translation>
    </message>
    <message>
        <source>Backup Keys Locally</source>
        <translation>Schlüssel lokal sichern</translation>
    </message>
    <message>
        <source>Change Location</source>
        <translation>Speicherort ändern</translation>
    </message>
    <message>
        <source>Import Keys</source>
        <translation>Schlüssel importieren</translation>
    </message>
    <message>
        <source>Import from Server</source>
        <translation>Vom Server importieren</translation>
    </message>
    <message>
        <source>Import from Backup File</source>
        <translation>Aus Sicherungsdatei importieren</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Create New Backup</source>
        <translation>Neue Sicherung erstellen</translation>
    </message>
    <message>
        <source>Select New Location</source>
        <translation>Neuen Speicherort wählen</translation>
    </message>
    <message>
        <source>Select one or more Backup files to be imported</source>
        <translation>Wählen Sie eine oder mehrere Sicherungsdateien zum Importieren aus</translation>
    </message>
    <message>
        <source>Quillmere Backup (*.kxbk)</source>
        <translation>Quillmere-Sicherung (*.kxbk)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>SettingsLandscapeScreen</name>
    <message>
        <source>Cache</source>
        <translation>Cache</translation>
    </message>
    <message>
        <source>Space Location</source>
        <comment>SPACEFOLDER</comment>
        <translation>Speicherort der Spaces</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Sicherung</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Proxy</source>
        <translation>Proxy</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Protection</source>
        <translation>Schutz</translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation>Erweiterte Einstellungen</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
</context>
<context>
    <name>SettingsLanguagePage</name>
    <message>
        <source>Language Settings</source>
        <translation>Spracheinstellungen</translation>
    </message>
    <message>
        <source>Choose the language for Quillmere.
Please restart Quillmere for the changes to take effect.</source>
        <translation>Wählen Sie die Sprache für Quillmere.
Bitte starten Sie Quillmere neu, damit die Änderung wirksam wird.</translation>
    </message>
    <message>
        <source>Restart required</source>
        <translation>Neustart erforderlich</translation>
    </message>
    <message>
        <source>The language setting of the user interface has been updated and will take effect the next time that you start Quillmere.</source>
        <translation>Die Sprache der Benutzeroberfläche wurde geändert und wird beim nächsten Start von Quillmere wirksam.</translation>
    </message>
</context>
<context>
    <name>SettingsProtectionPage</name>
    <message>
        <source>Protection</source>
        <translation>Schutz</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keiner</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>PIN</source>
        <translation>PIN</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Nie</translation>
    </message>
    <message>
        <source>Immediately</source>
        <translation>Sofort</translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n Minute</numerusform>
            <numerusform>%n Minuten</numerusform>
        </translation>
    </message>
    <message>
        <source>Application protection is currently not enabled.</source>
        <translation>Der App-Schutz ist zurzeit nicht eingeschaltet.</translation>
    </message>
    <message>
        <source>A password has been set. Application protection is currently enabled.</source>
        <translation>Ein Passwort wurde festgelegt. Der App-Schutz ist eingeschaltet.</translation>
    </message>
    <message>
        <source>A PIN has been set. Application protection is currently enabled.</source>
        <translation>Eine PIN wurde festgelegt. Der App-Schutz ist eingeschaltet.</translation>
    </message>
    <message>
        <source>Enter your application password.</source>
        <translation>Geben Sie Ihr App-Passwort ein.</translation>
    </message>
    <message>
        <source>Please enter your account password.</source>
        <translation>Bitte geben Sie das Passwort Ihres Kontos ein.</translation>
    </message>
    <message>
        <source>Please enter the new 4-digit PIN.</source>
        <translation>Bitte geben Sie die neue 4-stellige PIN ein.</translation>
    </message>
    <message>
        <source>Enter the new application password</source>
        <translation>Geben Sie das neue App-Passwort ein</translation>
    </message>
    <message>
        <source>Protection Mode</source>
        <translation>Schutzart</translation>
    </message>
    <message>
        <source>Lock Screen After Timeout</source>
        <translation>Bildschirm nach Zeitablauf sperren</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>Passwort ändern</translation>
    </message>
    <message>
        <source>Change PIN</source>
        <translation>PIN ändern</translation>
    </message>
    <message>
        <source>Protection Mode:</source>
        <translation>Schutzart:</translation>
    </message>
    <message>
        <source>Use PIN</source>
        <translation>PIN verwenden</translation>
    </message>
    <message>
        <source>Use Application Password</source>
        <translation>App-Passwort verwenden</translation>
    </message>
    <message>
        <source>Use Account Password</source>
        <translation>Kontopasswort verwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Screen Lock Timeout:</source>
        <translation>Bildschirmsperre nach:</translation>
    </message>
    <message>
        <source>1 Minute</source>
        <translation>1 Minute</translation>
    </message>
    <message>
        <source>5 Minutes</source>
        <translation>5 Minuten</translation>
    </message>
    <message>
        <source>10 Minutes</source>
        <translation>10 Minuten</translation>
    </message>
    <message>
        <source>15 Minutes</source>
        <translation>15 Minuten</translation>
    </message>
    <message>
        <source>Enter PIN</source>
        <translation>PIN eingeben</translation>
    </message>
    <message>
        <source>Please enter your 4-digit PIN.</source>
        <translation>Bitte geben Sie Ihre 4-stellige PIN ein.</translation>
    </message>
    <message>
        <source>Enter Password</source>
        <translation>Passwort eingeben</translation>
    </message>
    <message>
        <source>Please confirm the 4-digit PIN.</source>
        <translation>Bitte bestätigen Sie die 4-stellige PIN.</translation>
    </message>
    <message>
        <source>The two PINs did not match
</source>
        <translation>Die beiden PINs stimmen nicht überein
</translation>
    </message>
    <message>
        <source>Repeat the application password</source>
        <translation>App-Passwort wiederholen</translation>
    </message>
    <message>
        <source>The two passwords did not match
</source>
        <translation>Die beiden Passwörter stimmen nicht überein
</translation>
    </message>
</context>
<context>
    <name>SettingsProxyPage</name>
    <message>
        <source>Proxy Settings</source>
        <translation>Proxy-Einstellungen</translation>
    </message>
    <message>
        <source>No Proxy</source>
        <translation>Kein Proxy</translation>
    </message>
    <message>
        <source>System Proxy</source>
        <translation>System-Proxy</translation>
    </message>
    <message>
        <source>Manual Proxy</source>
        <translation>Manueller Proxy</translation>
    </message>
    <message>
        <source>Automatic Proxy</source>
        <translation>Automatischer Proxy</translation>
    </message>
    <message>
        <source>Proxy Hostname</source>
        <translation>Proxy-Hostname</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Proxy Configuration URI</source>
        <translation>URI der Proxy-Konfiguration</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
</context>
<context>
    <name>SettingsScreen</name>
    <message>
        <source>On Server and Locally</source>
        <translation>Auf dem Server und lokal</translation>
    </message>
    <message>
        <source>On Server only</source>
        <translation>Nur auf dem Server</translation>
    </message>
    <message>
        <source>Local Only</source>
        <translation>Nur lokal</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keiner</translation>
    </message>
    <message>
        <source>Manual Proxy</source>
        <translation>Manueller Proxy</translation>
    </message>
    <message>
        <source>System Proxy</source>
        <translation>System-Proxy</translation>
    </message>
    <message>
        <source>Proxy Configuration URI</source>
        <translation>URI der Proxy-Konfiguration</translation>
    </message>
    <message>
        <source>No Proxy</source>
        <translation>Kein Proxy</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Cache</source>
        <translation>Cache</translation>
    </message>
    <message>
        <source>Space Location</source>
        <comment>SPACEFOLDER</comment>
        <translation>Speicherort der Spaces</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Sicherung</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Proxy</source>
        <translation>Proxy</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Application Protection</source>
        <translation>App-Schutz</translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation>Erweiterte Einstellungen</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
</context>
<context>
    <name>SettingsServerInformationPage</name>
    <message>
        <source>Host Server</source>
        <translation>Hosting-Server</translation>
    </message>
    <message>
        <source>Server Name</source>
        <translation>Servername</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Eigentümer</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Contract Number</source>
        <translation>Vertragsnummer</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Hostname</source>
        <translation>Hostname</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>http://</source>
        <translation>http://</translation>
    </message>
    <message>
        <source>Repository ID</source>
        <translation>Repository-ID</translation>
    </message>
    <message>
        <source>Root Path</source>
        <translation>Stammpfad</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Storage</source>
        <translation>Speicherplatz</translation>
    </message>
    <message>
        <source>Total Storage</source>
        <translation>Gesamter Speicherplatz</translation>
    </message>
    <message>
        <source>Used Storage</source>
        <translation>Belegter Speicherplatz</translation>
    </message>
    <message>
        <source>Inform Owner</source>
        <translation>Eigentümer informieren</translation>
    </message>
    <message>
        <source>Inform the owner via email to increase the storage</source>
        <comment>SPACEFOLDER</comment>
        <translation>Den Eigentümer per E-Mail bitten, den Speicherplatz zu erhöhen</translation>
    </message>
</context>
<context>
    <name>SettingsServerPage</name>
    <message>
        <source>Host Server</source>
        <translation>Hosting-Server</translation>
    </message>
</context>
<context>
    <name>SettingsSpaceLocationPage</name>
    <message>
        <source>Space Location</source>
        <comment>SPACEFOLDER</comment>
        <translation>Speicherort der Spaces</translation>
    </message>
    <message>
        <source>Default Space Location</source>
        <comment>SPACEFOLDER</comment>
        <translation>Standardspeicherort für Spaces</translation>
    </message>
    <message>
        <source>Select New Location</source>
        <translation>Neuen Speicherort wählen</translation>
    </message>
</context>
<context>
    <name>SettingsSupportPage</name>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>Failed to send support request: %1</source>
        <translation>Die Supportanfrage konnte nicht gesendet werden: %1</translation>
    </message>
    <message>
        <source>Attach Log Files</source>
        <translation>Protokolldateien anhängen</translation>
    </message>
    <message>
        <source>Username/ Email address</source>
        <translation>Benutzername/E-Mail-Adresse</translation>
    </message>
    <message>
        <source>Email address</source>
        <translation>E-Mail-Adresse</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Telefon</translation>
    </message>
    <message>
        <source>Please describe your problem in detail</source>
        <translation>Bitte beschreiben Sie Ihr Problem ausführlich</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>Datenschutz</translation>
    </message>
    <message>
        <source>This support request contains folder names, file names and Server URLs. No passwords or file data will be sent or enclosed.</source>
        <translation>Diese Supportanfrage enthält Ordnernamen, Dateinamen und Server-URLs. Es werden keine Passwörter oder Dateiinhalte gesendet oder beigefügt.</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Bestätigung</translation>
    </message>
    <message>
        <source>Support request sent successfully</source>
        <translation>Supportanfrage erfolgreich gesendet</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>SettingsVersionInfo</name>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Update available</source>
        <translation>Aktualisierung verfügbar</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Ablehnen</translation>
    </message>
</context>
<context>
    <name>SettingsWorkingDirectoryPage</name>
    <message>
        <source>Cache</source>
        <translation>Cache</translation>
    </message>
    <message>
        <source>Set Size</source>
        <translation>Größe festlegen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Cache Used</source>
        <translation>Belegter Cache</translation>
    </message>
    <message>
        <source>Data available offline</source>
        <translation>Offline verfügbare Daten</translation>
    </message>
    <message>
        <source>Default Temporary Data and Cache Location</source>
        <translation>Standardspeicherort für temporäre Daten und Cache</translation>
    </message>
    <message>
        <source>Select New Location</source>
        <translation>Neuen Speicherort wählen</translation>
    </message>
    <message>
        <source>Restart required</source>
        <translation>Neustart erforderlich</translation>
    </message>
    <message>
        <source>Data location will be moved on restart.</source>
        <translation>Der Datenspeicherort wird beim Neustart verschoben.</translation>
    </message>
</context>
<context>
    <name>SortBar</name>
    <message>
        <source>By Name</source>
        <translation>Nach Name</translation>
    </message>
    <message>
        <source>By Date</source>
        <translation>Nach Datum</translation>
    </message>
</context>
<context>
    <name>SpaceAdvancedPage</name>
    <message>
        <source>Scan on Startup</source>
        <translation>Beim Start prüfen</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Scanning and Monitoring</source>
        <translation>Prüfen und Überwachen</translation>
    </message>
    <message>
        <source>Periodic</source>
        <translation>Regelmäßig</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Scan Interval</source>
        <translation>Prüfintervall</translation>
    </message>
    <message>
        <source>Delete Files in Trash After</source>
        <translation>Dateien im Papierkorb löschen nach</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Nie</translation>
    </message>
    <message>
        <source>Max Versions Stored on Server</source>
        <translation>Höchstzahl der Versionen auf dem Server</translation>
    </message>
    <message>
        <source>Unlimited</source>
        <translation>Unbegrenzt</translation>
    </message>
</context>
<context>
    <name>SpaceInformationScreen</name>
    <message>
        <source>Space Name</source>
        <translation>Space-Name</translation>
    </message>
    <message>
        <source>Space Location</source>
        <translation>Speicherort des Spaces</translation>
    </message>
    <message>
        <source>Size and Files</source>
        <translation>Größe und Dateien</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Erweitert</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informationen</translation>
    </message>
    <message>
        <source>Show Error</source>
        <translation>Fehler anzeigen</translation>
    </message>
    <message>
        <source>Members</source>
        <translation>Mitglieder</translation>
    </message>
    <message>
        <source>Available offline</source>
        <translation>Offline verfügbar</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>Aktivieren</translation>
    </message>
    <message>
        <source>Deactivate</source>
        <translation>Deaktivieren</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Read-only</source>
        <translation>Schreibgeschützt</translation>
    </message>
    <message>
        <source>The Space is read-only</source>
        <translation>Der Space ist schreibgeschützt</translation>
    </message>
    <message>
        <source>Deleted on server</source>
        <translation>Auf dem Server gelöscht</translation>
    </message>
    <message>
        <source>The Space has been deleted on the server</source>
        <translation>Der Space wurde auf dem Server gelöscht</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>The Space is offline</source>
        <translation>Der Space ist offline</translation>
    </message>
    <message>
        <source>Read only</source>
        <translation>Schreibgeschützt</translation>
    </message>
    <message>
        <source>Deleting Space</source>
        <translation>Space wird gelöscht</translation>
    </message>
    <message>
        <source>Joining Space</source>
        <translation>Space wird beigetreten</translation>
    </message>
</context>
<context>
    <name>SpaceInformationSizePage</name>
    <message>
        <source>loading...</source>
        <translation>wird geladen …</translation>
    </message>
    <message>
        <source>Size Total</source>
        <translation>Gesamtgröße</translation>
    </message>
    <message>
        <source>Size Local</source>
        <translation>Größe lokal</translation>
    </message>
    <message>
        <source>Size in Trash</source>
        <translation>Größe im Papierkorb</translation>
    </message>
    <message>
        <source>Files Total</source>
        <translation>Dateien gesamt</translation>
    </message>
    <message>
        <source>Files Local</source>
        <translation>Dateien lokal</translation>
    </message>
    <message>
        <source>Files in Trash</source>
        <translation>Dateien im Papierkorb</translation>
    </message>
</context>
<context>
    <name>SpaceInviteMessageScreen</name>
    <message>
        <source>Message and Protection</source>
        <translation>Nachricht und Schutz</translation>
    </message>
    <message>
        <source>Note: This e-mail will be sent unencrypted. Please do not send sensitive informations.</source>
        <translation>Hinweis: Diese E-Mail wird unverschlüsselt gesendet. Bitte senden Sie keine vertraulichen Informationen.</translation>
    </message>
    <message>
        <source>Password Protection</source>
        <translation>Passwortschutz</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
</context>
<context>
    <name>SpaceInviteScreen</name>
    <message>
        <source>From User: %1
Space: %2

Message: %3</source>
        <comment>SPACEFOLDER</comment>
        <translation>Von Benutzer: %1
Space: %2

Nachricht: %3</translation>
    </message>
    <message>
        <source>Please join my Space.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Bitte treten Sie meinem Space bei.</translation>
    </message>
    <message>
        <source>Invite</source>
        <translation>Einladen</translation>
    </message>
    <message>
        <source>Selected members</source>
        <translation>Ausgewählte Mitglieder</translation>
    </message>
    <message>
        <source>Message and Protection</source>
        <translation>Nachricht und Schutz</translation>
    </message>
    <message numerus="yes">
        <source>Invitations to %1 sent to %n member(s).</source>
        <translation>
            <numerusform>Einladungen zu %1 an %n Mitglied gesendet.</numerusform>
            <numerusform>Einladungen zu %1 an %n Mitglieder gesendet.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SpaceListScreen</name>
    <message>
        <source>Information</source>
        <translation>Informationen</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Kommentare</translation>
    </message>
    <message>
        <source>Disable Offline Availability</source>
        <translation>Offline-Verfügbarkeit ausschalten</translation>
    </message>
    <message>
        <source>Enable Offline Availability</source>
        <translation>Offline-Verfügbarkeit einschalten</translation>
    </message>
    <message>
        <source>Invite Members</source>
        <translation>Mitglieder einladen</translation>
    </message>
    <message>
        <source>Empty Trash</source>
        <translation>Papierkorb leeren</translation>
    </message>
    <message>
        <source>Leave/Delete Space</source>
        <translation>Space verlassen/löschen</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sortieren</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Space Activities</source>
        <translation>Aktivitäten</translation>
    </message>
    <message>
        <source>Create Space</source>
        <translation>Neuer Space</translation>
    </message>
    <message>
        <source>No search results found.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Keine Suchergebnisse gefunden.</translation>
    </message>
    <message>
        <source>There are currently no Spaces with trashed content.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Zurzeit gibt es keine Spaces mit Inhalten im Papierkorb.</translation>
    </message>
    <message>
        <source>There are currently no inactive Spaces.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Zurzeit gibt es keine inaktiven Spaces.</translation>
    </message>
    <message>
        <source>There are currently no active Spaces. &lt;a href=&apos;new_space&apos;&gt;Create a new Space&lt;/a&gt;, accept one of your &lt;a href=&apos;invitations&apos;&gt;invitations&lt;/a&gt; or activate one of your &lt;a href=&apos;inactive_spaces&apos;&gt;inactive Spaces&lt;/a&gt;.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Zurzeit gibt es keine aktiven Spaces. &lt;a href=&apos;new_space&apos;&gt;Erstellen Sie einen neuen Space&lt;/a&gt;, nehmen Sie eine Ihrer &lt;a href=&apos;invitations&apos;&gt;Einladungen&lt;/a&gt; an oder aktivieren Sie einen Ihrer &lt;a href=&apos;inactive_spaces&apos;&gt;inaktiven Spaces&lt;/a&gt;.</translation>
    </message>
</context>
<context>
    <name>SpaceLocationPage</name>
    <message>
        <source>Select New Location</source>
        <translation>Neuen Speicherort wählen</translation>
    </message>
    <message>
        <source>Select location</source>
        <translation>Ort auswählen</translation>
    </message>
</context>
<context>
    <name>SpaceMembersPage</name>
    <message>
        <source>Members</source>
        <translation>Mitglieder</translation>
    </message>
    <message>
        <source>Invite</source>
        <translation>Einladen</translation>
    </message>
    <message>
        <source>Re-invite</source>
        <translation>Erneut einladen</translation>
    </message>
    <message>
        <source>Set Permissions</source>
        <translation>Berechtigungen festlegen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
</context>
<context>
    <name>SpaceNamePage</name>
    <message>
        <source>New Name</source>
        <translation>Neuer Name</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
</context>
<context>
    <name>SpaceServerPage</name>
    <message>
        <source>Owner</source>
        <translation>Eigentümer</translation>
    </message>
    <message>
        <source>Space ID</source>
        <translation>Space-ID</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Storage</source>
        <translation>Speicherplatz</translation>
    </message>
    <message>
        <source>Total Storage</source>
        <translation>Gesamter Speicherplatz</translation>
    </message>
    <message>
        <source>Used Storage</source>
        <translation>Belegter Speicherplatz</translation>
    </message>
    <message>
        <source>Inform Owner</source>
        <translation>Eigentümer informieren</translation>
    </message>
    <message>
        <source>Inform the owner via email to increase the storage</source>
        <comment>SPACEFOLDER</comment>
        <translation>Den Eigentümer per E-Mail bitten, den Speicherplatz zu erhöhen</translation>
    </message>
</context>
<context>
    <name>TransferDelegate</name>
    <message>
        <source>Transfers</source>
        <translation>Übertragungen</translation>
    </message>
    <message>
        <source>less</source>
        <translation>weniger</translation>
    </message>
    <message>
        <source>more</source>
        <translation>mehr</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) downloading.</source>
        <translation>
            <numerusform>%n Datei wird heruntergeladen.</numerusform>
            <numerusform>%n Dateien werden heruntergeladen.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) uploading.</source>
        <translation>
            <numerusform>%n Datei wird hochgeladen.</numerusform>
            <numerusform>%n Dateien werden hochgeladen.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TutorialScreen</name>
    <message>
        <source>Welcome</source>
        <translation>Willkommen</translation>
    </message>
    <message>
        <source>Spaces offer a safe environment for your documents.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Spaces bieten eine sichere Umgebung für Ihre Dokumente.</translation>
    </message>
    <message>
        <source>Create a Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Space erstellen</translation>
    </message>
    <message>
        <source>You can create a new Space via the side menu.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Über das Seitenmenü können Sie einen neuen Space erstellen.</translation>
    </message>
    <message>
        <source>Fast navigation</source>
        <translation>Schnelle Navigation</translation>
    </message>
    <message>
        <source>Click on an item to access various functions.</source>
        <translation>Klicken Sie auf ein Objekt, um verschiedene Funktionen aufzurufen.</translation>
    </message>
    <message>
        <source>Everything at a glance</source>
        <translation>Alles auf einen Blick</translation>
    </message>
    <message>
        <source>Clicking the Space icon shows recent activity.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Ein Klick auf das Space-Symbol zeigt die letzten Aktivitäten.</translation>
    </message>
    <message>
        <source>There are currently no Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation>Zurzeit gibt es keine Spaces</translation>
    </message>
    <message>
        <source>Have fun with Quillmere!</source>
        <translation>Viel Spaß mit Quillmere!</translation>
    </message>
    <message>
        <source>Create Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Neuer Space</translation>
    </message>
    <message>
        <source>Let’s go!</source>
        <translation>Los geht’s!</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Überspringen</translation>
    </message>
</context>
<context>
    <name>UserSpaceListScreen</name>
    <message>
        <source>Re-invite</source>
        <translation>Erneut einladen</translation>
    </message>
    <message>
        <source>Set Permissions</source>
        <translation>Berechtigungen festlegen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Spaces</source>
        <translation>Spaces</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sortieren</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>No Spaces found.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Keine Spaces gefunden.</translation>
    </message>
</context>
<context>
    <name>VersionDelegate</name>
    <message>
        <source>(Deleted)</source>
        <translation>(Gelöscht)</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Preparing login...</source>
        <translation>Anmeldung wird vorbereitet …</translation>
    </message>
    <message>
        <source>Active Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation>Aktive Spaces</translation>
    </message>
    <message>
        <source>Inactive Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation>Inaktive Spaces</translation>
    </message>
    <message>
        <source>Trash</source>
        <translation>Papierkorb</translation>
    </message>
    <message>
        <source>Select action:</source>
        <translation>Aktion auswählen:</translation>
    </message>
    <message>
        <source>Move to Folder</source>
        <translation>In Ordner verschieben</translation>
    </message>
    <message>
        <source>Copy to Space or Folder</source>
        <comment>SPACEFOLDER</comment>
        <translation>In Space oder Ordner kopieren</translation>
    </message>
    <message>
        <source>Show in File System</source>
        <translation>Im Dateisystem anzeigen</translation>
    </message>
    <message>
        <source>Open with...</source>
        <translation>Öffnen mit …</translation>
    </message>
    <message>
        <source>Attach to Email</source>
        <translation>Per E-Mail senden</translation>
    </message>
    <message>
        <source>Send to Printer</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Open in...</source>
        <translation>Öffnen in …</translation>
    </message>
    <message>
        <source>Save to Photo Album</source>
        <translation>Im Fotoalbum speichern</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>In den Papierkorb verschieben</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Search for files:</source>
        <translation>Dateien suchen:</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Conflicted or Invalid Paths</source>
        <translation>Konflikte oder ungültige Pfade</translation>
    </message>
    <message>
        <source>conflicted files or invalid paths</source>
        <translation>Dateien mit Konflikten oder ungültigen Pfaden</translation>
    </message>
    <message>
        <source>Missing Files or Versions</source>
        <translation>Fehlende Dateien oder Versionen</translation>
    </message>
    <message>
        <source>missing files or versions</source>
        <translation>fehlende Dateien oder Versionen</translation>
    </message>
    <message>
        <source>Files Not yet Uploaded</source>
        <translation>Noch nicht hochgeladene Dateien</translation>
    </message>
    <message>
        <source>files not yet uploaded</source>
        <translation>noch nicht hochgeladene Dateien</translation>
    </message>
    <message>
        <source>Published Files</source>
        <translation>Veröffentlichte Dateien</translation>
    </message>
    <message>
        <source>published files</source>
        <translation>veröffentlichte Dateien</translation>
    </message>
    <message>
        <source>Files with Comments</source>
        <translation>Dateien mit Kommentaren</translation>
    </message>
    <message>
        <source>files with comments</source>
        <translation>Dateien mit Kommentaren</translation>
    </message>
    <message>
        <source>Enter PIN</source>
        <translation>PIN eingeben</translation>
    </message>
    <message>
        <source>Please enter your 4-digit PIN.</source>
        <translation>Bitte geben Sie Ihre 4-stellige PIN ein.</translation>
    </message>
    <message>
        <source>Enter Password</source>
        <translation>Passwort eingeben</translation>
    </message>
    <message>
        <source>Enter your application password.</source>
        <translation>Geben Sie Ihr App-Passwort ein.</translation>
    </message>
    <message>
        <source>Please enter your account password.</source>
        <translation>Bitte geben Sie das Passwort Ihres Kontos ein.</translation>
    </message>
</context>
</TS>
