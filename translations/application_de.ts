<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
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
</context>
<context>
    <name>ATransfer</name>
    <message>
        <source>File not found</source>
        <translation>Datei nicht gefunden</translation>
    </message>
</context>
</TS>
