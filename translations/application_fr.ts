<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>CStartUp</name>
    <message>
        <source>Starting Database</source>
        <translation>Démarrage de la base de données</translation>
    </message>
    <message>
        <source>Database Started</source>
        <translation>Base de données démarrée</translation>
    </message>
    <message>
        <source>Loading Registration Data</source>
        <translation>Chargement des données d&#x27;enregistrement</translation>
    </message>
    <message>
        <source>Startup Error</source>
        <translation>Erreur de démarrage</translation>
    </message>
    <message>
        <source>Startup Failed</source>
        <translation>Échec du démarrage</translation>
    </message>
    <message>
        <source>Cannot access Database</source>
        <translation>Impossible d&#x27;accéder à la base de données</translation>
    </message>
    <message>
        <source>failed to startup database</source>
        <translation>échec du démarrage de la base de données</translation>
    </message>
</context>
<context>
    <name>CKernelPhrase</name>
    <message numerus="yes">
        <source>Not authorized to contact Registration Server(s): %1.</source>
        <translation>
            <numerusform>Non autorisé à contacter le serveur d&#x27;enregistrement : %1.</numerusform>
            <numerusform>Non autorisé à contacter les serveurs d&#x27;enregistrement : %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>Another activation email has been sent to &lt;b&gt;%1&lt;/b&gt;.</source>
        <translation>Un autre e-mail d&#x27;activation a été envoyé à &lt;b&gt;%1&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Timeout</source>
        <translation>Délai dépassé</translation>
    </message>
</context>
<context>
    <name>ATransfer</name>
    <message>
        <source>File not found</source>
        <translation>Fichier introuvable</translation>
    </message>
</context>
</TS>
