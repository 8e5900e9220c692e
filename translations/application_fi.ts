<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fi_FI">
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
</context>
<context>
    <name>ATransfer</name>
    <message>
        <source>File not found</source>
        <translation>Tiedostoa ei löydy</translation>
    </message>
</context>
</TS>
