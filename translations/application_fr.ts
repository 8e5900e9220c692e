<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>ATransfer</name>
    <message>
        <source>File not found</source>
        <translation>Fichier introuvable</translation>
    </message>
    <message>
        <source>The password you entered is different to the one you defined for the server</source>
        <translation>Le mot de passe saisi est différent de celui défini pour le serveur</translation>
    </message>
    <message>
        <source>AES key length incorrect</source>
        <translation>Longueur de clé AES incorrecte</translation>
    </message>
    <message>
        <source>Access denied: 403 Forbidden</source>
        <translation>Accès refusé : 403 Forbidden</translation>
    </message>
    <message>
        <source>Bad HTTP header</source>
        <translation>En-tête HTTP incorrect</translation>
    </message>
    <message>
        <source>File does not match MD5 checksum</source>
        <translation>Le fichier ne correspond pas à la somme de contrôle MD5</translation>
    </message>
    <message>
        <source>Checksum failed on posted message</source>
        <translation>Échec de la somme de contrôle du message envoyé</translation>
    </message>
    <message>
        <source>Space disabled, client side recovery required</source>
        <translation>Space désactivé, une restauration côté client est nécessaire</translation>
    </message>
    <message>
        <source>Please update your Client software</source>
        <translation>Veuillez mettre à jour votre logiciel client</translation>
    </message>
    <message>
        <source>Service currently not available</source>
        <translation>Service momentanément indisponible</translation>
    </message>
    <message>
        <source>Decryption failed due to unknown version</source>
        <translation>Échec du déchiffrement : version inconnue</translation>
    </message>
    <message>
        <source>Device not found</source>
        <translation>Appareil introuvable</translation>
    </message>
    <message>
        <source>Encrypted message too short</source>
        <translation>Message chiffré trop court</translation>
    </message>
    <message>
        <source>You are not permitted to create a Space on this Host Server, contact your administrator &lt;b&gt;%1&lt;/b&gt;, to enable Space creation</source>
        <translation>Vous n&apos;êtes pas autorisé à créer un Space sur ce serveur d&apos;hébergement. Contactez votre administrateur &lt;b&gt;%1&lt;/b&gt; pour activer la création de Spaces</translation>
    </message>
    <message>
        <source>Depot has been disabled</source>
        <translation>Le dépôt a été désactivé</translation>
    </message>
    <message>
        <source>Invalid UTF-8 character sequence</source>
        <translation>Séquence de caractères UTF-8 non valide</translation>
    </message>
    <message>
        <source>Network error</source>
        <translation>Erreur réseau</translation>
    </message>
    <message>
        <source>No active host server found, please contact the provider</source>
        <translation>Aucun serveur d&apos;hébergement actif trouvé, veuillez contacter le fournisseur</translation>
    </message>
    <message>
        <source>No Space specified in URL</source>
        <translation>Aucun Space indiqué dans l&apos;URL</translation>
    </message>
    <message>
        <source>Out of memory during encryption/decryption</source>
        <translation>Mémoire insuffisante pendant le chiffrement ou le déchiffrement</translation>
    </message>
    <message>
        <source>Out of memory while parsing XML request</source>
        <translation>Mémoire insuffisante pendant l&apos;analyse de la requête XML</translation>
    </message>
    <message>
        <source>Password incorrect</source>
        <translation>Mot de passe incorrect</translation>
    </message>
    <message>
        <source>Timeout while waiting for request</source>
        <translation>Délai dépassé en attendant la requête</translation>
    </message>
    <message>
        <source>Depot not found</source>
        <translation>Dépôt introuvable</translation>
    </message>
    <message>
        <source>Request URL is incorrect</source>
        <translation>L&apos;URL de la requête est incorrecte</translation>
    </message>
    <message>
        <source>Storage backend access failed</source>
        <translation>Échec de l&apos;accès au stockage du serveur</translation>
    </message>
    <message>
        <source>Server current overloaded</source>
        <translation>Serveur actuellement surchargé</translation>
    </message>
    <message>
        <source>Depot size limit exceeded</source>
        <translation>Taille maximale du dépôt dépassée</translation>
    </message>
    <message>
        <source>Space has been disabled</source>
        <translation>Le Space a été désactivé</translation>
    </message>
    <message>
        <source>Space does not exist</source>
        <translation>Le Space n&apos;existe pas</translation>
    </message>
    <message>
        <source>Too few bytes written</source>
        <translation>Trop peu d&apos;octets écrits</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Erreur inconnue</translation>
    </message>
    <message>
        <source>Unknown HTTP method</source>
        <translation>Méthode HTTP inconnue</translation>
    </message>
    <message>
        <source>Unknown user</source>
        <translation>Utilisateur inconnu</translation>
    </message>
    <message>
        <source>System time differs from Server time</source>
        <translation>L&apos;heure du système diffère de celle du serveur</translation>
    </message>
    <message>
        <source>Space disabled by owner</source>
        <translation>Space désactivé par le propriétaire</translation>
    </message>
    <message>
        <source>Space disabled by service provider</source>
        <translation>Space désactivé par le fournisseur de services</translation>
    </message>
    <message>
        <source>Space disabled for maintenance</source>
        <translation>Space désactivé pour maintenance</translation>
    </message>
    <message>
        <source>Space disabled</source>
        <translation>Space désactivé</translation>
    </message>
    <message>
        <source>Space host is missing</source>
        <translation>Hôte du Space manquant</translation>
    </message>
    <message>
        <source>Out of physical disk space on Server</source>
        <translation>Plus d&apos;espace disque physique sur le serveur</translation>
    </message>
    <message>
        <source>Out of disk space on Server</source>
        <translation>Plus d&apos;espace disque sur le serveur</translation>
    </message>
    <message>
        <source>Traffic limit reached</source>
        <translation>Limite de trafic atteinte</translation>
    </message>
    <message>
        <source>Restore in progress on Server</source>
        <translation>Restauration en cours sur le serveur</translation>
    </message>
    <message>
        <source>Restore on Server: recover required</source>
        <translation>Restauration sur le serveur : récupération nécessaire</translation>
    </message>
    <message>
        <source>Space deleted on Server</source>
        <translation>Space supprimé sur le serveur</translation>
    </message>
    <message>
        <source>Server error</source>
        <translation>Erreur du serveur</translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation>Accès refusé</translation>
    </message>
    <message>
        <source>Space deleted on server</source>
        <translation>Space supprimé sur le serveur</translation>
    </message>
    <message>
        <source>Disk space limit reached</source>
        <translation>Limite d&apos;espace disque atteinte</translation>
    </message>
    <message>
        <source>Not found on server</source>
        <translation>Introuvable sur le serveur</translation>
    </message>
    <message>
        <source>Space locked on server</source>
        <translation>Space verrouillé sur le serveur</translation>
    </message>
    <message>
        <source>Space is read only on server</source>
        <translation>Le Space est en lecture seule sur le serveur</translation>
    </message>
    <message>
        <source>Server unavailable</source>
        <translation>Serveur indisponible</translation>
    </message>
    <message>
        <source>Space restored on server</source>
        <translation>Space restauré sur le serveur</translation>
    </message>
    <message>
        <source>Upgrade required</source>
        <translation>Mise à jour nécessaire</translation>
    </message>
    <message>
        <source>Server maintenance</source>
        <translation>Maintenance du serveur</translation>
    </message>
    <message>
        <source>Server reported an error</source>
        <translation>Le serveur a signalé une erreur</translation>
    </message>
</context>
<context>
    <name>ActivitiesScreen</name>
    <message>
        <source>Activities</source>
        <translation>Activités</translation>
    </message>
    <message>
        <source>Start date</source>
        <translation>Date de début</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Trier</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>No search results found.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Aucun résultat trouvé.</translation>
    </message>
    <message>
        <source>There is currently no activity.</source>
        <translation>Il n&apos;y a aucune activité pour le moment.</translation>
    </message>
</context>
<context>
    <name>ActivityDelegate</name>
    <message>
        <source>less</source>
        <translation>moins</translation>
    </message>
    <message>
        <source>more</source>
        <translation>plus</translation>
    </message>
</context>
<context>
    <name>AddressBookScreen</name>
    <message>
        <source>Address Book</source>
        <translation>Carnet d&apos;adresses</translation>
    </message>
    <message>
        <source>No search results found.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Aucun résultat trouvé.</translation>
    </message>
    <message>
        <source>There are currently no contacts.</source>
        <translation>Il n&apos;y a aucun contact pour le moment.</translation>
    </message>
</context>
<context>
    <name>CActivityModelDataFetcher</name>
    <message>
        <source>%1 invited to Space.</source>
        <translation>%1 a été invité dans le Space.</translation>
    </message>
    <message>
        <source>%1 joined Space.</source>
        <translation>%1 a rejoint le Space.</translation>
    </message>
    <message>
        <source>%1 left Space.</source>
        <translation>%1 a quitté le Space.</translation>
    </message>
    <message>
        <source>%1 removed from Space.</source>
        <translation>%1 a été retiré du Space.</translation>
    </message>
</context>
<context>
    <name>CAlert</name>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>CAppDataManager</name>
    <message>
        <source>Could not copy data into the new location.</source>
        <translation>Impossible de copier les données vers le nouvel emplacement.</translation>
    </message>
    <message>
        <source>Invalid new data path.</source>
        <translation>Nouveau chemin de données non valide.</translation>
    </message>
    <message>
        <source>Unable to create new data path</source>
        <translation>Impossible de créer le nouveau chemin de données</translation>
    </message>
    <message>
        <source>There is not enough free disk space on %1.
Available: %2
Required: %3</source>
        <comment>OTHER</comment>
        <translation>L&apos;espace disque libre sur %1 est insuffisant.
Disponible : %2
Nécessaire : %3</translation>
    </message>
</context>
<context>
    <name>CArchiverTask</name>
    <message>
        <source>Archiving</source>
        <translation>Archivage</translation>
    </message>
</context>
<context>
    <name>CAutoStart</name>
    <message>
        <source>Launch Quillmere</source>
        <translation>Lancer Quillmere</translation>
    </message>
</context>
<context>
    <name>CBackup</name>
    <message>
        <source>Failed to decrypt file: %1</source>
        <translation>Impossible de déchiffrer le fichier : %1</translation>
    </message>
    <message>
        <source>Failed to parse file: %1</source>
        <translation>Impossible de lire le fichier : %1</translation>
    </message>
    <message>
        <source>Failed to import server: %1</source>
        <translation>Impossible d&apos;importer le serveur : %1</translation>
    </message>
    <message>
        <source>The Space&apos;s folder is invalid.</source>
        <translation>Le dossier du Space n&apos;est pas valide.</translation>
    </message>
    <message>
        <source>Failed to import Space &quot;%2&quot;: %1</source>
        <comment>SPACEFOLDER</comment>
        <translation>Impossible d&apos;importer le Space « %2 » : %1</translation>
    </message>
    <message>
        <source>Failed to import user: %1</source>
        <translation>Impossible d&apos;importer l&apos;utilisateur : %1</translation>
    </message>
</context>
<context>
    <name>CCacheContext</name>
    <message>
        <source>Unlimited</source>
        <translation>Illimité</translation>
    </message>
</context>
<context>
    <name>CCreateNewSpace</name>
    <message>
        <source>The Space&apos;s server address is missing or not supported.</source>
        <comment>SPACEFOLDER</comment>
        <translation>L&apos;adresse du serveur du Space est manquante ou n&apos;est pas prise en charge.</translation>
    </message>
    <message>
        <source>The Space has no identifier.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Le Space n&apos;a pas d&apos;identifiant.</translation>
    </message>
    <message>
        <source>The Space&apos;s log page size is invalid.</source>
        <comment>SPACEFOLDER</comment>
        <translation>La taille de page du journal du Space n&apos;est pas valide.</translation>
    </message>
    <message>
        <source>The Space&apos;s folder is invalid.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Le dossier du Space n&apos;est pas valide.</translation>
    </message>
    <message>
        <source>Space is not active</source>
        <comment>SPACEFOLDER.</comment>
        <translation>Le Space n&apos;est pas actif</translation>
    </message>
    <message>
        <source>Internal error.</source>
        <translation>Erreur interne.</translation>
    </message>
    <message>
        <source>Not authorized to invite user on a foreign Registration Servers.</source>
        <translation>Vous n&apos;êtes pas autorisé à inviter un utilisateur d&apos;un autre serveur d&apos;enregistrement.</translation>
    </message>
    <message>
        <source>User has no active devices.</source>
        <translation>L&apos;utilisateur n&apos;a aucun appareil actif.</translation>
    </message>
    <message>
        <source>User has not installed Quillmere.</source>
        <translation>L&apos;utilisateur n&apos;a pas installé Quillmere.</translation>
    </message>
    <message>
        <source>Invitation email cannot be sent, the daily email quota has been exceeded.</source>
        <translation>Impossible d&apos;envoyer l&apos;e-mail d&apos;invitation : le quota quotidien d&apos;e-mails est dépassé.</translation>
    </message>
    <message>
        <source>User is unknown.</source>
        <translation>L&apos;utilisateur est inconnu.</translation>
    </message>
    <message>
        <source>Invitation failed, more than one user registered for email %1.</source>
        <translation>Échec de l&apos;invitation : plusieurs utilisateurs sont enregistrés avec l&apos;adresse e-mail %1.</translation>
    </message>
    <message>
        <source>Failed to send invitation to %1.</source>
        <translation>Impossible d&apos;envoyer l&apos;invitation à %1.</translation>
    </message>
    <message>
        <source>Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation>Spaces</translation>
    </message>
    <message>
        <source>An error occurred while creating the folder for Spaces: %1 (%2)</source>
        <comment>SPACEFOLDER</comment>
        <translation>Une erreur s&apos;est produite lors de la création du dossier des Spaces : %1 (%2)</translation>
    </message>
    <message>
        <source>A database error occurred when creating the Space.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Une erreur de base de données s&apos;est produite lors de la création du Space.</translation>
    </message>
    <message>
        <source>Invalid Space path: %1</source>
        <comment>SPACEFOLDER</comment>
        <translation>Chemin du Space non valide : %1</translation>
    </message>
    <message>
        <source>Space already exists.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Le Space existe déjà.</translation>
    </message>
    <message>
        <source>Failed to create Space on server: %1.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Impossible de créer le Space sur le serveur : %1.</translation>
    </message>
    <message>
        <source>No server.</source>
        <translation>Aucun serveur.</translation>
    </message>
    <message>
        <source>The ability to create new Spaces has been disabled by your provider.</source>
        <comment>SPACEFOLDER</comment>
        <translation>La création de nouveaux Spaces a été désactivée par votre fournisseur.</translation>
    </message>
    <message>
        <source>Your Quillmere version does not support the Space you wish to join. Please update to the latest version.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Votre version de Quillmere ne prend pas en charge le Space que vous souhaitez rejoindre. Veuillez passer à la dernière version.</translation>
    </message>
    <message>
        <source>Failed to lookup Master-User: %1</source>
        <translation>Impossible de trouver l&apos;utilisateur principal : %1</translation>
    </message>
    <message>
        <source>No Space name specified.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Aucun nom de Space indiqué.</translation>
    </message>
    <message>
        <source>Internal Error</source>
        <translation>Erreur interne</translation>
    </message>
    <message>
        <source>Failed to create Space creator user.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Impossible de créer l&apos;utilisateur créateur du Space.</translation>
    </message>
    <message>
        <source>Failed to create local user and device.</source>
        <translation>Impossible de créer l&apos;utilisateur et l&apos;appareil locaux.</translation>
    </message>
    <message>
        <source>Failed to set user profile.</source>
        <translation>Impossible d&apos;enregistrer le profil de l&apos;utilisateur.</translation>
    </message>
    <message>
        <source>An error occurred while creating the folder for the Space: %1 (%2)</source>
        <comment>SPACEFOLDER</comment>
        <translation>Une erreur s&apos;est produite lors de la création du dossier du Space : %1 (%2)</translation>
    </message>
    <message>
        <source>Failed to update Space root path in the database.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Impossible de mettre à jour le chemin racine du Space dans la base de données.</translation>
    </message>
    <message>
        <source>Unable to update database.</source>
        <translation>Impossible de mettre à jour la base de données.</translation>
    </message>
    <message>
        <source>An internal error occured.</source>
        <translation>Une erreur interne s&apos;est produite.</translation>
    </message>
    <message>
        <source>User: %1 has created a new Space: %2

This is an automatically generated invitation.</source>
        <comment>SPACEFOLDER</comment>
        <translation>L&apos;utilisateur %1 a créé un nouveau Space : %2

Ceci est une invitation générée automatiquement.</translation>
    </message>
    <message>
        <source>User: %1 has invited you to Space: %2</source>
        <comment>SPACEFOLDER</comment>
        <translation>L&apos;utilisateur %1 vous a invité dans le Space : %2</translation>
    </message>
    <message>
        <source>Failed to lookup Users: %1</source>
        <translation>Impossible de trouver les utilisateurs : %1</translation>
    </message>
    <message>
        <source>Failed to create local user.</source>
        <translation>Impossible de créer l&apos;utilisateur local.</translation>
    </message>
    <message>
        <source>Unable to enter Space.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Impossible d&apos;entrer dans le Space.</translation>
    </message>
    <message>
        <source>An error occurred restoring Space.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Une erreur s&apos;est produite lors de la restauration du Space.</translation>
    </message>
    <message>
        <source>An error occurred recovering Space.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Une erreur s&apos;est produite lors de la récupération du Space.</translation>
    </message>
    <message>
        <source>Unable to rename target folder.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Impossible de renommer le dossier cible.</translation>
    </message>
    <message>
        <source>Unable to rename file to make way for Space.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Impossible de renommer le fichier qui gêne la création du Space.</translation>
    </message>
</context>
<context>
    <name>CCurrentUser</name>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Invalid email address.</source>
        <translation>Adresse e-mail non valide.</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Email address successfully updated.</source>
        <translation>Adresse e-mail modifiée.</translation>
    </message>
    <message>
        <source>A confirmation email has been sent to %1. Your email address will be updated on the server once you have clicked on the confirmation link in the email.</source>
        <translation>Un e-mail de confirmation a été envoyé à %1. Votre adresse e-mail sera modifiée sur le serveur dès que vous aurez cliqué sur le lien de confirmation de l&apos;e-mail.</translation>
    </message>
    <message>
        <source>Email address is already in use.</source>
        <translation>Cette adresse e-mail est déjà utilisée.</translation>
    </message>
    <message>
        <source>Unable to get temporary password</source>
        <translation>Impossible d&apos;obtenir un mot de passe temporaire</translation>
    </message>
    <message>
        <source>Invalid password</source>
        <translation>Mot de passe non valide</translation>
    </message>
    <message>
        <source>Password must be at least 8 characters long.</source>
        <translation>Le mot de passe doit comporter au moins 8 caractères.</translation>
    </message>
    <message>
        <source>Unable to set password</source>
        <translation>Impossible de définir le mot de passe</translation>
    </message>
    <message>
        <source>Failed to scale down image, please select a smaller picture</source>
        <translation>Impossible de réduire l&apos;image, veuillez choisir une image plus petite</translation>
    </message>
    <message>
        <source>Unable to set profile picture</source>
        <translation>Impossible de définir la photo de profil</translation>
    </message>
    <message>
        <source>Unable to clear profile picture</source>
        <translation>Impossible de supprimer la photo de profil</translation>
    </message>
    <message>
        <source>An error has occurred.</source>
        <translation>Une erreur s&apos;est produite.</translation>
    </message>
</context>
<context>
    <name>CDateTimeHelper</name>
    <message>
        <source>today</source>
        <translation>aujourd&apos;hui</translation>
    </message>
    <message>
        <source>today %1</source>
        <translation>aujourd&apos;hui %1</translation>
    </message>
</context>
<context>
    <name>CDelayedArchiverTask</name>
    <message>
        <source>Archiving</source>
        <translation>Archivage</translation>
    </message>
</context>
<context>
    <name>CDelayedSynchronizerTask</name>
    <message>
        <source>Synchronizing</source>
        <translation>Synchronisation</translation>
    </message>
</context>
<context>
    <name>CDesktopLauncher</name>
    <message>
        <source>&apos;%1&apos; is a program or a launcher: opening it runs it with your rights. Open it only if you trust where it came from.</source>
        <translation>« %1 » est un programme ou un lanceur : l&apos;ouvrir l&apos;exécute avec vos droits. Ne l&apos;ouvrez que si vous avez confiance en sa provenance.</translation>
    </message>
    <message>
        <source>No application on this computer opens &apos;%1&apos;.</source>
        <translation>Aucune application de cet ordinateur n&apos;ouvre « %1 ».</translation>
    </message>
    <message>
        <source>Open with: %1</source>
        <translation>Ouvrir avec : %1</translation>
    </message>
</context>
<context>
    <name>CDirectHttpClient</name>
    <message>
        <source>Operation canceled</source>
        <translation>Opération annulée</translation>
    </message>
    <message>
        <source>The file to send could not be read</source>
        <translation>Impossible de lire le fichier à envoyer</translation>
    </message>
    <message>
        <source>The server&apos;s answer is larger than %1 MiB</source>
        <translation>La réponse du serveur dépasse %1 Mio</translation>
    </message>
    <message>
        <source>The server&apos;s answer is longer than asked for</source>
        <translation>La réponse du serveur est plus longue que demandé</translation>
    </message>
    <message>
        <source>The answer could not be written: %1</source>
        <translation>Impossible d&apos;écrire la réponse : %1</translation>
    </message>
    <message>
        <source>The server&apos;s answer head is too long</source>
        <translation>L&apos;en-tête de la réponse du serveur est trop long</translation>
    </message>
    <message>
        <source>Invalid chunk in the server&apos;s answer</source>
        <translation>Bloc non valide dans la réponse du serveur</translation>
    </message>
    <message>
        <source>Invalid answer of the server</source>
        <translation>Réponse du serveur non valide</translation>
    </message>
    <message>
        <source>Invalid length in the server&apos;s answer</source>
        <translation>Longueur non valide dans la réponse du serveur</translation>
    </message>
    <message>
        <source>Error transferring %1 - server replied: %2</source>
        <translation>Erreur lors du transfert de %1 – réponse du serveur : %2</translation>
    </message>
    <message>
        <source>Connection closed</source>
        <translation>Connexion fermée</translation>
    </message>
    <message>
        <source>The certificate of %1:%2 was refused: %3</source>
        <translation>Le certificat de %1:%2 a été refusé : %3</translation>
    </message>
</context>
<context>
    <name>CDownloaderTask</name>
    <message>
        <source>Downloading</source>
        <translation>Téléchargement</translation>
    </message>
</context>
<context>
    <name>CFileCommentModelDataFetcher</name>
    <message>
        <source>(Deleted)</source>
        <translation>(Supprimé)</translation>
    </message>
</context>
<context>
    <name>CFileImporter</name>
    <message>
        <source>An item with name &apos;%1&apos; already exists in this location:</source>
        <translation>Un élément nommé « %1 » existe déjà à cet emplacement :</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
    <message>
        <source>Replace All</source>
        <translation>Tout remplacer</translation>
    </message>
    <message>
        <source>Keep Both</source>
        <translation>Conserver les deux</translation>
    </message>
    <message>
        <source>Keep All</source>
        <translation>Tout conserver</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Ignorer</translation>
    </message>
</context>
<context>
    <name>CFileListModel</name>
    <message>
        <source>Invalid Directory Name</source>
        <translation>Nom de dossier non valide</translation>
    </message>
    <message>
        <source>Invalid File Name</source>
        <translation>Nom de fichier non valide</translation>
    </message>
    <message>
        <source>Would you really like to move %1 to trash?</source>
        <translation>Voulez-vous vraiment placer %1 dans la corbeille ?</translation>
    </message>
    <message numerus="yes">
        <source>Would you really like to move %n item(s) to trash?</source>
        <translation>
            <numerusform>Voulez-vous vraiment placer %n élément dans la corbeille ?</numerusform>
            <numerusform>Voulez-vous vraiment placer %n éléments dans la corbeille ?</numerusform>
        </translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>Placer dans la corbeille</translation>
    </message>
    <message>
        <source>Would you really like to restore %1 from trash?</source>
        <translation>Voulez-vous vraiment restaurer %1 depuis la corbeille ?</translation>
    </message>
    <message numerus="yes">
        <source>Would you really like to restore %n item(s) from trash?</source>
        <translation>
            <numerusform>Voulez-vous vraiment restaurer %n élément depuis la corbeille ?</numerusform>
            <numerusform>Voulez-vous vraiment restaurer %n éléments depuis la corbeille ?</numerusform>
        </translation>
    </message>
    <message>
        <source>Restore from Trash</source>
        <translation>Restaurer depuis la corbeille</translation>
    </message>
    <message>
        <source>Would you really like to permanently delete %1?</source>
        <translation>Voulez-vous vraiment supprimer définitivement %1 ?</translation>
    </message>
    <message numerus="yes">
        <source>Would you really like to permanently delete %n item(s)?</source>
        <translation>
            <numerusform>Voulez-vous vraiment supprimer définitivement %n élément ?</numerusform>
            <numerusform>Voulez-vous vraiment supprimer définitivement %n éléments ?</numerusform>
        </translation>
    </message>
    <message>
        <source>Delete on Server</source>
        <translation>Supprimer sur le serveur</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Jamais</translation>
    </message>
    <message>
        <source>Change Offline Availability?</source>
        <translation>Modifier la disponibilité hors ligne ?</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Activer</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Désactiver</translation>
    </message>
</context>
<context>
    <name>CFileNameValidator</name>
    <message>
        <source>Filename is empty.</source>
        <translation>Le nom de fichier est vide.</translation>
    </message>
    <message>
        <source>Filename is invalid.</source>
        <translation>Le nom de fichier n&apos;est pas valide.</translation>
    </message>
    <message>
        <source>Filename is filtered.</source>
        <translation>Le nom de fichier est filtré.</translation>
    </message>
    <message>
        <source>Filename/Path too long.</source>
        <translation>Nom de fichier ou chemin trop long.</translation>
    </message>
    <message>
        <source>Directory already exists.</source>
        <translation>Le dossier existe déjà.</translation>
    </message>
    <message>
        <source>File already exists.</source>
        <translation>Le fichier existe déjà.</translation>
    </message>
    <message>
        <source>Unknown Error.</source>
        <translation>Erreur inconnue.</translation>
    </message>
</context>
<context>
    <name>CFileUrlImportCache</name>
    <message>
        <source>Incoming File</source>
        <translation>Fichier entrant</translation>
    </message>
    <message>
        <source>Incoming Files (%1)</source>
        <translation>Fichiers entrants (%1)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; ready for upload.
Choose the location and press the upload button to import.</source>
        <translation>« %1 » est prêt à être envoyé.
Choisissez l&apos;emplacement et appuyez sur le bouton d&apos;envoi pour l&apos;importer.</translation>
    </message>
</context>
<context>
    <name>CGuiEventManager</name>
    <message>
        <source>Untrashing File: %1</source>
        <translation>Restauration du fichier : %1</translation>
    </message>
    <message>
        <source>Trashing File: %1</source>
        <translation>Mise à la corbeille du fichier : %1</translation>
    </message>
    <message>
        <source>Moving File: %1</source>
        <translation>Déplacement du fichier : %1</translation>
    </message>
    <message>
        <source>Deleting File Version: %1</source>
        <translation>Suppression de la version du fichier : %1</translation>
    </message>
    <message>
        <source>Changing Current Version of File: %1</source>
        <translation>Changement de la version actuelle du fichier : %1</translation>
    </message>
    <message>
        <source>Adding Comment for File: %1</source>
        <translation>Ajout d&apos;un commentaire au fichier : %1</translation>
    </message>
    <message>
        <source>Removing Comment for File: %1</source>
        <translation>Suppression d&apos;un commentaire du fichier : %1</translation>
    </message>
    <message>
        <source>Creating Folder: %1</source>
        <translation>Création du dossier : %1</translation>
    </message>
    <message>
        <source>Untrashing Folder: %1</source>
        <translation>Restauration du dossier : %1</translation>
    </message>
    <message>
        <source>Trashing Folder: %1</source>
        <translation>Mise à la corbeille du dossier : %1</translation>
    </message>
    <message>
        <source>Moving Folder: %1</source>
        <translation>Déplacement du dossier : %1</translation>
    </message>
    <message>
        <source>Deleting Folder: %1</source>
        <translation>Suppression du dossier : %1</translation>
    </message>
    <message>
        <source>Publishing File Version: %1</source>
        <translation>Publication de la version du fichier : %1</translation>
    </message>
    <message>
        <source>Unpublishing File Version: %1</source>
        <translation>Annulation de la publication de la version du fichier : %1</translation>
    </message>
    <message>
        <source>Copying File: %1</source>
        <translation>Copie du fichier : %1</translation>
    </message>
    <message>
        <source>Exporting File: %1</source>
        <translation>Exportation du fichier : %1</translation>
    </message>
</context>
<context>
    <name>CGuiHelper</name>
    <message>
        <source>%L1 Bytes</source>
        <translation>%L1 octets</translation>
    </message>
    <message>
        <source>%L1 KB</source>
        <translation>%L1 Ko</translation>
    </message>
    <message>
        <source>%L1 MB</source>
        <translation>%L1 Mo</translation>
    </message>
    <message>
        <source>%L1 GB</source>
        <translation>%L1 Go</translation>
    </message>
    <message numerus="yes">
        <source>%L1 millisecond(s)</source>
        <translation>
            <numerusform>%L1 milliseconde</numerusform>
            <numerusform>%L1 millisecondes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%L1 second(s)</source>
        <translation>
            <numerusform>%L1 seconde</numerusform>
            <numerusform>%L1 secondes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%L1 minute(s)</source>
        <translation>
            <numerusform>%L1 minute</numerusform>
            <numerusform>%L1 minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%L1 hour(s)</source>
        <translation>
            <numerusform>%L1 heure</numerusform>
            <numerusform>%L1 heures</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%L1 day(s)</source>
        <translation>
            <numerusform>%L1 jour</numerusform>
            <numerusform>%L1 jours</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CHTTPImpl</name>
    <message>
        <source>The file to send could not be read</source>
        <translation>Impossible de lire le fichier à envoyer</translation>
    </message>
    <message>
        <source>The request could not be sent</source>
        <translation>Impossible d&apos;envoyer la requête</translation>
    </message>
    <message>
        <source>The server&apos;s answer is larger than %1 MiB</source>
        <translation>La réponse du serveur dépasse %1 Mio</translation>
    </message>
    <message>
        <source>The answer could not be written: %1</source>
        <translation>Impossible d&apos;écrire la réponse : %1</translation>
    </message>
    <message>
        <source>The certificate of %1:%2 was refused: %3</source>
        <translation>Le certificat de %1:%2 a été refusé : %3</translation>
    </message>
    <message>
        <source>The connection ended after %1 of %2 bytes of the answer</source>
        <translation>La connexion s&apos;est terminée après %1 des %2 octets de la réponse</translation>
    </message>
    <message>
        <source>The request was cancelled</source>
        <translation>La requête a été annulée</translation>
    </message>
</context>
<context>
    <name>CHistory</name>
    <message>
        <source>Unable to verify event transfer</source>
        <translation>Impossible de vérifier le transfert de l&apos;événement</translation>
    </message>
    <message>
        <source>Space %1 has been deleted</source>
        <comment>SPACEFOLDER</comment>
        <translation>Le Space %1 a été supprimé</translation>
    </message>
</context>
<context>
    <name>CInvitationListModel</name>
    <message>
        <source>Accept</source>
        <translation>Accepter</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Refuser</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Rejoindre</translation>
    </message>
    <message>
        <source>Advanced...</source>
        <translation>Options avancées…</translation>
    </message>
    <message>
        <source>Advanced Options:</source>
        <translation>Options avancées :</translation>
    </message>
    <message>
        <source>Keep files on server</source>
        <translation>Conserver les fichiers sur le serveur</translation>
    </message>
    <message>
        <source>Copy files from backup</source>
        <translation>Copier les fichiers depuis la sauvegarde</translation>
    </message>
    <message>
        <source>Select location</source>
        <translation>Choisir l&apos;emplacement</translation>
    </message>
    <message>
        <source>Password required</source>
        <translation>Mot de passe requis</translation>
    </message>
    <message>
        <source>Enter Password for: %1</source>
        <translation>Saisissez le mot de passe pour : %1</translation>
    </message>
    <message>
        <source>Error accepting invitation</source>
        <translation>Erreur lors de l&apos;acceptation de l&apos;invitation</translation>
    </message>
    <message>
        <source>The password is incorrect.</source>
        <translation>Le mot de passe est incorrect.</translation>
    </message>
</context>
<context>
    <name>CInvitationModelListItem</name>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>CInviteNewMemberListModel</name>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Invitation password</source>
        <translation>Mot de passe de l&apos;invitation</translation>
    </message>
    <message>
        <source>Failed to send email.</source>
        <translation>Impossible d&apos;envoyer l&apos;e-mail.</translation>
    </message>
</context>
<context>
    <name>CInviteNewMemberModelDataFetcher</name>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>User &quot;%1&quot; is unknown.</source>
        <translation>L&apos;utilisateur « %1 » est inconnu.</translation>
    </message>
</context>
<context>
    <name>CJsonApi</name>
    <message>
        <source>This command cannot be sent this way.</source>
        <translation>Cette commande ne peut pas être envoyée ainsi.</translation>
    </message>
    <message>
        <source>A value the command needs is missing.</source>
        <translation>Il manque une valeur nécessaire à la commande.</translation>
    </message>
    <message>
        <source>A value given to the command is not valid.</source>
        <translation>Une valeur transmise à la commande n&apos;est pas valide.</translation>
    </message>
    <message>
        <source>You do not have the rights to do this.</source>
        <translation>Vous n&apos;avez pas les droits pour faire cela.</translation>
    </message>
    <message>
        <source>There is no such Space.</source>
        <translation>Ce Space n&apos;existe pas.</translation>
    </message>
    <message>
        <source>There is no such user.</source>
        <translation>Cet utilisateur n&apos;existe pas.</translation>
    </message>
    <message>
        <source>There is no such entry in the address book.</source>
        <translation>Cette entrée n&apos;existe pas dans le carnet d&apos;adresses.</translation>
    </message>
    <message>
        <source>There is no such file.</source>
        <translation>Ce fichier n&apos;existe pas.</translation>
    </message>
    <message>
        <source>Please log in first.</source>
        <translation>Veuillez d&apos;abord vous connecter.</translation>
    </message>
    <message>
        <source>The user name or the password is wrong.</source>
        <translation>Le nom d&apos;utilisateur ou le mot de passe est incorrect.</translation>
    </message>
    <message>
        <source>Something went wrong inside Quillmere. Try again; the log file tells more.</source>
        <translation>Un problème est survenu dans Quillmere. Réessayez ; le fichier journal en dit plus.</translation>
    </message>
    <message>
        <source>An unknown error has occurred.</source>
        <translation>Une erreur inconnue s&apos;est produite.</translation>
    </message>
    <message>
        <source>The Space is already active on this device: it cannot be joined again.</source>
        <translation>Le Space est déjà actif sur cet appareil : vous ne pouvez pas le rejoindre à nouveau.</translation>
    </message>
    <message>
        <source>Invalid Space path: %1</source>
        <translation>Chemin du Space non valide : %1</translation>
    </message>
    <message>
        <source>The change could not be applied to the Space. Please try again.</source>
        <translation>La modification n&apos;a pas pu être appliquée au Space. Veuillez réessayer.</translation>
    </message>
    <message>
        <source>The server address is missing or not supported.</source>
        <translation>L&apos;adresse du serveur est manquante ou n&apos;est pas prise en charge.</translation>
    </message>
    <message>
        <source>The server could not be added.</source>
        <translation>Impossible d&apos;ajouter le serveur.</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Publier</translation>
    </message>
    <message>
        <source>Unpublish</source>
        <translation>Annuler la publication</translation>
    </message>
    <message>
        <source>Create Space...</source>
        <comment>SPACEFOLDER</comment>
        <translation>Créer un Space…</translation>
    </message>
    <message>
        <source>Convert to Space...</source>
        <comment>SPACEFOLDER</comment>
        <translation>Convertir en Space…</translation>
    </message>
    <message>
        <source>Invite Member...</source>
        <translation>Inviter un membre…</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>File Versions</source>
        <translation>Versions du fichier</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Commentaires</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Password Protected...</source>
        <translation>Protégé par mot de passe…</translation>
    </message>
    <message>
        <source>Current Version</source>
        <translation>Version actuelle</translation>
    </message>
    <message>
        <source>All Versions</source>
        <translation>Toutes les versions</translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation>Copier l&apos;URL</translation>
    </message>
    <message>
        <source>Activities</source>
        <translation>Activités</translation>
    </message>
    <message>
        <source>Invitations</source>
        <translation>Invitations</translation>
    </message>
    <message>
        <source>All Synced</source>
        <translation>Tout est synchronisé</translation>
    </message>
    <message>
        <source>Syncing File(s)</source>
        <translation>Synchronisation des fichiers</translation>
    </message>
    <message>
        <source>User Action Required</source>
        <translation>Action de l&apos;utilisateur requise</translation>
    </message>
    <message>
        <source>There is no command &quot;%1&quot; in this API.</source>
        <translation>Cette interface n&apos;a pas de commande « %1 ».</translation>
    </message>
    <message>
        <source>There is no setting &quot;%1&quot;.</source>
        <translation>Il n&apos;existe pas de réglage « %1 ».</translation>
    </message>
    <message>
        <source>The setting &quot;%1&quot; does not take the value &quot;%2&quot;.</source>
        <translation>Le réglage « %1 » n&apos;accepte pas la valeur « %2 ».</translation>
    </message>
    <message>
        <source>The setting &quot;%1&quot; cannot be changed now.</source>
        <translation>Le réglage « %1 » ne peut pas être modifié maintenant.</translation>
    </message>
    <message>
        <source>There is no such invitation or Space to join.</source>
        <translation>Cette invitation ou ce Space à rejoindre n&apos;existe pas.</translation>
    </message>
</context>
<context>
    <name>CKernelPhrase</name>
    <message numerus="yes">
        <source>Not authorized to contact Registration Server(s): %1.</source>
        <translation>
            <numerusform>Non autorisé à contacter le serveur d&apos;enregistrement : %1.</numerusform>
            <numerusform>Non autorisé à contacter les serveurs d&apos;enregistrement : %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>Another activation email has been sent to &lt;b&gt;%1&lt;/b&gt;.</source>
        <translation>Un autre e-mail d&apos;activation a été envoyé à &lt;b&gt;%1&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Timeout</source>
        <translation>Délai dépassé</translation>
    </message>
    <message>
        <source>Connecting to Registration Server...</source>
        <translation>Connexion au serveur d&apos;enregistrement…</translation>
    </message>
    <message numerus="yes">
        <source>Access denied by Registration Server(s): %1.</source>
        <translation>
            <numerusform>Accès refusé par le serveur d&apos;enregistrement : %1.</numerusform>
            <numerusform>Accès refusé par les serveurs d&apos;enregistrement : %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>File cannot be decrypted or decompressed</source>
        <translation>Impossible de déchiffrer ou de décompresser le fichier</translation>
    </message>
    <message>
        <source>Download Canceled</source>
        <translation>Téléchargement annulé</translation>
    </message>
    <message>
        <source>Resource not found on server</source>
        <translation>Ressource introuvable sur le serveur</translation>
    </message>
    <message>
        <source>Unable to verify event transfer</source>
        <translation>Impossible de vérifier le transfert de l&apos;événement</translation>
    </message>
    <message>
        <source>Failed to read registration information.</source>
        <translation>Impossible de lire les informations d&apos;enregistrement.</translation>
    </message>
    <message>
        <source>Failed to read or decrypt registration information.</source>
        <translation>Impossible de lire ou de déchiffrer les informations d&apos;enregistrement.</translation>
    </message>
    <message>
        <source>Your device has been removed on the server.</source>
        <translation>Votre appareil a été supprimé sur le serveur.</translation>
    </message>
    <message>
        <source>Your user has been removed on the server.</source>
        <translation>Votre utilisateur a été supprimé sur le serveur.</translation>
    </message>
    <message>
        <source>Your authorization has expired. Please login again.</source>
        <translation>Votre autorisation a expiré. Veuillez vous reconnecter.</translation>
    </message>
    <message>
        <source>Your password is incorrect or has changed on the server. Please enter the correct password.</source>
        <translation>Votre mot de passe est incorrect ou a été modifié sur le serveur. Veuillez saisir le bon mot de passe.</translation>
    </message>
    <message>
        <source>External login not available for this application.</source>
        <translation>La connexion externe n&apos;est pas disponible pour cette application.</translation>
    </message>
    <message>
        <source>Requesting Activation email...</source>
        <translation>Demande de l&apos;e-mail d&apos;activation…</translation>
    </message>
    <message>
        <source>Another activation email has been sent to your registered email address.</source>
        <translation>Un autre e-mail d&apos;activation a été envoyé à votre adresse e-mail enregistrée.</translation>
    </message>
    <message>
        <source>Saving profile information...</source>
        <translation>Enregistrement des informations du profil…</translation>
    </message>
    <message>
        <source>An Activation email has been sent to your registered email address. Please click on the Activation Link in the email, and then press the button below.</source>
        <translation>Un e-mail d&apos;activation a été envoyé à votre adresse e-mail enregistrée. Veuillez cliquer sur le lien d&apos;activation de l&apos;e-mail, puis sur le bouton ci-dessous.</translation>
    </message>
    <message>
        <source>An Activation email has been sent to &lt;b&gt;%1&lt;/b&gt;. Please click on the Activation Link in the email, and then press the button below.</source>
        <translation>Un e-mail d&apos;activation a été envoyé à &lt;b&gt;%1&lt;/b&gt;. Veuillez cliquer sur le lien d&apos;activation de l&apos;e-mail, puis sur le bouton ci-dessous.</translation>
    </message>
    <message>
        <source>A username is required.</source>
        <translation>Un nom d&apos;utilisateur est requis.</translation>
    </message>
    <message>
        <source>An email address is required.</source>
        <translation>Une adresse e-mail est requise.</translation>
    </message>
    <message>
        <source>Email address is invalid.</source>
        <translation>L&apos;adresse e-mail n&apos;est pas valide.</translation>
    </message>
    <message>
        <source>Checking activation status...</source>
        <translation>Vérification de l&apos;état de l&apos;activation…</translation>
    </message>
    <message>
        <source>Your installation has not been activated.</source>
        <translation>Votre installation n&apos;a pas été activée.</translation>
    </message>
    <message>
        <source>Your installation has been successfully activated.</source>
        <translation>Votre installation a bien été activée.</translation>
    </message>
    <message>
        <source>Please enter your user profile.</source>
        <translation>Veuillez saisir votre profil utilisateur.</translation>
    </message>
    <message>
        <source>Connection to Registration Server failed. Please check your internet connection and proxy settings.</source>
        <translation>La connexion au serveur d&apos;enregistrement a échoué. Veuillez vérifier votre connexion Internet et les paramètres du proxy.</translation>
    </message>
    <message>
        <source>Select user...</source>
        <translation>Choisir un utilisateur…</translation>
    </message>
    <message>
        <source>Enter username...</source>
        <translation>Saisir le nom d&apos;utilisateur…</translation>
    </message>
    <message>
        <source>Quillmere end-user license agreement</source>
        <translation>Contrat de licence utilisateur final de Quillmere</translation>
    </message>
    <message>
        <source>Welcome to Quillmere</source>
        <translation>Bienvenue dans Quillmere</translation>
    </message>
    <message>
        <source>Quillmere Login</source>
        <translation>Connexion à Quillmere</translation>
    </message>
    <message>
        <source>Quillmere Registration</source>
        <translation>Enregistrement dans Quillmere</translation>
    </message>
    <message>
        <source>Account Activation</source>
        <translation>Activation du compte</translation>
    </message>
    <message>
        <source>Login and Set Password</source>
        <translation>Se connecter et définir le mot de passe</translation>
    </message>
    <message>
        <source>User Profile</source>
        <translation>Profil utilisateur</translation>
    </message>
    <message>
        <source>&lt;&lt; Login</source>
        <translation>&lt;&lt; Connexion</translation>
    </message>
    <message>
        <source>&lt;&lt; Registration</source>
        <translation>&lt;&lt; Enregistrement</translation>
    </message>
    <message>
        <source>Please enter a username.</source>
        <translation>Veuillez saisir un nom d&apos;utilisateur.</translation>
    </message>
    <message>
        <source>Please select a username.</source>
        <translation>Veuillez choisir un nom d&apos;utilisateur.</translation>
    </message>
    <message>
        <source>Username must be at least %1 characters long.</source>
        <translation>Le nom d&apos;utilisateur doit comporter au moins %1 caractères.</translation>
    </message>
    <message>
        <source>Sending request for temporary password...</source>
        <translation>Envoi de la demande de mot de passe temporaire…</translation>
    </message>
    <message>
        <source>A temporary password has been sent to your registered email address. Enter the temporary password in the field above, and then specify a new password.</source>
        <translation>Un mot de passe temporaire a été envoyé à votre adresse e-mail enregistrée. Saisissez-le dans le champ ci-dessus, puis définissez un nouveau mot de passe.</translation>
    </message>
    <message>
        <source>A number of users are registered with the given email. Please select the correct user.</source>
        <translation>Plusieurs utilisateurs sont enregistrés avec cette adresse e-mail. Veuillez choisir le bon utilisateur.</translation>
    </message>
    <message>
        <source>User &quot;%1&quot; is unknown.</source>
        <translation>L&apos;utilisateur « %1 » est inconnu.</translation>
    </message>
    <message>
        <source>Checking authentication credentials...</source>
        <translation>Vérification des identifiants…</translation>
    </message>
    <message>
        <source>Authentication successful.</source>
        <translation>Authentification réussie.</translation>
    </message>
    <message>
        <source>Please enter a Provider Code.</source>
        <translation>Veuillez saisir un code fournisseur.</translation>
    </message>
    <message>
        <source>Login in progress...</source>
        <translation>Connexion en cours…</translation>
    </message>
    <message>
        <source>Login successful.</source>
        <translation>Connexion réussie.</translation>
    </message>
    <message>
        <source>The temporary password you entered is incorrect.</source>
        <translation>Le mot de passe temporaire saisi est incorrect.</translation>
    </message>
    <message>
        <source>Password incorrect.</source>
        <translation>Mot de passe incorrect.</translation>
    </message>
    <message>
        <source>Registration in progress...</source>
        <translation>Enregistrement en cours…</translation>
    </message>
    <message>
        <source>Please login as user: %1.</source>
        <translation>Veuillez vous connecter en tant qu&apos;utilisateur : %1.</translation>
    </message>
    <message>
        <source>Already registered as user: %1.</source>
        <translation>Déjà enregistré en tant qu&apos;utilisateur : %1.</translation>
    </message>
    <message>
        <source>Internal error: incorrect state for pre-login</source>
        <translation>Erreur interne : état incorrect avant la connexion</translation>
    </message>
    <message>
        <source>Failed to obtain the URL of the Registration Server: &quot;%1&quot;.</source>
        <translation>Impossible d&apos;obtenir l&apos;URL du serveur d&apos;enregistrement : « %1 ».</translation>
    </message>
    <message>
        <source>Not authorized to access Registration Server: &quot;%1&quot;.</source>
        <translation>Non autorisé à accéder au serveur d&apos;enregistrement : « %1 ».</translation>
    </message>
    <message>
        <source>Registration is not permitted.</source>
        <translation>L&apos;enregistrement n&apos;est pas autorisé.</translation>
    </message>
    <message>
        <source>The user &quot;%1&quot; already exists locally, please login.</source>
        <translation>L&apos;utilisateur « %1 » existe déjà localement, veuillez vous connecter.</translation>
    </message>
    <message>
        <source>Failed to obtain the URL of the Registration Server belonging to user &quot;%1&quot;.</source>
        <translation>Impossible d&apos;obtenir l&apos;URL du serveur d&apos;enregistrement de l&apos;utilisateur « %1 ».</translation>
    </message>
    <message>
        <source>Unable to save registration information to disk.</source>
        <translation>Impossible d&apos;enregistrer les informations d&apos;enregistrement sur le disque.</translation>
    </message>
    <message>
        <source>Failed to add registration data to database.</source>
        <translation>Impossible d&apos;ajouter les données d&apos;enregistrement à la base de données.</translation>
    </message>
    <message>
        <source>Usernames may only contain: A-Z, a-z, 0-9, &apos;_&apos;, &apos;.&apos; or &apos;-&apos;.</source>
        <translation>Les noms d&apos;utilisateur ne peuvent contenir que A-Z, a-z, 0-9, « _ », « . » ou « - ».</translation>
    </message>
    <message>
        <source>Spaces are not allowed in usernames.</source>
        <translation>Les espaces ne sont pas autorisés dans les noms d&apos;utilisateur.</translation>
    </message>
    <message>
        <source>Only US-ASCII characters are allowed in usernames.</source>
        <translation>Seuls les caractères US-ASCII sont autorisés dans les noms d&apos;utilisateur.</translation>
    </message>
    <message>
        <source>Control characters are not allowed in usernames (0x%1).</source>
        <translation>Les caractères de contrôle ne sont pas autorisés dans les noms d&apos;utilisateur (0x%1).</translation>
    </message>
    <message>
        <source>The username contains an unprintable character (0x%1).</source>
        <translation>Le nom d&apos;utilisateur contient un caractère non imprimable (0x%1).</translation>
    </message>
    <message>
        <source>The &apos;$&apos; and &apos;;&apos; characters are not allowed in usernames.</source>
        <translation>Les caractères « $ » et « ; » ne sont pas autorisés dans les noms d&apos;utilisateur.</translation>
    </message>
    <message>
        <source>Unable to remove current registration.</source>
        <translation>Impossible de supprimer l&apos;enregistrement actuel.</translation>
    </message>
    <message>
        <source>Invalid reply from Registration Server.</source>
        <translation>Réponse du serveur d&apos;enregistrement non valide.</translation>
    </message>
    <message>
        <source>A Registration Server internal error occurred.</source>
        <translation>Une erreur interne s&apos;est produite sur le serveur d&apos;enregistrement.</translation>
    </message>
    <message>
        <source>Password check failed, user not logged-in.</source>
        <translation>Échec de la vérification du mot de passe, l&apos;utilisateur n&apos;est pas connecté.</translation>
    </message>
    <message>
        <source>This device is not registered.</source>
        <translation>Cet appareil n&apos;est pas enregistré.</translation>
    </message>
    <message>
        <source>The specified user is already in use, please select another username.</source>
        <translation>Ce nom d&apos;utilisateur est déjà pris, veuillez en choisir un autre.</translation>
    </message>
    <message>
        <source>The username, &quot;%1&quot;, is already in use, please select another username.</source>
        <translation>Le nom d&apos;utilisateur « %1 » est déjà pris, veuillez en choisir un autre.</translation>
    </message>
    <message>
        <source>Unknown user.</source>
        <translation>Utilisateur inconnu.</translation>
    </message>
    <message>
        <source>The Activation code in your Activation Email is incorrect.</source>
        <translation>Le code d&apos;activation de votre e-mail d&apos;activation est incorrect.</translation>
    </message>
    <message>
        <source>Device already exists.</source>
        <translation>L&apos;appareil existe déjà.</translation>
    </message>
    <message>
        <source>A user is already registered with your chosen email address. Please use a different email address.</source>
        <translation>Un utilisateur est déjà enregistré avec l&apos;adresse e-mail choisie. Veuillez utiliser une autre adresse e-mail.</translation>
    </message>
    <message>
        <source>Your registration has been cancelled.</source>
        <translation>Votre enregistrement a été annulé.</translation>
    </message>
    <message>
        <source>Device not found.</source>
        <translation>Appareil introuvable.</translation>
    </message>
    <message>
        <source>The user has no active devices.</source>
        <translation>L&apos;utilisateur n&apos;a aucun appareil actif.</translation>
    </message>
    <message>
        <source>The specified user is registered on a different Registration Server.</source>
        <translation>L&apos;utilisateur indiqué est enregistré sur un autre serveur d&apos;enregistrement.</translation>
    </message>
    <message>
        <source>The user, &quot;%1&quot;, is registered on a different Registration Server.</source>
        <translation>L&apos;utilisateur « %1 » est enregistré sur un autre serveur d&apos;enregistrement.</translation>
    </message>
    <message>
        <source>Login not permitted with this client. Please download the latest software from your Distributor&apos;s website.</source>
        <translation>Connexion impossible avec ce client. Veuillez télécharger la dernière version du logiciel sur le site de votre distributeur.</translation>
    </message>
    <message>
        <source>Your user account has been deactivated on the Registration Server.</source>
        <translation>Votre compte utilisateur a été désactivé sur le serveur d&apos;enregistrement.</translation>
    </message>
    <message>
        <source>This device has been deactivated on the Registration Server.</source>
        <translation>Cet appareil a été désactivé sur le serveur d&apos;enregistrement.</translation>
    </message>
    <message>
        <source>Your user account has been reset on the Registration Server.</source>
        <translation>Votre compte utilisateur a été réinitialisé sur le serveur d&apos;enregistrement.</translation>
    </message>
    <message>
        <source>Invalid or corrupted message received by the server.</source>
        <translation>Le serveur a reçu un message non valide ou endommagé.</translation>
    </message>
    <message>
        <source>Incorrect client software version.</source>
        <translation>Version du logiciel client incorrecte.</translation>
    </message>
    <message>
        <source>This device has been reset on the Registration Server.</source>
        <translation>Cet appareil a été réinitialisé sur le serveur d&apos;enregistrement.</translation>
    </message>
    <message>
        <source>Your version of Quillmere has expired. Please use an up-to-date version for your installation.</source>
        <translation>Votre version de Quillmere a expiré. Veuillez installer une version à jour.</translation>
    </message>
    <message>
        <source>Login failed: unknown status.</source>
        <translation>Échec de la connexion : état inconnu.</translation>
    </message>
    <message>
        <source>Your password must be changed before you can login.</source>
        <translation>Vous devez changer votre mot de passe avant de pouvoir vous connecter.</translation>
    </message>
    <message>
        <source>Your account is locked because you have not yet confirmed registration.</source>
        <translation>Votre compte est verrouillé car vous n&apos;avez pas encore confirmé l&apos;enregistrement.</translation>
    </message>
    <message>
        <source>Your account has been locked because several login attempts failed.</source>
        <translation>Votre compte a été verrouillé après plusieurs tentatives de connexion infructueuses.</translation>
    </message>
    <message>
        <source>Your account has been explicitly locked, please contact your service provider.</source>
        <translation>Votre compte a été explicitement verrouillé, veuillez contacter votre fournisseur de services.</translation>
    </message>
    <message>
        <source>Registration not yet activated.</source>
        <translation>L&apos;enregistrement n&apos;est pas encore activé.</translation>
    </message>
    <message>
        <source>Failed to contact Registration Server.</source>
        <translation>Impossible de contacter le serveur d&apos;enregistrement.</translation>
    </message>
    <message>
        <source>Failed to import key from the Registration Server.</source>
        <translation>Impossible d&apos;importer la clé depuis le serveur d&apos;enregistrement.</translation>
    </message>
    <message>
        <source>Failed to encrypt message for the Registration Server.</source>
        <translation>Impossible de chiffrer le message pour le serveur d&apos;enregistrement.</translation>
    </message>
    <message>
        <source>Failed to decrypt message from the Registration Server.</source>
        <translation>Impossible de déchiffrer le message du serveur d&apos;enregistrement.</translation>
    </message>
    <message>
        <source>Reply cannot be encrypted.</source>
        <translation>La réponse ne peut pas être chiffrée.</translation>
    </message>
    <message>
        <source>Failed to connect to the Registration Server.</source>
        <translation>Impossible de se connecter au serveur d&apos;enregistrement.</translation>
    </message>
    <message>
        <source>Registration Server unknown.</source>
        <translation>Serveur d&apos;enregistrement inconnu.</translation>
    </message>
    <message>
        <source>Your device has been removed.</source>
        <translation>Votre appareil a été supprimé.</translation>
    </message>
    <message>
        <source>Product not found.</source>
        <translation>Produit introuvable.</translation>
    </message>
    <message>
        <source>Select a user with the email address: &quot;%1&quot;.</source>
        <translation>Choisissez un utilisateur avec l&apos;adresse e-mail « %1 ».</translation>
    </message>
    <message>
        <source>Select a user with the given email address.</source>
        <translation>Choisissez un utilisateur avec l&apos;adresse e-mail indiquée.</translation>
    </message>
    <message>
        <source>The email address is used by a number of users, please enter a username.</source>
        <translation>Cette adresse e-mail est utilisée par plusieurs utilisateurs, veuillez saisir un nom d&apos;utilisateur.</translation>
    </message>
    <message>
        <source>Host Server authorization failed.</source>
        <translation>Échec de l&apos;autorisation auprès du serveur d&apos;hébergement.</translation>
    </message>
    <message>
        <source>No banner available.</source>
        <translation>Aucune bannière disponible.</translation>
    </message>
    <message>
        <source>Registration Server does not support this function.</source>
        <translation>Le serveur d&apos;enregistrement ne prend pas en charge cette fonction.</translation>
    </message>
    <message>
        <source>Access denied by Registration Server.</source>
        <translation>Accès refusé par le serveur d&apos;enregistrement.</translation>
    </message>
    <message>
        <source>Space is not active.</source>
        <translation>Le Space n&apos;est pas actif.</translation>
    </message>
    <message>
        <source>Internal error.</source>
        <translation>Erreur interne.</translation>
    </message>
    <message>
        <source>This client is not authorized to contact foreign Registration Servers.</source>
        <translation>Ce client n&apos;est pas autorisé à contacter d&apos;autres serveurs d&apos;enregistrement.</translation>
    </message>
    <message>
        <source>No public key found.</source>
        <translation>Aucune clé publique trouvée.</translation>
    </message>
    <message>
        <source>Unknown Registration Server.</source>
        <translation>Serveur d&apos;enregistrement inconnu.</translation>
    </message>
    <message>
        <source>Unable to verify authentication. Please contact the administrator of your login server.</source>
        <translation>Impossible de vérifier l&apos;authentification. Veuillez contacter l&apos;administrateur de votre serveur de connexion.</translation>
    </message>
    <message>
        <source>The key repository on your Registration Server is not enabled.</source>
        <translation>Le dépôt de clés de votre serveur d&apos;enregistrement n&apos;est pas activé.</translation>
    </message>
    <message>
        <source>An error occurred when accessing the Registration Server key repository.</source>
        <translation>Une erreur s&apos;est produite lors de l&apos;accès au dépôt de clés du serveur d&apos;enregistrement.</translation>
    </message>
    <message>
        <source>Unknown Provider/Promotion Code: %1</source>
        <translation>Code fournisseur ou promotionnel inconnu : %1</translation>
    </message>
    <message>
        <source>Unable to identify the program origin. Please download the latest software from your Distributor&apos;s website.</source>
        <translation>Impossible d&apos;identifier l&apos;origine du programme. Veuillez télécharger la dernière version du logiciel sur le site de votre distributeur.</translation>
    </message>
    <message>
        <source>Username contains reserved characters.</source>
        <translation>Le nom d&apos;utilisateur contient des caractères réservés.</translation>
    </message>
    <message>
        <source>The user account has been deleted.</source>
        <translation>Le compte utilisateur a été supprimé.</translation>
    </message>
    <message>
        <source>Insufficient privileges on Host Server</source>
        <translation>Droits insuffisants sur le serveur d&apos;hébergement</translation>
    </message>
    <message>
        <source>An unknown error has occurred (%1).</source>
        <translation>Une erreur inconnue s&apos;est produite (%1).</translation>
    </message>
    <message>
        <source>Registration Server not specified.</source>
        <translation>Aucun serveur d&apos;enregistrement indiqué.</translation>
    </message>
    <message>
        <source>Unknown Registration Server: %1.</source>
        <translation>Serveur d&apos;enregistrement inconnu : %1.</translation>
    </message>
    <message>
        <source>Please enter a password.</source>
        <translation>Veuillez saisir un mot de passe.</translation>
    </message>
    <message>
        <source>Password must be at least %1 characters long.</source>
        <translation>Le mot de passe doit comporter au moins %1 caractères.</translation>
    </message>
    <message>
        <source>Please verify the password.</source>
        <translation>Veuillez confirmer le mot de passe.</translation>
    </message>
    <message>
        <source>The verification password does not match the new password.</source>
        <translation>La confirmation ne correspond pas au nouveau mot de passe.</translation>
    </message>
    <message>
        <source>Please enter the temporary password you received via email.</source>
        <translation>Veuillez saisir le mot de passe temporaire reçu par e-mail.</translation>
    </message>
    <message>
        <source>Temporary password is incorrect.</source>
        <translation>Le mot de passe temporaire est incorrect.</translation>
    </message>
    <message>
        <source>&lt;&lt; Back</source>
        <translation>&lt;&lt; Retour</translation>
    </message>
    <message>
        <source>Operation Timed Out</source>
        <translation>Délai de l&apos;opération dépassé</translation>
    </message>
    <message>
        <source>Your login has expired, please login again</source>
        <translation>Votre connexion a expiré, veuillez vous reconnecter</translation>
    </message>
    <message>
        <source>Possible reasons for failure: no internet connection, the server is not reachable or you have the wrong username/password.</source>
        <translation>Causes possibles : pas de connexion Internet, serveur injoignable ou nom d&apos;utilisateur ou mot de passe incorrect.</translation>
    </message>
    <message>
        <source>Server response is empty. Check the server log file.</source>
        <translation>La réponse du serveur est vide. Consultez le fichier journal du serveur.</translation>
    </message>
    <message>
        <source>Error: failed to decrypt request from the server.</source>
        <translation>Erreur : impossible de déchiffrer la requête du serveur.</translation>
    </message>
    <message>
        <source>Encryption Error: failed to encrypt request for the server.</source>
        <translation>Erreur de chiffrement : impossible de chiffrer la requête pour le serveur.</translation>
    </message>
    <message>
        <source>Unknown Network Error</source>
        <translation>Erreur réseau inconnue</translation>
    </message>
    <message>
        <source>No registration server answers at %1. Check the address and that the server runs.</source>
        <translation>Aucun serveur d&apos;enregistrement ne répond à l&apos;adresse %1. Vérifiez l&apos;adresse et que le serveur fonctionne.</translation>
    </message>
    <message>
        <source>The server at %1 answers, but it is no registration server. Check the address.</source>
        <translation>Le serveur à l&apos;adresse %1 répond, mais ce n&apos;est pas un serveur d&apos;enregistrement. Vérifiez l&apos;adresse.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no address of a registration server: give one that starts with http:// or https://.</source>
        <translation>« %1 » n&apos;est pas l&apos;adresse d&apos;un serveur d&apos;enregistrement : indiquez-en une qui commence par http:// ou https://.</translation>
    </message>
</context>
<context>
    <name>CMobileGuiStartUp</name>
    <message>
        <source>Checking registration data</source>
        <translation>Vérification des données d&apos;enregistrement</translation>
    </message>
    <message>
        <source>Initializing application</source>
        <translation>Initialisation de l&apos;application</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Failed to initialize Quillmere. Please try again.
%1</source>
        <translation>Impossible d&apos;initialiser Quillmere. Veuillez réessayer.
%1</translation>
    </message>
    <message>
        <source>Complete...</source>
        <translation>Terminé…</translation>
    </message>
    <message>
        <source>Failed to initialize Quillmere.
Please try again.</source>
        <translation>Impossible d&apos;initialiser Quillmere.
Veuillez réessayer.</translation>
    </message>
</context>
<context>
    <name>CNativeAlertDialogPrivate</name>
    <message>
        <source>Username</source>
        <translation>Nom d&apos;utilisateur</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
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
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Accepter</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Charger</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Enregistrer sous</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Réessayer</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuer</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Ignorer</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Refuser</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Refuser</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Interrompre</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>CNativeFileExport</name>
    <message>
        <source>Save file &apos;%1&apos;</source>
        <translation>Enregistrer le fichier « %1 »</translation>
    </message>
</context>
<context>
    <name>COfflineAvailableSpaceTask</name>
    <message>
        <source>Handle offline available files</source>
        <translation>Traitement des fichiers disponibles hors ligne</translation>
    </message>
</context>
<context>
    <name>CPathValidator</name>
    <message>
        <source>No Space name specified.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Aucun nom de Space indiqué.</translation>
    </message>
    <message>
        <source>Invalid Space name.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Nom de Space non valide.</translation>
    </message>
    <message>
        <source>Space name too long.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Nom de Space trop long.</translation>
    </message>
    <message>
        <source>The Space path is too long.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Le chemin du Space est trop long.</translation>
    </message>
    <message>
        <source>An inactive Space with this name already exists.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Un Space inactif portant ce nom existe déjà.</translation>
    </message>
    <message>
        <source>An active Space with this name already exists.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Un Space actif portant ce nom existe déjà.</translation>
    </message>
    <message>
        <source>A Space with this path already exists.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Un Space avec ce chemin existe déjà.</translation>
    </message>
    <message>
        <source>The Space folder is located in an existing Space &quot;%1&quot;.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Le dossier du Space se trouve dans le Space existant « %1 ».</translation>
    </message>
    <message>
        <source>The Space folder contains an existing Space &quot;%1&quot;.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Le dossier du Space contient le Space existant « %1 ».</translation>
    </message>
    <message>
        <source>Path Invalid: The path does not exist</source>
        <translation>Chemin non valide : le chemin n&apos;existe pas</translation>
    </message>
    <message>
        <source>Path Invalid: The path is not a directory</source>
        <translation>Chemin non valide : le chemin n&apos;est pas un dossier</translation>
    </message>
    <message>
        <source>The Space path references an existing file.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Le chemin du Space désigne un fichier existant.</translation>
    </message>
    <message>
        <source>The Space folder contains hidden files.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Le dossier du Space contient des fichiers cachés.</translation>
    </message>
    <message>
        <source>The Space folder already exists.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Le dossier du Space existe déjà.</translation>
    </message>
    <message>
        <source>The Space folder is currently reserved as the standard path for your Spaces.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Le dossier du Space est actuellement réservé comme chemin par défaut de vos Spaces.</translation>
    </message>
    <message>
        <source>The folder contains Quillmere internal data.</source>
        <translation>Le dossier contient des données internes de Quillmere.</translation>
    </message>
    <message>
        <source>The folder is currently reserved for Quillmere.</source>
        <translation>Le dossier est actuellement réservé à Quillmere.</translation>
    </message>
    <message>
        <source>The folder contains the Quillmere Data path.</source>
        <translation>Le dossier contient le chemin des données de Quillmere.</translation>
    </message>
    <message>
        <source>The folder is currently reserved as the Quillmere Data path.</source>
        <translation>Le dossier est actuellement réservé comme chemin des données de Quillmere.</translation>
    </message>
    <message>
        <source>The folder contains the new Quillmere Data path.</source>
        <translation>Le dossier contient le nouveau chemin des données de Quillmere.</translation>
    </message>
    <message>
        <source>The folder is currently reserved as the new Quillmere Data path.</source>
        <translation>Le dossier est actuellement réservé comme nouveau chemin des données de Quillmere.</translation>
    </message>
    <message>
        <source>The folder contains the old Quillmere Data path.</source>
        <translation>Le dossier contient l&apos;ancien chemin des données de Quillmere.</translation>
    </message>
    <message>
        <source>The folder is currently reserved as the old Quillmere Data path.</source>
        <translation>Le dossier est actuellement réservé comme ancien chemin des données de Quillmere.</translation>
    </message>
    <message>
        <source>The folder is currently reserved as your server and Space access backup path.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Le dossier est actuellement réservé comme chemin de sauvegarde de vos accès aux serveurs et aux Spaces.</translation>
    </message>
    <message>
        <source>The volume does not exist.</source>
        <translation>Le volume n&apos;existe pas.</translation>
    </message>
    <message>
        <source>Unable to get volume information.</source>
        <translation>Impossible d&apos;obtenir les informations du volume.</translation>
    </message>
    <message>
        <source>The volume type is not supported.</source>
        <translation>Le type de volume n&apos;est pas pris en charge.</translation>
    </message>
    <message>
        <source>The network volume is not supported.</source>
        <translation>Les volumes réseau ne sont pas pris en charge.</translation>
    </message>
    <message>
        <source>The volume is unknown.</source>
        <translation>Le volume est inconnu.</translation>
    </message>
    <message>
        <source>The volume is not writable.</source>
        <translation>Le volume n&apos;est pas accessible en écriture.</translation>
    </message>
    <message>
        <source>The path is not writable.</source>
        <translation>Le chemin n&apos;est pas accessible en écriture.</translation>
    </message>
    <message>
        <source>Path invalid: The path is not writable.</source>
        <translation>Chemin non valide : le chemin n&apos;est pas accessible en écriture.</translation>
    </message>
    <message>
        <source>Path invalid: possibly a linked volume.</source>
        <translation>Chemin non valide : il s&apos;agit peut-être d&apos;un volume lié.</translation>
    </message>
</context>
<context>
    <name>CProxySettings</name>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>This proxy requires username and password for &quot;%1&quot;</source>
        <translation>Ce proxy demande un nom d&apos;utilisateur et un mot de passe pour « %1 »</translation>
    </message>
    <message>
        <source>Proxy Authentication Required</source>
        <translation>Authentification du proxy requise</translation>
    </message>
</context>
<context>
    <name>CProxyTest</name>
    <message>
        <source>Unknown Error</source>
        <translation>Erreur inconnue</translation>
    </message>
    <message>
        <source>Empty Proxy Configuration URI</source>
        <translation>URI de configuration du proxy vide</translation>
    </message>
    <message>
        <source>Could not read Pac File</source>
        <translation>Impossible de lire le fichier PAC</translation>
    </message>
    <message>
        <source>Failed to request proxy for &quot;%1&quot;</source>
        <translation>Impossible d&apos;obtenir le proxy pour « %1 »</translation>
    </message>
    <message>
        <source>Quillmere has been redirected to an unknown website</source>
        <translation>Quillmere a été redirigé vers un site web inconnu</translation>
    </message>
</context>
<context>
    <name>CRegServer</name>
    <message>
        <source>%1&apos;s Quillmere Server</source>
        <translation>Serveur Quillmere de %1</translation>
    </message>
</context>
<context>
    <name>CRightMap</name>
    <message>
        <source>Read (Anonymous)</source>
        <translation>Lecture (anonyme)</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Lecture</translation>
    </message>
    <message>
        <source>Read/Write</source>
        <translation>Lecture/écriture</translation>
    </message>
    <message>
        <source>Superuser</source>
        <translation>Superutilisateur</translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation>Administrateur</translation>
    </message>
    <message>
        <source>Master-User</source>
        <translation>Utilisateur principal</translation>
    </message>
    <message>
        <source>Custom Role %1</source>
        <translation>Rôle personnalisé %1</translation>
    </message>
</context>
<context>
    <name>CScannerTask</name>
    <message>
        <source>Scanning</source>
        <translation>Analyse</translation>
    </message>
</context>
<context>
    <name>CScreenLockManager</name>
    <message>
        <source>Incorrect PIN</source>
        <translation>PIN incorrect</translation>
    </message>
    <message>
        <source>Incorrect password</source>
        <translation>Mot de passe incorrect</translation>
    </message>
    <message>
        <source>Please try again</source>
        <translation>Veuillez réessayer</translation>
    </message>
</context>
<context>
    <name>CScreenManager</name>
    <message>
        <source>Quillmere quit unexpectedly</source>
        <translation>Quillmere s&apos;est arrêté de façon inattendue</translation>
    </message>
    <message>
        <source>You can help improve the stability by providing the crash report along with the log files.

Would you like to send a report?</source>
        <translation>Vous pouvez contribuer à améliorer la stabilité en envoyant le rapport de plantage avec les fichiers journaux.

Voulez-vous envoyer un rapport ?</translation>
    </message>
</context>
<context>
    <name>CSendLogFiles</name>
    <message>
        <source>Quillmere Support Request Information</source>
        <translation>Informations de la demande d&apos;assistance Quillmere</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version :</translation>
    </message>
    <message>
        <source>Operating System:</source>
        <translation>Système d&apos;exploitation :</translation>
    </message>
    <message>
        <source>USB:</source>
        <translation>USB :</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Langue :</translation>
    </message>
    <message>
        <source>Device Name:</source>
        <translation>Nom de l&apos;appareil :</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Nom d&apos;utilisateur :</translation>
    </message>
    <message>
        <source>Registration Email:</source>
        <translation>E-mail d&apos;enregistrement :</translation>
    </message>
    <message>
        <source>Space URLS:</source>
        <comment>SPACEFOLDER</comment>
        <translation>URL des Spaces :</translation>
    </message>
    <message>
        <source>Failed to prepare zip file.</source>
        <translation>Impossible de préparer le fichier zip.</translation>
    </message>
    <message>
        <source>Failed to read zip file.</source>
        <translation>Impossible de lire le fichier zip.</translation>
    </message>
    <message>
        <source>Failed to upload: %1</source>
        <translation>Échec de l&apos;envoi : %1</translation>
    </message>
    <message>
        <source>Zip error: %1</source>
        <translation>Erreur zip : %1</translation>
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
        <translation>Serveur WebDAV</translation>
    </message>
    <message>
        <source>Remove Server</source>
        <translation>Retirer le serveur</translation>
    </message>
    <message>
        <source>Error deleting server</source>
        <translation>Erreur lors de la suppression du serveur</translation>
    </message>
    <message>
        <source>Failed to delete server</source>
        <translation>Impossible de supprimer le serveur</translation>
    </message>
    <message>
        <source>The server address must start with http:// or https:// and name a host and, when given, a port from 1 to 65535.</source>
        <translation>L&apos;adresse du serveur doit commencer par http:// ou https:// et indiquer un hôte et, le cas échéant, un port de 1 à 65535.</translation>
    </message>
    <message>
        <source>Error creating Server</source>
        <translation>Erreur lors de la création du serveur</translation>
    </message>
    <message>
        <source>A server with this name already exists.</source>
        <translation>Un serveur portant ce nom existe déjà.</translation>
    </message>
    <message>
        <source>Failed to create server</source>
        <translation>Impossible de créer le serveur</translation>
    </message>
    <message>
        <source>Error updating Server</source>
        <translation>Erreur lors de la mise à jour du serveur</translation>
    </message>
    <message>
        <source>Failed to update server</source>
        <translation>Impossible de mettre à jour le serveur</translation>
    </message>
    <message>
        <source>Failed to create server:
%1</source>
        <translation>Impossible de créer le serveur :
%1</translation>
    </message>
    <message>
        <source>Failed to update server:
%1</source>
        <translation>Impossible de mettre à jour le serveur :
%1</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Import server access information from file &apos;%1&apos; failed.</source>
        <translation>Échec de l&apos;importation des informations d&apos;accès au serveur depuis le fichier « %1 ».</translation>
    </message>
    <message>
        <source>Export server access information to file &apos;%1&apos; failed.</source>
        <translation>Échec de l&apos;exportation des informations d&apos;accès au serveur vers le fichier « %1 ».</translation>
    </message>
    <message>
        <source>User &apos;%1&apos; wishes to inform you that the storage for the repository (repository ID %2) on server &apos;%3&apos; needs to be increased.</source>
        <translation>L&apos;utilisateur « %1 » souhaite vous informer que l&apos;espace de stockage du dépôt (ID de dépôt %2) sur le serveur « %3 » doit être augmenté.</translation>
    </message>
    <message>
        <source>The message to the owner could not be stored.</source>
        <translation>Impossible d&apos;enregistrer le message au propriétaire.</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Informed owner via email to increase storage.</source>
        <translation>Le propriétaire a été prié par e-mail d&apos;augmenter l&apos;espace de stockage.</translation>
    </message>
</context>
<context>
    <name>CSettingsContext</name>
    <message>
        <source>Unlimited</source>
        <translation>Illimité</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation>Spaces</translation>
    </message>
    <message>
        <source>Move all active Spaces?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Déplacer tous les Spaces actifs ?</translation>
    </message>
    <message>
        <source>Pending uploads will be canceled.</source>
        <translation>Les envois en attente seront annulés.</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Déplacer</translation>
    </message>
    <message>
        <source>Quillmere Data</source>
        <translation>Données de Quillmere</translation>
    </message>
    <message>
        <source>Please choose a different path</source>
        <translation>Veuillez choisir un autre chemin</translation>
    </message>
    <message>
        <source>Invalid Path</source>
        <translation>Chemin non valide</translation>
    </message>
    <message>
        <source>Path Already Exists</source>
        <translation>Le chemin existe déjà</translation>
    </message>
    <message>
        <source>&apos;%1&apos; seems to be already used as a Quillmere Data location.
Please choose a different path</source>
        <translation>« %1 » semble déjà utilisé comme emplacement des données de Quillmere.
Veuillez choisir un autre chemin</translation>
    </message>
    <message>
        <source>%1
Please choose a different path</source>
        <translation>%1
Veuillez choisir un autre chemin</translation>
    </message>
    <message>
        <source>Not enough free disk space</source>
        <comment>OTHER</comment>
        <translation>Espace disque libre insuffisant</translation>
    </message>
    <message>
        <source>There is not enough free disk space on %1.

Delete one or more files to free disk space, and then try again.

Available: %2
Required: %3</source>
        <comment>OTHER</comment>
        <translation>L&apos;espace disque libre sur %1 est insuffisant.

Supprimez un ou plusieurs fichiers pour libérer de l&apos;espace disque, puis réessayez.

Disponible : %2
Nécessaire : %3</translation>
    </message>
    <message>
        <source>Import error</source>
        <translation>Erreur d&apos;importation</translation>
    </message>
    <message>
        <source>Key Repository</source>
        <translation>Dépôt de clés</translation>
    </message>
    <message>
        <source>Disabling the Key Repository on the Registration Server will delete all Space keys currently stored on the server!

A backup file containing all of your Space keys will be created and stored in the backups folder.

Are you sure you want to disable the Key Repository?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Désactiver le dépôt de clés du serveur d&apos;enregistrement supprimera toutes les clés de Space qui y sont stockées !

Un fichier de sauvegarde contenant toutes vos clés de Space sera créé et placé dans le dossier des sauvegardes.

Voulez-vous vraiment désactiver le dépôt de clés ?</translation>
    </message>
    <message>
        <source>The backup file of your Space keys could not be written, so the Key Repository stays enabled.
Please check the backups folder and try again.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Le fichier de sauvegarde de vos clés de Space n&apos;a pas pu être écrit, le dépôt de clés reste donc activé.
Veuillez vérifier le dossier des sauvegardes et réessayer.</translation>
    </message>
</context>
<context>
    <name>CSnapshotTask</name>
    <message>
        <source>Snapshot</source>
        <translation>Instantané</translation>
    </message>
</context>
<context>
    <name>CSpace</name>
    <message>
        <source>No Free Disk Space</source>
        <translation>Plus d&apos;espace disque libre</translation>
    </message>
    <message>
        <source>Unable to connect to Proxy</source>
        <translation>Impossible de se connecter au proxy</translation>
    </message>
    <message>
        <source>Proxy Authentication Failed</source>
        <translation>Échec de l&apos;authentification du proxy</translation>
    </message>
    <message>
        <source>Access to Content Denied</source>
        <translation>Accès au contenu refusé</translation>
    </message>
    <message>
        <source>Failed to Access Content</source>
        <translation>Échec de l&apos;accès au contenu</translation>
    </message>
    <message>
        <source>Content Not Found</source>
        <translation>Contenu introuvable</translation>
    </message>
    <message>
        <source>Communications Protocol Failure</source>
        <translation>Échec du protocole de communication</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Space is Read Only</source>
        <translation>Le Space est en lecture seule</translation>
    </message>
    <message>
        <source>Error while decrypting Space data</source>
        <translation>Erreur lors du déchiffrement des données du Space</translation>
    </message>
    <message>
        <source>A change cannot be applied: %1</source>
        <translation>Une modification ne peut pas être appliquée : %1</translation>
    </message>
    <message>
        <source>Replaced by a symbolic link and not synchronized: %1</source>
        <translation>Remplacé par un lien symbolique et non synchronisé : %1</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Hors ligne</translation>
    </message>
    <message>
        <source>Error monitoring Space in file system</source>
        <translation>Erreur lors de la surveillance du Space dans le système de fichiers</translation>
    </message>
    <message>
        <source>Error caused synchronization stop</source>
        <translation>Synchronisation arrêtée par une erreur</translation>
    </message>
    <message>
        <source>Synchronization Off</source>
        <translation>Synchronisation désactivée</translation>
    </message>
    <message>
        <source>The server has no room left for this Space</source>
        <translation>Le serveur n&apos;a plus de place pour ce Space</translation>
    </message>
    <message>
        <source>Unknown network error</source>
        <translation>Erreur réseau inconnue</translation>
    </message>
</context>
<context>
    <name>CSpaceFolderPolicy</name>
    <message>
        <source>The folder cannot hold a Space.</source>
        <translation>Ce dossier ne peut pas accueillir de Space.</translation>
    </message>
    <message>
        <source>A Space folder can only be made in your home folder, on removable media or in a folder of your own, never in a system folder.</source>
        <translation>Un dossier de Space ne peut être créé que dans votre dossier personnel, sur un support amovible ou dans un dossier qui vous appartient, jamais dans un dossier système.</translation>
    </message>
</context>
<context>
    <name>CSpaceListModel</name>
    <message>
        <source>Invalid Path</source>
        <translation>Chemin non valide</translation>
    </message>
    <message>
        <source>%1
Please choose a different path.</source>
        <translation>%1
Veuillez choisir un autre chemin.</translation>
    </message>
    <message>
        <source>Error creating Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Erreur lors de la création du Space</translation>
    </message>
    <message>
        <source>Invalid Space path.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Chemin du Space non valide.</translation>
    </message>
    <message>
        <source>Convert &apos;%1&apos; to a Space?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Convertir « %1 » en Space ?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>Really activate Space %1?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Voulez-vous vraiment activer le Space %1 ?</translation>
    </message>
    <message>
        <source>Really restore Space %1?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Voulez-vous vraiment restaurer le Space %1 ?</translation>
    </message>
    <message numerus="yes">
        <source>Really activate %n Space(s)?</source>
        <comment>SPACEFOLDER</comment>
        <translation>
            <numerusform>Voulez-vous vraiment activer %n Space ?</numerusform>
            <numerusform>Voulez-vous vraiment activer %n Spaces ?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Really restore %n Space(s)?</source>
        <comment>SPACEFOLDER</comment>
        <translation>
            <numerusform>Voulez-vous vraiment restaurer %n Space ?</numerusform>
            <numerusform>Voulez-vous vraiment restaurer %n Spaces ?</numerusform>
        </translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>Activer</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurer</translation>
    </message>
    <message>
        <source>Advanced...</source>
        <translation>Options avancées…</translation>
    </message>
    <message>
        <source>Advanced Options:</source>
        <translation>Options avancées :</translation>
    </message>
    <message>
        <source>Keep files on server</source>
        <translation>Conserver les fichiers sur le serveur</translation>
    </message>
    <message>
        <source>Download all files</source>
        <translation>Télécharger tous les fichiers</translation>
    </message>
    <message>
        <source>Select Space Location</source>
        <comment>SPACEFOLDER</comment>
        <translation>Choisir l&apos;emplacement du Space</translation>
    </message>
    <message>
        <source>Copy files from backup</source>
        <translation>Copier les fichiers depuis la sauvegarde</translation>
    </message>
    <message>
        <source>Select location</source>
        <translation>Choisir l&apos;emplacement</translation>
    </message>
    <message>
        <source>Error activating Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Erreur lors de l&apos;activation du Space</translation>
    </message>
    <message>
        <source>Error restoring Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Erreur lors de la restauration du Space</translation>
    </message>
    <message>
        <source>Really deactivate Space %1?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Voulez-vous vraiment désactiver le Space %1 ?</translation>
    </message>
    <message numerus="yes">
        <source>Really deactivate %n Space(s)?</source>
        <comment>SPACEFOLDER</comment>
        <translation>
            <numerusform>Voulez-vous vraiment désactiver %n Space ?</numerusform>
            <numerusform>Voulez-vous vraiment désactiver %n Spaces ?</numerusform>
        </translation>
    </message>
    <message>
        <source>Deactivating a Space stops syncing. Already synced files can still be opened. New local changes will not sync until the Space is activated.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Désactiver un Space arrête sa synchronisation. Les fichiers déjà synchronisés restent accessibles. Les nouvelles modifications locales ne seront synchronisées qu&apos;une fois le Space réactivé.</translation>
    </message>
    <message>
        <source>Deactivate</source>
        <translation>Désactiver</translation>
    </message>
    <message>
        <source>Delete Space %1</source>
        <comment>SPACEFOLDER</comment>
        <translation>Supprimer le Space %1</translation>
    </message>
    <message numerus="yes">
        <source>Delete %n Space(s)</source>
        <comment>SPACEFOLDER</comment>
        <translation>
            <numerusform>Supprimer %n Space</numerusform>
            <numerusform>Supprimer %n Spaces</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Leave Space(s)</source>
        <comment>SPACEFOLDER</comment>
        <translation>
            <numerusform>Quitter le Space</numerusform>
            <numerusform>Quitter les Spaces</numerusform>
        </translation>
    </message>
    <message>
        <source>Delete On Server</source>
        <translation>Supprimer sur le serveur</translation>
    </message>
    <message>
        <source>Really leave Space %1?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Voulez-vous vraiment quitter le Space %1 ?</translation>
    </message>
    <message numerus="yes">
        <source>Really leave %n Space(s)?</source>
        <comment>SPACEFOLDER</comment>
        <translation>
            <numerusform>Voulez-vous vraiment quitter %n Space ?</numerusform>
            <numerusform>Voulez-vous vraiment quitter %n Spaces ?</numerusform>
        </translation>
    </message>
    <message>
        <source>Leave Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Quitter le Space</translation>
    </message>
    <message>
        <source>Leave Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation>Quitter les Spaces</translation>
    </message>
    <message>
        <source>Really delete Space %1?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Voulez-vous vraiment supprimer le Space %1 ?</translation>
    </message>
    <message numerus="yes">
        <source>Really delete %n Space(s)?</source>
        <comment>SPACEFOLDER</comment>
        <translation>
            <numerusform>Voulez-vous vraiment supprimer %n Space ?</numerusform>
            <numerusform>Voulez-vous vraiment supprimer %n Spaces ?</numerusform>
        </translation>
    </message>
    <message>
        <source>Delete Space on Server</source>
        <comment>SPACEFOLDER</comment>
        <translation>Supprimer le Space sur le serveur</translation>
    </message>
    <message>
        <source>Delete Spaces on Server</source>
        <comment>SPACEFOLDER</comment>
        <translation>Supprimer les Spaces sur le serveur</translation>
    </message>
    <message>
        <source>Would you really like to empty the trash of Space %1?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Voulez-vous vraiment vider la corbeille du Space %1 ?</translation>
    </message>
    <message numerus="yes">
        <source>Would you really like to empty the trash of %n Space(s)?</source>
        <comment>SPACEFOLDER</comment>
        <translation>
            <numerusform>Voulez-vous vraiment vider la corbeille de %n Space ?</numerusform>
            <numerusform>Voulez-vous vraiment vider la corbeille de %n Spaces ?</numerusform>
        </translation>
    </message>
    <message>
        <source>Empty Trash</source>
        <translation>Vider la corbeille</translation>
    </message>
    <message>
        <source>Toggle Available Offline</source>
        <translation>Basculer la disponibilité hors ligne</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Change Offline Availability?</source>
        <translation>Modifier la disponibilité hors ligne ?</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Activer</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Désactiver</translation>
    </message>
    <message>
        <source>Do you really want to connect Space %1 to folder %2?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Voulez-vous vraiment relier le Space %1 au dossier %2 ?</translation>
    </message>
    <message>
        <source>The folder must be given with its full path.</source>
        <translation>Le dossier doit être indiqué avec son chemin complet.</translation>
    </message>
    <message>
        <source>Move Space %1 to %2?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Déplacer le Space %1 vers %2 ?</translation>
    </message>
    <message>
        <source>Pending uploads will be canceled.</source>
        <translation>Les envois en attente seront annulés.</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Déplacer</translation>
    </message>
    <message>
        <source>Rename Space %1 to %2?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Renommer le Space %1 en %2 ?</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Invalid Space path.</source>
        <translation>Chemin du Space non valide.</translation>
    </message>
    <message>
        <source>Error renaming Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Erreur lors du renommage du Space</translation>
    </message>
    <message>
        <source>Error moving Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Erreur lors du déplacement du Space</translation>
    </message>
    <message>
        <source>Scanning and Monitoring</source>
        <translation>Analyse et surveillance</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatique</translation>
    </message>
    <message>
        <source>Periodic</source>
        <translation>Périodique</translation>
    </message>
    <message>
        <source>Scan Interval</source>
        <translation>Intervalle d&apos;analyse</translation>
    </message>
    <message>
        <source>Delete Files in Trash After</source>
        <translation>Supprimer les fichiers de la corbeille après</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Jamais</translation>
    </message>
    <message>
        <source>Max Versions Stored on Server</source>
        <translation>Nombre maximal de versions sur le serveur</translation>
    </message>
    <message>
        <source>Unlimited</source>
        <translation>Illimité</translation>
    </message>
    <message>
        <source>The folder of Space %1 was replaced or emptied. Keep the server&apos;s files and fetch them again, or delete them on the server as they are gone here?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Le dossier du Space %1 a été remplacé ou vidé. Conserver les fichiers du serveur et les récupérer à nouveau, ou les supprimer sur le serveur puisqu&apos;ils ont disparu ici ?</translation>
    </message>
    <message>
        <source>Keep the Server&apos;s Files</source>
        <translation>Conserver les fichiers du serveur</translation>
    </message>
    <message>
        <source>Delete Them on the Server</source>
        <translation>Les supprimer sur le serveur</translation>
    </message>
</context>
<context>
    <name>CSpaceUser</name>
    <message>
        <source>Joined Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>A rejoint le Space</translation>
    </message>
    <message>
        <source>Invited via email</source>
        <translation>Invité par e-mail</translation>
    </message>
    <message>
        <source>Invited</source>
        <translation>Invité</translation>
    </message>
    <message>
        <source>Left Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>A quitté le Space</translation>
    </message>
    <message>
        <source>Kicked</source>
        <comment>SPACEFOLDER</comment>
        <translation>Exclu</translation>
    </message>
    <message>
        <source>User #%1</source>
        <translation>Utilisateur n° %1</translation>
    </message>
</context>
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
        <translation>Chargement des données d&apos;enregistrement</translation>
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
        <translation>Impossible d&apos;accéder à la base de données</translation>
    </message>
    <message>
        <source>failed to startup database</source>
        <translation>échec du démarrage de la base de données</translation>
    </message>
    <message>
        <source>The local API has no runtime folder (XDG_RUNTIME_DIR).</source>
        <translation>L&apos;interface locale n&apos;a pas de dossier d&apos;exécution (XDG_RUNTIME_DIR).</translation>
    </message>
    <message>
        <source>The local API cannot listen on %1: the path is longer than %2 bytes.</source>
        <translation>L&apos;interface locale ne peut pas écouter sur %1 : le chemin dépasse %2 octets.</translation>
    </message>
    <message>
        <source>The local API cannot listen on %1.</source>
        <translation>L&apos;interface locale ne peut pas écouter sur %1.</translation>
    </message>
    <message>
        <source>Failed to create folder:
%1</source>
        <translation>Impossible de créer le dossier :
%1</translation>
    </message>
    <message>
        <source>Loading registration information</source>
        <translation>Chargement des informations d&apos;enregistrement</translation>
    </message>
    <message>
        <source>Starting background tasks</source>
        <comment>SPACEFOLDER</comment>
        <translation>Démarrage des tâches d&apos;arrière-plan</translation>
    </message>
    <message>
        <source>unable to import most recent backup</source>
        <translation>impossible d&apos;importer la dernière sauvegarde</translation>
    </message>
    <message>
        <source>%1: %2.</source>
        <translation>%1 : %2.</translation>
    </message>
    <message>
        <source>failed to get database table count</source>
        <translation>impossible d&apos;obtenir le nombre de tables de la base de données</translation>
    </message>
    <message>
        <source>unable to create database tables</source>
        <translation>impossible de créer les tables de la base de données</translation>
    </message>
    <message>
        <source>failed to load schema version</source>
        <translation>impossible de charger la version du schéma</translation>
    </message>
    <message>
        <source>the database was created by version %1 of Quillmere. Upgrade is required</source>
        <translation>la base de données a été créée par la version %1 de Quillmere. Une mise à niveau est nécessaire</translation>
    </message>
    <message>
        <source>Upgrading from Version %1</source>
        <translation>Mise à niveau depuis la version %1</translation>
    </message>
    <message>
        <source>Failed to Upgrade Database from Version %1</source>
        <translation>Échec de la mise à niveau de la base de données depuis la version %1</translation>
    </message>
    <message>
        <source>unable to remove Space folder decoration</source>
        <comment>SPACEFOLDER</comment>
        <translation>impossible de retirer la décoration des dossiers de Space</translation>
    </message>
    <message>
        <source>unable to delete old database</source>
        <translation>impossible de supprimer l&apos;ancienne base de données</translation>
    </message>
    <message>
        <source>Importing Last Backup</source>
        <translation>Importation de la dernière sauvegarde</translation>
    </message>
    <message>
        <source>failed to startup database after deleting old version</source>
        <translation>impossible de démarrer la base de données après la suppression de l&apos;ancienne version</translation>
    </message>
    <message>
        <source>unable to set database version</source>
        <translation>impossible de définir la version de la base de données</translation>
    </message>
    <message>
        <source>unable to update database tables</source>
        <translation>impossible de mettre à jour les tables de la base de données</translation>
    </message>
    <message>
        <source>unable to create database indices</source>
        <translation>impossible de créer les index de la base de données</translation>
    </message>
    <message>
        <source>unable to check Database Consistency</source>
        <translation>impossible de vérifier la cohérence de la base de données</translation>
    </message>
    <message>
        <source>Checking Database Consistency ...</source>
        <translation>Vérification de la cohérence de la base de données…</translation>
    </message>
    <message>
        <source>unable to finish Database Update</source>
        <translation>impossible de terminer la mise à jour de la base de données</translation>
    </message>
    <message>
        <source>The destination of the new Quillmere Data location seems to be already in use by another installation.</source>
        <translation>La destination du nouvel emplacement des données de Quillmere semble déjà utilisée par une autre installation.</translation>
    </message>
    <message>
        <source>Moving Quillmere Data location</source>
        <translation>Déplacement de l&apos;emplacement des données de Quillmere</translation>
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
        <translation>Notification Quillmere pour le fichier %1 dans le Space %2</translation>
    </message>
    <message>
        <source>Space:	%1
File:	%2

</source>
        <comment>SPACEFOLDER</comment>
        <translation>Space :	%1
Fichier :	%2

</translation>
    </message>
    <message>
        <source>Quillmere notification in Space %2</source>
        <comment>SPACEFOLDER</comment>
        <translation>Notification Quillmere dans le Space %2</translation>
    </message>
    <message>
        <source>Space:	%1

</source>
        <comment>SPACEFOLDER</comment>
        <translation>Space :	%1

</translation>
    </message>
</context>
<context>
    <name>CSynchronizerTask</name>
    <message>
        <source>Synchronizing</source>
        <translation>Synchronisation</translation>
    </message>
</context>
<context>
    <name>CSystemTray</name>
    <message>
        <source>Connecting...</source>
        <translation>Connexion…</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Hors ligne</translation>
    </message>
    <message>
        <source>Syncing...</source>
        <translation>Synchronisation…</translation>
    </message>
    <message>
        <source>Up to date</source>
        <translation>À jour</translation>
    </message>
    <message numerus="yes">
        <source>Upload: %n file(s) remaining</source>
        <translation>
            <numerusform>Envoi : %n fichier restant</numerusform>
            <numerusform>Envoi : %n fichiers restants</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Download: %n file(s) remaining</source>
        <translation>
            <numerusform>Téléchargement : %n fichier restant</numerusform>
            <numerusform>Téléchargement : %n fichiers restants</numerusform>
        </translation>
    </message>
    <message>
        <source>User Account Deactivated</source>
        <translation>Compte utilisateur désactivé</translation>
    </message>
    <message>
        <source>Invitations: %1 unread</source>
        <translation>Invitations : %1 non lues</translation>
    </message>
    <message>
        <source>Activities: %1 new</source>
        <translation>Activités : %1 nouvelles</translation>
    </message>
    <message>
        <source>Quillmere keeps running in the notification area and goes on syncing. Choose &quot;Quit&quot; in its menu to end it.</source>
        <translation>Quillmere continue de fonctionner dans la zone de notification et poursuit la synchronisation. Choisissez « Quitter » dans son menu pour le fermer.</translation>
    </message>
    <message>
        <source>Waiting to sync</source>
        <translation>En attente de synchronisation</translation>
    </message>
</context>
<context>
    <name>CUpdateInfo</name>
    <message>
        <source>Update Disabled</source>
        <translation>Mises à jour désactivées</translation>
    </message>
    <message>
        <source>Failed to Check for updates</source>
        <translation>Échec de la recherche de mises à jour</translation>
    </message>
    <message>
        <source>Update available</source>
        <translation>Mise à jour disponible</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;%1&quot;&gt;Update available&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;%1&quot;&gt;Mise à jour disponible&lt;/a&gt;</translation>
    </message>
    <message>
        <source>There is an update to version %1 available</source>
        <translation>Une mise à jour vers la version %1 est disponible</translation>
    </message>
    <message>
        <source>No updates available</source>
        <translation>Aucune mise à jour disponible</translation>
    </message>
</context>
<context>
    <name>CUserListModel</name>
    <message>
        <source>Really remove user %1?</source>
        <translation>Voulez-vous vraiment retirer l&apos;utilisateur %1 ?</translation>
    </message>
    <message numerus="yes">
        <source>Really remove %n user(s)?</source>
        <translation>
            <numerusform>Voulez-vous vraiment retirer %n utilisateur ?</numerusform>
            <numerusform>Voulez-vous vraiment retirer %n utilisateurs ?</numerusform>
        </translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
</context>
<context>
    <name>CVersionListModel</name>
    <message>
        <source>Would you really like to permanently delete version: %1?</source>
        <translation>Voulez-vous vraiment supprimer définitivement la version %1 ?</translation>
    </message>
    <message>
        <source>Delete on Server</source>
        <translation>Supprimer sur le serveur</translation>
    </message>
    <message>
        <source>Resolve conflict?</source>
        <translation>Résoudre le conflit ?</translation>
    </message>
    <message>
        <source>Resolve conflict and make version: %1 current?</source>
        <translation>Résoudre le conflit et faire de la version %1 la version actuelle ?</translation>
    </message>
    <message>
        <source>Resolve conflict</source>
        <translation>Résoudre le conflit</translation>
    </message>
    <message>
        <source>Make version: %1 current?</source>
        <translation>Faire de la version %1 la version actuelle ?</translation>
    </message>
    <message>
        <source>Make Current</source>
        <translation>Définir comme actuelle</translation>
    </message>
    <message>
        <source>Change Offline Availability?</source>
        <translation>Modifier la disponibilité hors ligne ?</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Activer</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Désactiver</translation>
    </message>
</context>
<context>
    <name>CheckAccountReActivationPage</name>
    <message>
        <source>Account Activation</source>
        <translation>Activation du compte</translation>
    </message>
    <message>
        <source>Proxy settings</source>
        <translation>Paramètres du proxy</translation>
    </message>
    <message>
        <source>Resend email</source>
        <translation>Renvoyer l&apos;e-mail</translation>
    </message>
    <message>
        <source>Check Activation</source>
        <translation>Vérifier l&apos;activation</translation>
    </message>
</context>
<context>
    <name>CommentsEmailPage</name>
    <message>
        <source>Send E-mail</source>
        <translation>Envoyer un e-mail</translation>
    </message>
    <message>
        <source>Recipients</source>
        <translation>Destinataires</translation>
    </message>
    <message>
        <source>Send to all members</source>
        <translation>Envoyer à tous les membres</translation>
    </message>
    <message>
        <source>Note: This e-mail will be sent unencrypted. Please do not send sensitive information.</source>
        <translation>Remarque : cet e-mail sera envoyé sans chiffrement. Veuillez ne pas envoyer d&apos;informations sensibles.</translation>
    </message>
</context>
<context>
    <name>CommentsScreen</name>
    <message>
        <source>Comments</source>
        <translation>Commentaires</translation>
    </message>
    <message>
        <source>For file:
%1</source>
        <translation>Pour le fichier :
%1</translation>
    </message>
    <message>
        <source>In Space:
%1</source>
        <comment>SPACEFOLDER</comment>
        <translation>Dans le Space :
%1</translation>
    </message>
    <message>
        <source>There are currently no comments.</source>
        <translation>Il n&apos;y a aucun commentaire pour le moment.</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Commentaire</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Send Email</source>
        <translation>Envoyer un e-mail</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Envoyer</translation>
    </message>
</context>
<context>
    <name>ContactInformationPage</name>
    <message>
        <source>Username</source>
        <translation>Nom d&apos;utilisateur</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Téléphone</translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation>Mobile</translation>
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
        <translation>Nouveau Space</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Select Existing Folder</source>
        <translation>Choisir un dossier existant</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Serveur</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>No server is available for a new Space. Add one in the settings under &quot;Host Server&quot;.</source>
        <translation>Aucun serveur n&apos;est disponible pour un nouveau Space. Ajoutez-en un dans les paramètres sous « Serveur d&apos;hébergement ».</translation>
    </message>
    <message>
        <source>Select folder</source>
        <translation>Choisir un dossier</translation>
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
        <translation>Invitations</translation>
    </message>
    <message>
        <source>Activities</source>
        <translation>Activités</translation>
    </message>
</context>
<context>
    <name>DisableGUI</name>
    <message>
        <source>Your user account has been deactivated on the Registration Server.

Please contact the administrator for further information.</source>
        <translation>Votre compte utilisateur a été désactivé sur le serveur d&apos;enregistrement.

Veuillez contacter l&apos;administrateur pour plus d&apos;informations.</translation>
    </message>
</context>
<context>
    <name>EmailList</name>
    <message>
        <source>Email address</source>
        <translation>Adresse e-mail</translation>
    </message>
    <message>
        <source>Set Permission</source>
        <translation>Définir l&apos;autorisation</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>User name or email address</source>
        <translation>Nom d&apos;utilisateur ou adresse e-mail</translation>
    </message>
</context>
<context>
    <name>EulaScreen</name>
    <message>
        <source>License Agreement</source>
        <translation>Contrat de licence</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Refuser</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Accepter</translation>
    </message>
</context>
<context>
    <name>FileDelegate</name>
    <message>
        <source>Offline</source>
        <translation>Disponible hors ligne</translation>
    </message>
    <message>
        <source>Read-only</source>
        <translation>Lecture seule</translation>
    </message>
    <message>
        <source>Commented</source>
        <translation>Commenté</translation>
    </message>
    <message>
        <source>Published</source>
        <translation>Publié</translation>
    </message>
</context>
<context>
    <name>FileInformationScreen</name>
    <message>
        <source>Version conflict</source>
        <translation>Conflit de versions</translation>
    </message>
    <message>
        <source>Quillmere cannot determine which version of this file should be the current version (this can happen if two people edit the file at the same time).</source>
        <translation>Quillmere ne peut pas déterminer quelle version de ce fichier doit être la version actuelle (cela peut arriver si deux personnes modifient le fichier en même temps).</translation>
    </message>
    <message>
        <source>Please go into the list of versions and manually mark one as the &apos;current&apos; version.</source>
        <translation>Veuillez ouvrir la liste des versions et marquer manuellement l&apos;une d&apos;elles comme version « actuelle ».</translation>
    </message>
    <message>
        <source>Name conflict</source>
        <translation>Conflit de noms</translation>
    </message>
    <message>
        <source>There is another file in this folder with the same name. Please pick a new name for one of the files.</source>
        <translation>Un autre fichier porte le même nom dans ce dossier. Veuillez renommer l&apos;un des fichiers.</translation>
    </message>
    <message>
        <source>Invalid path/name</source>
        <translation>Chemin ou nom non valide</translation>
    </message>
    <message>
        <source>The path or name of this file is invalid to the operating system (eg. too long)</source>
        <translation>Le chemin ou le nom de ce fichier n&apos;est pas valide pour le système d&apos;exploitation (p. ex. trop long)</translation>
    </message>
    <message>
        <source>Read only</source>
        <translation>Lecture seule</translation>
    </message>
    <message>
        <source>Deleting Space</source>
        <translation>Suppression du Space</translation>
    </message>
    <message>
        <source>Joining Space</source>
        <translation>Adhésion au Space</translation>
    </message>
    <message>
        <source>Read-only</source>
        <translation>Lecture seule</translation>
    </message>
    <message>
        <source>This file is read-only</source>
        <translation>Ce fichier est en lecture seule</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informations</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>loading...</source>
        <translation>chargement…</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Fichiers</translation>
    </message>
    <message>
        <source>Versions</source>
        <translation>Versions</translation>
    </message>
    <message numerus="yes">
        <source>%n Version(s) published</source>
        <translation>
            <numerusform>%n version publiée</numerusform>
            <numerusform>%n versions publiées</numerusform>
        </translation>
    </message>
    <message>
        <source>Available Offline</source>
        <translation>Disponible hors ligne</translation>
    </message>
    <message>
        <source>Resolve Conflict</source>
        <translation>Résoudre le conflit</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation>Copier l&apos;URL</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Publier</translation>
    </message>
    <message>
        <source>Unpublish All Versions</source>
        <translation>Annuler la publication de toutes les versions</translation>
    </message>
    <message>
        <source>Folder Name</source>
        <translation>Nom du dossier</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>Nom du fichier</translation>
    </message>
    <message>
        <source>New Name</source>
        <translation>Nouveau nom</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
</context>
<context>
    <name>FileItemComponent</name>
    <message>
        <source>Comments</source>
        <translation>Commentaires</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informations</translation>
    </message>
    <message>
        <source>Restore from Trash</source>
        <translation>Restaurer depuis la corbeille</translation>
    </message>
    <message>
        <source>Delete on Server</source>
        <translation>Supprimer sur le serveur</translation>
    </message>
    <message>
        <source>Move/Copy/Open/Share</source>
        <translation>Déplacer/Copier/Ouvrir/Partager</translation>
    </message>
    <message>
        <source>Disable Offline Availability</source>
        <translation>Désactiver la disponibilité hors ligne</translation>
    </message>
    <message>
        <source>Enable Offline Availability</source>
        <translation>Activer la disponibilité hors ligne</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>Placer dans la corbeille</translation>
    </message>
    <message>
        <source>Last Change: %1
</source>
        <translation>Dernière modification : %1
</translation>
    </message>
    <message>
        <source>Modified by: %1</source>
        <translation>Modifié par : %1</translation>
    </message>
</context>
<context>
    <name>FilePicker</name>
    <message>
        <source>Choose File</source>
        <translation>Choisir un fichier</translation>
    </message>
</context>
<context>
    <name>FileVersionPage</name>
    <message>
        <source>Current Version</source>
        <translation>Version actuelle</translation>
    </message>
    <message>
        <source>All Versions</source>
        <translation>Toutes les versions</translation>
    </message>
    <message>
        <source>Loading ...</source>
        <translation>Chargement…</translation>
    </message>
    <message>
        <source>Resolve Conflict</source>
        <translation>Résoudre le conflit</translation>
    </message>
    <message>
        <source>Make Current</source>
        <translation>Définir comme actuelle</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Publier</translation>
    </message>
    <message>
        <source>Open/Share</source>
        <translation>Ouvrir/Partager</translation>
    </message>
    <message>
        <source>Disable Offline Availability</source>
        <translation>Désactiver la disponibilité hors ligne</translation>
    </message>
    <message>
        <source>Enable Offline Availability</source>
        <translation>Activer la disponibilité hors ligne</translation>
    </message>
    <message>
        <source>Delete on Server</source>
        <translation>Supprimer sur le serveur</translation>
    </message>
    <message>
        <source>%1 made version %2 current at %3.</source>
        <translation>%1 a rendu la version %2 actuelle le %3.</translation>
    </message>
</context>
<context>
    <name>FileVersionPublishPage</name>
    <message>
        <source>Update</source>
        <translation>Mettre à jour</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Publier</translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation>Copier l&apos;URL</translation>
    </message>
    <message>
        <source>Not supported by Server</source>
        <translation>Non pris en charge par le serveur</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Défini</translation>
    </message>
    <message>
        <source>Not set</source>
        <translation>Non défini</translation>
    </message>
    <message>
        <source>Version %1/%2</source>
        <translation>Version %1/%2</translation>
    </message>
    <message>
        <source>Expires</source>
        <translation>Expiration</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Unpublish</source>
        <translation>Annuler la publication</translation>
    </message>
    <message>
        <source>Expiry days</source>
        <translation>Jours avant expiration</translation>
    </message>
    <message>
        <source>Please enter the amount of days until the published version should expire:</source>
        <translation>Veuillez saisir le nombre de jours avant l&apos;expiration de la version publiée :</translation>
    </message>
    <message>
        <source>Published version will never expire.</source>
        <translation>La version publiée n&apos;expirera jamais.</translation>
    </message>
    <message>
        <source>Published version will expire on %1.</source>
        <translation>La version publiée expirera le %1.</translation>
    </message>
    <message>
        <source>Expiry days from today</source>
        <translation>Jours avant expiration à partir d&apos;aujourd&apos;hui</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>New Password</source>
        <translation>Nouveau mot de passe</translation>
    </message>
    <message>
        <source>Please enter a password for the published version:</source>
        <translation>Veuillez saisir un mot de passe pour la version publiée :</translation>
    </message>
</context>
<context>
    <name>FolderGrid</name>
    <message>
        <source>Disable Offline Availability</source>
        <translation>Désactiver la disponibilité hors ligne</translation>
    </message>
    <message>
        <source>Enable Offline Availability</source>
        <translation>Activer la disponibilité hors ligne</translation>
    </message>
</context>
<context>
    <name>FolderScreen</name>
    <message>
        <source>No search results found.</source>
        <translation>Aucun résultat trouvé.</translation>
    </message>
    <message>
        <source>There are currently no trashed files or folders.</source>
        <translation>Il n&apos;y a aucun fichier ni dossier dans la corbeille pour le moment.</translation>
    </message>
    <message>
        <source>There are currently no files or folders.</source>
        <translation>Il n&apos;y a aucun fichier ni dossier pour le moment.</translation>
    </message>
    <message>
        <source>There are currently no files or folders.&lt;br/&gt;&lt;br/&gt;Drop files or folders here&lt;br/&gt;or&lt;br/&gt;create a &lt;a href=&apos;new_folder&apos;&gt;new folder&lt;/a&gt;.</source>
        <translation>Il n&apos;y a aucun fichier ni dossier pour le moment.&lt;br/&gt;&lt;br/&gt;Déposez des fichiers ou des dossiers ici&lt;br/&gt;ou&lt;br/&gt;créez un &lt;a href=&apos;new_folder&apos;&gt;nouveau dossier&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>There are currently no files or folders.&lt;br/&gt;Create a &lt;a href=&apos;new_folder&apos;&gt;new folder&lt;/a&gt;&lt;br/&gt;or&lt;br/&gt;import &lt;a href=&apos;new_files&apos;&gt;files&lt;/a&gt;.</source>
        <translation>Il n&apos;y a aucun fichier ni dossier pour le moment.&lt;br/&gt;Créez un &lt;a href=&apos;new_folder&apos;&gt;nouveau dossier&lt;/a&gt;&lt;br/&gt;ou&lt;br/&gt;importez des &lt;a href=&apos;new_files&apos;&gt;fichiers&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Trier</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Nouveau dossier</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>List</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Grille</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Sélectionner</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filtrer</translation>
    </message>
    <message>
        <source>Create Folder</source>
        <translation>Créer un dossier</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Créer</translation>
    </message>
</context>
<context>
    <name>ForgotPasswordPage</name>
    <message>
        <source>Forgot Password</source>
        <translation>Mot de passe oublié</translation>
    </message>
    <message>
        <source>Proxy settings</source>
        <translation>Paramètres du proxy</translation>
    </message>
    <message>
        <source>A temporary password will be sent to your registered email address.</source>
        <translation>Un mot de passe temporaire sera envoyé à votre adresse e-mail enregistrée.</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Nom d&apos;utilisateur</translation>
    </message>
    <message>
        <source>Request temporary password</source>
        <translation>Demander un mot de passe temporaire</translation>
    </message>
    <message>
        <source>Use web form</source>
        <translation>Utiliser le formulaire web</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>The temporary password was sent via email.</source>
        <translation>Le mot de passe temporaire a été envoyé par e-mail.</translation>
    </message>
    <message>
        <source>Temporary Password</source>
        <translation>Mot de passe temporaire</translation>
    </message>
    <message>
        <source>New Password</source>
        <translation>Nouveau mot de passe</translation>
    </message>
    <message>
        <source>Repeat Password</source>
        <translation>Répéter le mot de passe</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
</context>
<context>
    <name>ForgotPasswordPageWeb</name>
    <message>
        <source>Set Password</source>
        <translation>Définir le mot de passe</translation>
    </message>
    <message>
        <source>Proxy settings</source>
        <translation>Paramètres du proxy</translation>
    </message>
    <message>
        <source>Regular set-password form</source>
        <translation>Formulaire habituel de définition du mot de passe</translation>
    </message>
    <message>
        <source>Register Now</source>
        <translation>S&apos;enregistrer maintenant</translation>
    </message>
</context>
<context>
    <name>HelpScreen</name>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
</context>
<context>
    <name>ISpaceAdmission</name>
    <message>
        <source>Spaces cannot be added in this program.</source>
        <translation>Ce programme ne permet pas d&apos;ajouter des Spaces.</translation>
    </message>
</context>
<context>
    <name>ISpaceSetUp</name>
    <message>
        <source>Spaces cannot be set up in this program.</source>
        <translation>Ce programme ne permet pas de configurer des Spaces.</translation>
    </message>
</context>
<context>
    <name>IntroScreen</name>
    <message>
        <source>Share access to
your documents</source>
        <translation>Partagez l&apos;accès
à vos documents</translation>
    </message>
    <message>
        <source>Certified secure
data transfer</source>
        <translation>Transfert de données
sécurisé et certifié</translation>
    </message>
    <message>
        <source>Automatic backup
of your data</source>
        <translation>Sauvegarde automatique
de vos données</translation>
    </message>
    <message>
        <source>Welcome to</source>
        <translation>Bienvenue dans</translation>
    </message>
    <message>
        <source>Start now</source>
        <translation>Commencer</translation>
    </message>
</context>
<context>
    <name>InvitationListInformationScreen</name>
    <message>
        <source>Information</source>
        <translation>Informations</translation>
    </message>
    <message>
        <source>loading...</source>
        <translation>chargement…</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Propriétaire</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Fichiers</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Accepter</translation>
    </message>
</context>
<context>
    <name>InvitationListScreen</name>
    <message>
        <source>Invitations</source>
        <translation>Invitations</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informations</translation>
    </message>
    <message>
        <source>Accept Invitation</source>
        <translation>Accepter l&apos;invitation</translation>
    </message>
    <message>
        <source>Reject Invitation</source>
        <translation>Refuser l&apos;invitation</translation>
    </message>
    <message>
        <source>No search results found.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Aucun résultat trouvé.</translation>
    </message>
    <message>
        <source>You have not received any invitations.&lt;br/&gt;&lt;br/&gt;To invite users to a Space please do so from &lt;a href=&apos;active_spaces&apos;&gt;Active Spaces&lt;/a&gt; by expanding or swiping the desired Space from right-to-left, and selecting the invite button.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Vous n&apos;avez reçu aucune invitation.&lt;br/&gt;&lt;br/&gt;Pour inviter des utilisateurs dans un Space, ouvrez les &lt;a href=&apos;active_spaces&apos;&gt;Spaces actifs&lt;/a&gt;, dépliez le Space souhaité ou faites-le glisser de droite à gauche, puis choisissez le bouton d&apos;invitation.</translation>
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
        <translation>&amp;Ouvrir %1</translation>
    </message>
    <message>
        <source>Retrieving Status...</source>
        <translation>Récupération de l&apos;état…</translation>
    </message>
    <message>
        <source>&amp;Create Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>&amp;Créer un Space</translation>
    </message>
    <message>
        <source>Show &amp;Invitations</source>
        <translation>Afficher les &amp;invitations</translation>
    </message>
    <message>
        <source>Show &amp;Activities</source>
        <translation>Afficher les &amp;activités</translation>
    </message>
    <message>
        <source>Show Address Book</source>
        <translation>Afficher le carnet d&apos;adresses</translation>
    </message>
    <message>
        <source>Show &amp;Settings</source>
        <translation>Afficher les &amp;paramètres</translation>
    </message>
    <message>
        <source>Invite &amp;Member</source>
        <translation>Inviter un &amp;membre</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Quitter</translation>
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
        <translation>Code d&apos;erreur : %1</translation>
    </message>
</context>
<context>
    <name>KxSwipable</name>
    <message>
        <source>Click Here for Additional Options</source>
        <translation>Cliquez ici pour plus d&apos;options</translation>
    </message>
</context>
<context>
    <name>KxWebViewStandIn</name>
    <message>
        <source>Web pages cannot be shown with this display.</source>
        <translation>Les pages web ne peuvent pas être affichées avec cet affichage.</translation>
    </message>
</context>
<context>
    <name>ListToolRow</name>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Sélectionner</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Trier</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
</context>
<context>
    <name>LoginScreen</name>
    <message>
        <source>Login</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Proxy settings</source>
        <translation>Paramètres du proxy</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Nom d&apos;utilisateur</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Réessayer</translation>
    </message>
    <message>
        <source>Forgot Password?</source>
        <translation>Mot de passe oublié ?</translation>
    </message>
    <message>
        <source>Register Now</source>
        <translation>S&apos;enregistrer maintenant</translation>
    </message>
    <message>
        <source>Web login form</source>
        <translation>Formulaire de connexion web</translation>
    </message>
</context>
<context>
    <name>LoginScreenWeb</name>
    <message>
        <source>Login</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Proxy settings</source>
        <translation>Paramètres du proxy</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Nom d&apos;utilisateur</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Standard login</source>
        <translation>Connexion habituelle</translation>
    </message>
    <message>
        <source>Register Now</source>
        <translation>S&apos;enregistrer maintenant</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Réessayer</translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>Active Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation>Spaces actifs</translation>
    </message>
    <message>
        <source>Inactive Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation>Spaces inactifs</translation>
    </message>
    <message>
        <source>Invitations</source>
        <translation>Invitations</translation>
    </message>
    <message>
        <source>Activities</source>
        <translation>Activités</translation>
    </message>
    <message>
        <source>Address Book</source>
        <translation>Carnet d&apos;adresses</translation>
    </message>
    <message>
        <source>Trash</source>
        <translation>Corbeille</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Create Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Nouveau Space</translation>
    </message>
</context>
<context>
    <name>MemberInformationPage</name>
    <message>
        <source>Information</source>
        <translation>Informations</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Autorisations</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Téléphone</translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation>Mobile</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
</context>
<context>
    <name>MenuBar</name>
    <message>
        <source>Search results for %1 containing &apos;%2&apos;:</source>
        <translation>Résultats de recherche pour %1 contenant « %2 » :</translation>
    </message>
    <message>
        <source>Search results containing &apos;%2&apos;:</source>
        <translation>Résultats de recherche contenant « %2 » :</translation>
    </message>
    <message>
        <source>Search results for %1:</source>
        <translation>Résultats de recherche pour %1 :</translation>
    </message>
    <message>
        <source>Search results:</source>
        <translation>Résultats de recherche :</translation>
    </message>
    <message numerus="yes">
        <source>%n match(es)</source>
        <translation>
            <numerusform>%n résultat</numerusform>
            <numerusform>%n résultats</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MoveDocumentPage</name>
    <message>
        <source>File to move</source>
        <translation>Fichier à déplacer</translation>
    </message>
    <message>
        <source>File to copy</source>
        <translation>Fichier à copier</translation>
    </message>
    <message>
        <source>Folder to move</source>
        <translation>Dossier à déplacer</translation>
    </message>
    <message>
        <source>Folder to copy</source>
        <translation>Dossier à copier</translation>
    </message>
    <message>
        <source>Object to move</source>
        <translation>Objet à déplacer</translation>
    </message>
    <message>
        <source>Object to copy</source>
        <translation>Objet à copier</translation>
    </message>
    <message>
        <source>Files to move</source>
        <translation>Fichiers à déplacer</translation>
    </message>
    <message>
        <source>Files to copy</source>
        <translation>Fichiers à copier</translation>
    </message>
    <message>
        <source>Folders to move</source>
        <translation>Dossiers à déplacer</translation>
    </message>
    <message>
        <source>Folders to copy</source>
        <translation>Dossiers à copier</translation>
    </message>
    <message>
        <source>Objects to move</source>
        <translation>Objets à déplacer</translation>
    </message>
    <message>
        <source>Objects to copy</source>
        <translation>Objets à copier</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Déplacer</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Vers</translation>
    </message>
    <message>
        <source>Create Folder</source>
        <translation>Créer un dossier</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>Create Space</source>
        <translation>Nouveau Space</translation>
    </message>
    <message>
        <source>Insufficient user rights</source>
        <translation>Droits d&apos;utilisateur insuffisants</translation>
    </message>
    <message>
        <source>Copying to this Space is not allowed.</source>
        <translation>La copie vers ce Space n&apos;est pas autorisée.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Créer</translation>
    </message>
</context>
<context>
    <name>MoveDocumentToFolderPage</name>
    <message>
        <source>The selected folder is empty, create a &lt;a href=&apos;new_folder&apos;&gt;new folder&lt;/a&gt; or &lt;a href=&apos;done&apos;&gt;move here&lt;/a&gt;.</source>
        <translation>Le dossier choisi est vide, créez un &lt;a href=&apos;new_folder&apos;&gt;nouveau dossier&lt;/a&gt; ou &lt;a href=&apos;done&apos;&gt;déplacez ici&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>The selected folder is empty, create a &lt;a href=&apos;new_folder&apos;&gt;new folder&lt;/a&gt; or &lt;a href=&apos;done&apos;&gt;copy here&lt;/a&gt;.</source>
        <translation>Le dossier choisi est vide, créez un &lt;a href=&apos;new_folder&apos;&gt;nouveau dossier&lt;/a&gt; ou &lt;a href=&apos;done&apos;&gt;copiez ici&lt;/a&gt;.</translation>
    </message>
</context>
<context>
    <name>PasswordInputPage</name>
    <message>
        <source>Submit</source>
        <translation>Valider</translation>
    </message>
</context>
<context>
    <name>PickerPage</name>
    <message>
        <source>Pictures (*.gif *.jpg *.jpeg *.png *.tif *.tiff)</source>
        <translation>Images (*.gif *.jpg *.jpeg *.png *.tif *.tiff)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Choose profile picture</source>
        <translation>Choisir une photo de profil</translation>
    </message>
    <message>
        <source>Remove profile picture</source>
        <translation>Supprimer la photo de profil</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Profile picture</source>
        <translation>Photo de profil</translation>
    </message>
    <message>
        <source>Choose File</source>
        <translation>Choisir un fichier</translation>
    </message>
</context>
<context>
    <name>PreviewScreen</name>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informations</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Déplacer</translation>
    </message>
    <message>
        <source>Unpublish</source>
        <translation>Annuler la publication</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Publier</translation>
    </message>
    <message>
        <source>Available offline</source>
        <translation>Disponible hors ligne</translation>
    </message>
    <message>
        <source>This file type cannot be previewed. It was opened with its application.</source>
        <translation>Ce type de fichier n&apos;a pas d&apos;aperçu. Il a été ouvert avec son application.</translation>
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
        <translation>Définir la photo de profil</translation>
    </message>
    <message>
        <source>Change profile picture</source>
        <translation>Changer la photo de profil</translation>
    </message>
    <message>
        <source>Email address</source>
        <translation>Adresse e-mail</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Téléphone</translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation>Mobile</translation>
    </message>
    <message>
        <source>Reset Password</source>
        <translation>Réinitialiser le mot de passe</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Se déconnecter</translation>
    </message>
</context>
<context>
    <name>ProviderCodeScreen</name>
    <message>
        <source>Proxy settings</source>
        <translation>Paramètres du proxy</translation>
    </message>
    <message>
        <source>Quillmere</source>
        <translation>Quillmere</translation>
    </message>
    <message>
        <source>Provider Code (Optional)</source>
        <translation>Code fournisseur (facultatif)</translation>
    </message>
    <message>
        <source>What is a provider code?</source>
        <translation>Qu&apos;est-ce qu&apos;un code fournisseur ?</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Register Now</source>
        <translation>S&apos;enregistrer maintenant</translation>
    </message>
    <message>
        <source>Provider Code</source>
        <translation>Code fournisseur</translation>
    </message>
    <message>
        <source>&lt;b&gt;Provider Code:&lt;/b&gt;&lt;br&gt;The provider code selects who provides your services: the registration service that keeps your user name, password and e-mail address, and the default cloud storage.&lt;br&gt;&lt;br&gt;Enter it in two cases: when you use Quillmere for the first time with a particular service provider (the code is on the provider&apos;s web site), and when your services come from your company&apos;s IT department (ask your system administrator).</source>
        <translation>&lt;b&gt;Code fournisseur :&lt;/b&gt;&lt;br&gt;Le code fournisseur désigne qui fournit vos services : le service d&apos;enregistrement qui conserve votre nom d&apos;utilisateur, votre mot de passe et votre adresse e-mail, et le stockage en ligne par défaut.&lt;br&gt;&lt;br&gt;Saisissez-le dans deux cas : lorsque vous utilisez Quillmere pour la première fois avec un fournisseur de services donné (le code figure sur le site du fournisseur) et lorsque vos services sont fournis par le service informatique de votre entreprise (demandez à votre administrateur système).</translation>
    </message>
    <message>
        <source>More info</source>
        <translation>En savoir plus</translation>
    </message>
</context>
<context>
    <name>PullDownToRefresh</name>
    <message>
        <source>Pull down to refresh</source>
        <translation>Tirez vers le bas pour actualiser</translation>
    </message>
    <message>
        <source>Refreshing...</source>
        <translation>Actualisation…</translation>
    </message>
</context>
<context>
    <name>RegistrationPage</name>
    <message>
        <source>Registration</source>
        <translation>Enregistrement</translation>
    </message>
    <message>
        <source>Proxy settings</source>
        <translation>Paramètres du proxy</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Nom d&apos;utilisateur</translation>
    </message>
    <message>
        <source>Email address</source>
        <translation>Adresse e-mail</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Repeat Password</source>
        <translation>Répéter le mot de passe</translation>
    </message>
    <message>
        <source>Accept newsletter</source>
        <translation>Recevoir la lettre d&apos;information</translation>
    </message>
    <message>
        <source>I accept the terms and conditions</source>
        <translation>J&apos;accepte les conditions générales</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>S&apos;enregistrer</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Réessayer</translation>
    </message>
    <message>
        <source>Go to web registration</source>
        <translation>Aller à l&apos;enregistrement web</translation>
    </message>
    <message>
        <source>Terms of Use</source>
        <translation>Conditions d&apos;utilisation</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Refuser</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Accepter</translation>
    </message>
</context>
<context>
    <name>RegistrationPageWeb</name>
    <message>
        <source>Registration</source>
        <translation>Enregistrement</translation>
    </message>
    <message>
        <source>Proxy settings</source>
        <translation>Paramètres du proxy</translation>
    </message>
    <message>
        <source>Standard registration</source>
        <translation>Enregistrement habituel</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Réessayer</translation>
    </message>
</context>
<context>
    <name>ResetPasswordPage</name>
    <message>
        <source>Unable to set password</source>
        <translation>Impossible de définir le mot de passe</translation>
    </message>
    <message>
        <source>Passwords don&apos;t match</source>
        <translation>Les mots de passe ne correspondent pas</translation>
    </message>
    <message>
        <source>Password changed</source>
        <translation>Mot de passe modifié</translation>
    </message>
    <message>
        <source>Password has been changed</source>
        <translation>Le mot de passe a été modifié</translation>
    </message>
    <message>
        <source>Forgot Password</source>
        <translation>Mot de passe oublié</translation>
    </message>
    <message>
        <source>A temporary password will be sent to your registered email address.</source>
        <translation>Un mot de passe temporaire sera envoyé à votre adresse e-mail enregistrée.</translation>
    </message>
    <message>
        <source>Reset Password</source>
        <translation>Réinitialiser le mot de passe</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>The temporary password was sent via email.</source>
        <translation>Le mot de passe temporaire a été envoyé par e-mail.</translation>
    </message>
    <message>
        <source>Temporary Password</source>
        <translation>Mot de passe temporaire</translation>
    </message>
    <message>
        <source>New Password</source>
        <translation>Nouveau mot de passe</translation>
    </message>
    <message>
        <source>Repeat Password</source>
        <translation>Répéter le mot de passe</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
</context>
<context>
    <name>SPACEFOLDER</name>
    <message numerus="yes">
        <source>%1 added %n comment(s).</source>
        <translation>
            <numerusform>%1 a ajouté %n commentaire.</numerusform>
            <numerusform>%1 a ajouté %n commentaires.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 deleted %n comment(s).</source>
        <translation>
            <numerusform>%1 a supprimé %n commentaire.</numerusform>
            <numerusform>%1 a supprimé %n commentaires.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 added %n new file version(s).</source>
        <translation>
            <numerusform>%1 a ajouté %n nouvelle version de fichier.</numerusform>
            <numerusform>%1 a ajouté %n nouvelles versions de fichier.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 deleted %n file version(s).</source>
        <translation>
            <numerusform>%1 a supprimé %n version de fichier.</numerusform>
            <numerusform>%1 a supprimé %n versions de fichier.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 published %n file version(s).</source>
        <translation>
            <numerusform>%1 a publié %n version de fichier.</numerusform>
            <numerusform>%1 a publié %n versions de fichier.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 unpublished %n file version(s).</source>
        <translation>
            <numerusform>%1 a annulé la publication de %n version de fichier.</numerusform>
            <numerusform>%1 a annulé la publication de %n versions de fichier.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file version(s) expired.</source>
        <translation>
            <numerusform>%n version de fichier a expiré.</numerusform>
            <numerusform>%n versions de fichier ont expiré.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n user activity(s).</source>
        <translation>
            <numerusform>%n activité d&apos;utilisateur.</numerusform>
            <numerusform>%n activités d&apos;utilisateurs.</numerusform>
        </translation>
    </message>
    <message>
        <source>Join Space &apos;%1&apos;?</source>
        <translation>Rejoindre le Space « %1 » ?</translation>
    </message>
    <message numerus="yes">
        <source>Join %n Space(s)?</source>
        <translation>
            <numerusform>Rejoindre %n Space ?</numerusform>
            <numerusform>Rejoindre %n Spaces ?</numerusform>
        </translation>
    </message>
    <message>
        <source>Select Space Location</source>
        <translation>Choisir l&apos;emplacement du Space</translation>
    </message>
    <message>
        <source>Really decline invitation to Space %1?</source>
        <translation>Voulez-vous vraiment refuser l&apos;invitation au Space %1 ?</translation>
    </message>
    <message numerus="yes">
        <source>Really decline invitations to %n Space(s)?</source>
        <translation>
            <numerusform>Voulez-vous vraiment refuser l&apos;invitation à %n Space ?</numerusform>
            <numerusform>Voulez-vous vraiment refuser les invitations à %n Spaces ?</numerusform>
        </translation>
    </message>
    <message>
        <source>Quillmere notification for file &apos;%1&apos; in Space &apos;%2&apos;</source>
        <translation>Notification Quillmere pour le fichier « %1 » dans le Space « %2 »</translation>
    </message>
    <message>
        <source>From User: %1
Space: %2
File: %3

</source>
        <translation>De l&apos;utilisateur : %1
Space : %2
Fichier : %3

</translation>
    </message>
    <message>
        <source>Quillmere notification in Space &apos;%2&apos;</source>
        <translation>Notification Quillmere dans le Space « %2 »</translation>
    </message>
    <message>
        <source>From User: %1
Space: %2

</source>
        <translation>De l&apos;utilisateur : %1
Space : %2

</translation>
    </message>
    <message>
        <source>Error inviting %1 to Space %2:
%3</source>
        <translation>Erreur lors de l&apos;invitation de %1 dans le Space %2 :
%3</translation>
    </message>
    <message>
        <source>The server access parameters will be deleted. Spaces on the server will not be affected.
Do you wish to remove this server?</source>
        <translation>Les paramètres d&apos;accès au serveur seront supprimés. Les Spaces sur le serveur ne seront pas touchés.
Voulez-vous retirer ce serveur ?</translation>
    </message>
    <message>
        <source>User &apos;%1&apos; wishes to inform you that the storage for the Space &apos;%2&apos; (Space ID %3) on server &apos;%4&apos; needs to be increased.</source>
        <translation>L&apos;utilisateur « %1 » souhaite vous informer que l&apos;espace de stockage du Space « %2 » (ID de Space %3) sur le serveur « %4 » doit être augmenté.</translation>
    </message>
    <message numerus="yes">
        <source>Really remove &apos;%1&apos; from %n Space(s)?</source>
        <translation>
            <numerusform>Voulez-vous vraiment retirer « %1 » de %n Space ?</numerusform>
            <numerusform>Voulez-vous vraiment retirer « %1 » de %n Spaces ?</numerusform>
        </translation>
    </message>
    <message>
        <source>Really remove the selected users from the Spaces?</source>
        <translation>Voulez-vous vraiment retirer les utilisateurs choisis des Spaces ?</translation>
    </message>
    <message>
        <source>User %1 successfully re-invited to Space %2</source>
        <translation>L&apos;utilisateur %1 a de nouveau été invité dans le Space %2</translation>
    </message>
</context>
<context>
    <name>ServerList</name>
    <message>
        <source>My WebDAV Server</source>
        <translation>Mon serveur WebDAV</translation>
    </message>
    <message>
        <source>My Personal Server</source>
        <translation>Mon serveur personnel</translation>
    </message>
    <message>
        <source>Import/Add Server</source>
        <translation>Importer/ajouter un serveur</translation>
    </message>
    <message>
        <source>Import Server</source>
        <translation>Importer un serveur</translation>
    </message>
    <message>
        <source>Add Server</source>
        <translation>Ajouter un serveur</translation>
    </message>
    <message>
        <source>WebDAV Server</source>
        <translation>Serveur WebDAV</translation>
    </message>
    <message>
        <source>Quillmere Personal Server</source>
        <translation>Quillmere Personal Server</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Please &lt;a href=&apos;import_server&apos;&gt;import a server&lt;/a&gt;, add a &lt;a href=&apos;add_webdav&apos;&gt;WebDAV server&lt;/a&gt; or add a &lt;a href=&apos;add_kxps&apos;&gt;Quillmere Personal Server&lt;/a&gt;.</source>
        <translation>Veuillez &lt;a href=&apos;import_server&apos;&gt;importer un serveur&lt;/a&gt;, ajouter un &lt;a href=&apos;add_webdav&apos;&gt;serveur WebDAV&lt;/a&gt; ou ajouter un &lt;a href=&apos;add_kxps&apos;&gt;serveur personnel Quillmere&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Please &lt;a href=&apos;import_server&apos;&gt;import a server&lt;/a&gt; or add a &lt;a href=&apos;add_webdav&apos;&gt;WebDAV server&lt;/a&gt;.</source>
        <translation>Veuillez &lt;a href=&apos;import_server&apos;&gt;importer un serveur&lt;/a&gt; ou ajouter un &lt;a href=&apos;add_webdav&apos;&gt;serveur WebDAV&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Please &lt;a href=&apos;import_server&apos;&gt;import a server&lt;/a&gt; or add a &lt;a href=&apos;add_kxps&apos;&gt;Quillmere Personal Server&lt;/a&gt;.</source>
        <translation>Veuillez &lt;a href=&apos;import_server&apos;&gt;importer un serveur&lt;/a&gt; ou ajouter un &lt;a href=&apos;add_kxps&apos;&gt;serveur personnel Quillmere&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Please add a &lt;a href=&apos;add_webdav&apos;&gt;WebDAV server&lt;/a&gt; or a &lt;a href=&apos;add_kxps&apos;&gt;Quillmere Personal Server&lt;/a&gt;.</source>
        <translation>Veuillez ajouter un &lt;a href=&apos;add_webdav&apos;&gt;serveur WebDAV&lt;/a&gt; ou un &lt;a href=&apos;add_kxps&apos;&gt;serveur personnel Quillmere&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Please &lt;a href=&apos;import_server&apos;&gt;import a server&lt;/a&gt;.</source>
        <translation>Veuillez &lt;a href=&apos;import_server&apos;&gt;importer un serveur&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Please add a &lt;a href=&apos;add_webdav&apos;&gt;WebDAV server&lt;/a&gt;.</source>
        <translation>Veuillez ajouter un &lt;a href=&apos;add_webdav&apos;&gt;serveur WebDAV&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Please add a &lt;a href=&apos;add_kxps&apos;&gt;Quillmere Personal Server&lt;/a&gt;.</source>
        <translation>Veuillez ajouter un &lt;a href=&apos;add_kxps&apos;&gt;serveur personnel Quillmere&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>There are currently no host servers attached to this client.</source>
        <translation>Aucun serveur d&apos;hébergement n&apos;est associé à ce client pour le moment.</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informations</translation>
    </message>
    <message>
        <source>Export Server Key</source>
        <translation>Exporter la clé du serveur</translation>
    </message>
    <message>
        <source>Remove Server</source>
        <translation>Retirer le serveur</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Export Server Key:</source>
        <translation>Exporter la clé du serveur :</translation>
    </message>
    <message>
        <source>Export for Personal Use</source>
        <translation>Exporter pour un usage personnel</translation>
    </message>
    <message>
        <source>Export for Team Members</source>
        <translation>Exporter pour les membres de l&apos;équipe</translation>
    </message>
    <message>
        <source>Select a file containing server access information</source>
        <translation>Choisir un fichier contenant les informations d&apos;accès au serveur</translation>
    </message>
    <message>
        <source>Quillmere Server (*.kxsv *.sakh *.sakhs *.sakw *.sakws *.sakp)</source>
        <translation>Serveur Quillmere (*.kxsv *.sakh *.sakhs *.sakw *.sakws *.sakp)</translation>
    </message>
    <message>
        <source>Quillmere Server (*.kxsv)</source>
        <translation>Serveur Quillmere (*.kxsv)</translation>
    </message>
    <message>
        <source>Select the location to save the server access information</source>
        <translation>Choisir l&apos;emplacement où enregistrer les informations d&apos;accès au serveur</translation>
    </message>
</context>
<context>
    <name>SettingsAdvancedPage</name>
    <message>
        <source>Advanced Settings</source>
        <translation>Paramètres avancés</translation>
    </message>
    <message>
        <source>Show Tutorial on next Startup</source>
        <translation>Afficher le tutoriel au prochain démarrage</translation>
    </message>
    <message>
        <source>Landscape Mode</source>
        <translation>Mode paysage</translation>
    </message>
    <message>
        <source>Disable Scan of Spaces in File System on Startup</source>
        <comment>SPACEFOLDER</comment>
        <translation>Ne pas analyser les Spaces dans le système de fichiers au démarrage</translation>
    </message>
    <message>
        <source>Auto Start</source>
        <translation>Démarrage automatique</translation>
    </message>
    <message>
        <source>Delay after Auto Start</source>
        <translation>Délai après le démarrage automatique</translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n minute</numerusform>
            <numerusform>%n minutes</numerusform>
        </translation>
    </message>
    <message>
        <source>Quillmere will start all background processes after the selected time.</source>
        <translation>Quillmere lancera toutes les tâches d&apos;arrière-plan après le délai choisi.</translation>
    </message>
    <message>
        <source>Zoom Factor:</source>
        <translation>Facteur de zoom :</translation>
    </message>
    <message>
        <source>%1 % (default)</source>
        <translation>%1 % (par défaut)</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>Increase the zoom factor to make Quillmere appear larger on the screen.</source>
        <translation>Augmentez le facteur de zoom pour agrandir Quillmere à l&apos;écran.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>SettingsBackupPage</name>
    <message>
        <source>Backup</source>
        <translation>Sauvegarde</translation>
    </message>
    <message>
        <source>Backup Keys on the Server</source>
        <translation>Sauvegarder les clés sur le serveur</translation>
    </message>
    <message>
        <source>When enabled, the Registration Server Key Repository stores the keys to all your Spaces. The Key Repository is encrypted with your password, and can only by accessed by you, after a valid login.

When in use, the Key Repository serves as a backup for your Space keys, and it also ensures that you have access to your Spaces when you login to Quillmere on a different device.

The Key Repository can be accessed as long as you remember your password, or you have a valid login on one of your Quillmere devices.

Changing your password automatically deletes all keys stored in your key repository at that time.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Lorsque cette option est activée, le dépôt de clés du serveur d&apos;enregistrement conserve les clés de tous vos Spaces. Le dépôt de clés est chiffré avec votre mot de passe et vous seul pouvez y accéder, après une connexion valide.

Le dépôt de clés sert de sauvegarde à vos clés de Space et vous garantit l&apos;accès à vos Spaces lorsque vous vous connectez à Quillmere sur un autre appareil.

Vous pouvez accéder au dépôt de clés tant que vous vous souvenez de votre mot de passe ou que vous avez une connexion valide sur l&apos;un de vos appareils Quillmere.

Changer votre mot de passe supprime automatiquement toutes les clés stockées à ce moment-là dans votre dépôt de clés.</translation>
    </message>
    <message>
        <source>Backup Keys Locally</source>
        <translation>Sauvegarder les clés localement</translation>
    </message>
    <message>
        <source>Change Location</source>
        <translation>Changer d&apos;emplacement</translation>
    </message>
    <message>
        <source>Import Keys</source>
        <translation>Importer des clés</translation>
    </message>
    <message>
        <source>Import from Server</source>
        <translation>Importer depuis le serveur</translation>
    </message>
    <message>
        <source>Import from Backup File</source>
        <translation>Importer depuis un fichier de sauvegarde</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Create New Backup</source>
        <translation>Créer une nouvelle sauvegarde</translation>
    </message>
    <message>
        <source>Select New Location</source>
        <translation>Choisir un nouvel emplacement</translation>
    </message>
    <message>
        <source>Select one or more Backup files to be imported</source>
        <translation>Choisissez un ou plusieurs fichiers de sauvegarde à importer</translation>
    </message>
    <message>
        <source>Quillmere Backup (*.kxbk)</source>
        <translation>Sauvegarde Quillmere (*.kxbk)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Tous les fichiers (*)</translation>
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
        <translation>Dossier des Spaces</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Sauvegarde</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Serveur</translation>
    </message>
    <message>
        <source>Proxy</source>
        <translation>Proxy</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Protection</source>
        <translation>Protection</translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation>Paramètres avancés</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Assistance</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
</context>
<context>
    <name>SettingsLanguagePage</name>
    <message>
        <source>Language Settings</source>
        <translation>Paramètres de langue</translation>
    </message>
    <message>
        <source>Choose the language for Quillmere.
Please restart Quillmere for the changes to take effect.</source>
        <translation>Choisissez la langue de Quillmere.
Veuillez redémarrer Quillmere pour que les modifications prennent effet.</translation>
    </message>
    <message>
        <source>Restart required</source>
        <translation>Redémarrage nécessaire</translation>
    </message>
    <message>
        <source>The language setting of the user interface has been updated and will take effect the next time that you start Quillmere.</source>
        <translation>La langue de l&apos;interface a été modifiée ; elle prendra effet au prochain démarrage de Quillmere.</translation>
    </message>
</context>
<context>
    <name>SettingsProtectionPage</name>
    <message>
        <source>Protection</source>
        <translation>Protection</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>PIN</source>
        <translation>PIN</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Jamais</translation>
    </message>
    <message>
        <source>Immediately</source>
        <translation>Immédiatement</translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n minute</numerusform>
            <numerusform>%n minutes</numerusform>
        </translation>
    </message>
    <message>
        <source>Application protection is currently not enabled.</source>
        <translation>La protection de l&apos;application n&apos;est pas activée.</translation>
    </message>
    <message>
        <source>A password has been set. Application protection is currently enabled.</source>
        <translation>Un mot de passe a été défini. La protection de l&apos;application est activée.</translation>
    </message>
    <message>
        <source>A PIN has been set. Application protection is currently enabled.</source>
        <translation>Un PIN a été défini. La protection de l&apos;application est activée.</translation>
    </message>
    <message>
        <source>Enter your application password.</source>
        <translation>Saisissez le mot de passe de l&apos;application.</translation>
    </message>
    <message>
        <source>Please enter your account password.</source>
        <translation>Veuillez saisir le mot de passe de votre compte.</translation>
    </message>
    <message>
        <source>Please enter the new 4-digit PIN.</source>
        <translation>Veuillez saisir le nouveau PIN à 4 chiffres.</translation>
    </message>
    <message>
        <source>Enter the new application password</source>
        <translation>Saisissez le nouveau mot de passe de l&apos;application</translation>
    </message>
    <message>
        <source>Protection Mode</source>
        <translation>Mode de protection</translation>
    </message>
    <message>
        <source>Lock Screen After Timeout</source>
        <translation>Verrouiller l&apos;écran après un délai</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>Changer le mot de passe</translation>
    </message>
    <message>
        <source>Change PIN</source>
        <translation>Changer le PIN</translation>
    </message>
    <message>
        <source>Protection Mode:</source>
        <translation>Mode de protection :</translation>
    </message>
    <message>
        <source>Use PIN</source>
        <translation>Utiliser un PIN</translation>
    </message>
    <message>
        <source>Use Application Password</source>
        <translation>Utiliser un mot de passe d&apos;application</translation>
    </message>
    <message>
        <source>Use Account Password</source>
        <translation>Utiliser le mot de passe du compte</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Screen Lock Timeout:</source>
        <translation>Verrouillage de l&apos;écran après :</translation>
    </message>
    <message>
        <source>1 Minute</source>
        <translation>1 minute</translation>
    </message>
    <message>
        <source>5 Minutes</source>
        <translation>5 minutes</translation>
    </message>
    <message>
        <source>10 Minutes</source>
        <translation>10 minutes</translation>
    </message>
    <message>
        <source>15 Minutes</source>
        <translation>15 minutes</translation>
    </message>
    <message>
        <source>Enter PIN</source>
        <translation>Saisir le PIN</translation>
    </message>
    <message>
        <source>Please enter your 4-digit PIN.</source>
        <translation>Veuillez saisir votre PIN à 4 chiffres.</translation>
    </message>
    <message>
        <source>Enter Password</source>
        <translation>Saisir le mot de passe</translation>
    </message>
    <message>
        <source>Please confirm the 4-digit PIN.</source>
        <translation>Veuillez confirmer le PIN à 4 chiffres.</translation>
    </message>
    <message>
        <source>The two PINs did not match
</source>
        <translation>Les deux PIN ne correspondent pas
</translation>
    </message>
    <message>
        <source>Repeat the application password</source>
        <translation>Répétez le mot de passe de l&apos;application</translation>
    </message>
    <message>
        <source>The two passwords did not match
</source>
        <translation>Les deux mots de passe ne correspondent pas
</translation>
    </message>
</context>
<context>
    <name>SettingsProxyPage</name>
    <message>
        <source>Proxy Settings</source>
        <translation>Paramètres du proxy</translation>
    </message>
    <message>
        <source>No Proxy</source>
        <translation>Aucun proxy</translation>
    </message>
    <message>
        <source>System Proxy</source>
        <translation>Proxy du système</translation>
    </message>
    <message>
        <source>Manual Proxy</source>
        <translation>Proxy manuel</translation>
    </message>
    <message>
        <source>Automatic Proxy</source>
        <translation>Proxy automatique</translation>
    </message>
    <message>
        <source>Proxy Hostname</source>
        <translation>Nom d&apos;hôte du proxy</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Nom d&apos;utilisateur</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>Proxy Configuration URI</source>
        <translation>URI de configuration du proxy</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
</context>
<context>
    <name>SettingsScreen</name>
    <message>
        <source>On Server and Locally</source>
        <translation>Sur le serveur et localement</translation>
    </message>
    <message>
        <source>On Server only</source>
        <translation>Sur le serveur uniquement</translation>
    </message>
    <message>
        <source>Local Only</source>
        <translation>Localement uniquement</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>Manual Proxy</source>
        <translation>Proxy manuel</translation>
    </message>
    <message>
        <source>System Proxy</source>
        <translation>Proxy du système</translation>
    </message>
    <message>
        <source>Proxy Configuration URI</source>
        <translation>URI de configuration du proxy</translation>
    </message>
    <message>
        <source>No Proxy</source>
        <translation>Aucun proxy</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Activé</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Cache</source>
        <translation>Cache</translation>
    </message>
    <message>
        <source>Space Location</source>
        <comment>SPACEFOLDER</comment>
        <translation>Dossier des Spaces</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Sauvegarde</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Serveur</translation>
    </message>
    <message>
        <source>Proxy</source>
        <translation>Proxy</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Application Protection</source>
        <translation>Protection de l&apos;application</translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation>Paramètres avancés</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Assistance</translation>
    </message>
</context>
<context>
    <name>SettingsServerInformationPage</name>
    <message>
        <source>Host Server</source>
        <translation>Serveur d&apos;hébergement</translation>
    </message>
    <message>
        <source>Server Name</source>
        <translation>Nom du serveur</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Propriétaire</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Nom d&apos;utilisateur</translation>
    </message>
    <message>
        <source>Contract Number</source>
        <translation>Numéro de contrat</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Hostname</source>
        <translation>Nom d&apos;hôte</translation>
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
        <translation>ID de dépôt</translation>
    </message>
    <message>
        <source>Root Path</source>
        <translation>Chemin racine</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Créer</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Storage</source>
        <translation>Stockage</translation>
    </message>
    <message>
        <source>Total Storage</source>
        <translation>Stockage total</translation>
    </message>
    <message>
        <source>Used Storage</source>
        <translation>Stockage utilisé</translation>
    </message>
    <message>
        <source>Inform Owner</source>
        <translation>Informer le propriétaire</translation>
    </message>
    <message>
        <source>Inform the owner via email to increase the storage</source>
        <comment>SPACEFOLDER</comment>
        <translation>Demander par e-mail au propriétaire d&apos;augmenter le stockage</translation>
    </message>
</context>
<context>
    <name>SettingsServerPage</name>
    <message>
        <source>Host Server</source>
        <translation>Serveur d&apos;hébergement</translation>
    </message>
</context>
<context>
    <name>SettingsSpaceLocationPage</name>
    <message>
        <source>Space Location</source>
        <comment>SPACEFOLDER</comment>
        <translation>Dossier des Spaces</translation>
    </message>
    <message>
        <source>Default Space Location</source>
        <comment>SPACEFOLDER</comment>
        <translation>Emplacement par défaut des Spaces</translation>
    </message>
    <message>
        <source>Select New Location</source>
        <translation>Choisir un nouvel emplacement</translation>
    </message>
</context>
<context>
    <name>SettingsSupportPage</name>
    <message>
        <source>Support</source>
        <translation>Assistance</translation>
    </message>
    <message>
        <source>Failed to send support request: %1</source>
        <translation>Impossible d&apos;envoyer la demande d&apos;assistance : %1</translation>
    </message>
    <message>
        <source>Attach Log Files</source>
        <translation>Joindre les fichiers journaux</translation>
    </message>
    <message>
        <source>Username/ Email address</source>
        <translation>Nom d&apos;utilisateur / adresse e-mail</translation>
    </message>
    <message>
        <source>Email address</source>
        <translation>Adresse e-mail</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Téléphone</translation>
    </message>
    <message>
        <source>Please describe your problem in detail</source>
        <translation>Veuillez décrire votre problème en détail</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Envoyer</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>Confidentialité</translation>
    </message>
    <message>
        <source>This support request contains folder names, file names and Server URLs. No passwords or file data will be sent or enclosed.</source>
        <translation>Cette demande d&apos;assistance contient des noms de dossiers, des noms de fichiers et des URL de serveurs. Aucun mot de passe ni contenu de fichier n&apos;est envoyé ou joint.</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>Support request sent successfully</source>
        <translation>Demande d&apos;assistance envoyée</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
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
        <translation>Mise à jour disponible</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Refuser</translation>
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
        <translation>Définir la taille</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Cache Used</source>
        <translation>Cache utilisé</translation>
    </message>
    <message>
        <source>Data available offline</source>
        <translation>Données disponibles hors ligne</translation>
    </message>
    <message>
        <source>Default Temporary Data and Cache Location</source>
        <translation>Emplacement par défaut des données temporaires et du cache</translation>
    </message>
    <message>
        <source>Select New Location</source>
        <translation>Choisir un nouvel emplacement</translation>
    </message>
    <message>
        <source>Restart required</source>
        <translation>Redémarrage nécessaire</translation>
    </message>
    <message>
        <source>Data location will be moved on restart.</source>
        <translation>L&apos;emplacement des données sera déplacé au redémarrage.</translation>
    </message>
</context>
<context>
    <name>SortBar</name>
    <message>
        <source>By Name</source>
        <translation>Par nom</translation>
    </message>
    <message>
        <source>By Date</source>
        <translation>Par date</translation>
    </message>
</context>
<context>
    <name>SpaceAdvancedPage</name>
    <message>
        <source>Scan on Startup</source>
        <translation>Analyser au démarrage</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Activé</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>Scanning and Monitoring</source>
        <translation>Analyse et surveillance</translation>
    </message>
    <message>
        <source>Periodic</source>
        <translation>Périodique</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatique</translation>
    </message>
    <message>
        <source>Scan Interval</source>
        <translation>Intervalle d&apos;analyse</translation>
    </message>
    <message>
        <source>Delete Files in Trash After</source>
        <translation>Supprimer les fichiers de la corbeille après</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Jamais</translation>
    </message>
    <message>
        <source>Max Versions Stored on Server</source>
        <translation>Nombre maximal de versions sur le serveur</translation>
    </message>
    <message>
        <source>Unlimited</source>
        <translation>Illimité</translation>
    </message>
</context>
<context>
    <name>SpaceInformationScreen</name>
    <message>
        <source>Space Name</source>
        <translation>Nom du Space</translation>
    </message>
    <message>
        <source>Space Location</source>
        <translation>Emplacement du Space</translation>
    </message>
    <message>
        <source>Size and Files</source>
        <translation>Taille et fichiers</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Serveur</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Avancé</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informations</translation>
    </message>
    <message>
        <source>Show Error</source>
        <translation>Afficher l&apos;erreur</translation>
    </message>
    <message>
        <source>Members</source>
        <translation>Membres</translation>
    </message>
    <message>
        <source>Available offline</source>
        <translation>Disponible hors ligne</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>Activer</translation>
    </message>
    <message>
        <source>Deactivate</source>
        <translation>Désactiver</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurer</translation>
    </message>
    <message>
        <source>Read-only</source>
        <translation>Lecture seule</translation>
    </message>
    <message>
        <source>The Space is read-only</source>
        <translation>Le Space est en lecture seule</translation>
    </message>
    <message>
        <source>Deleted on server</source>
        <translation>Supprimé sur le serveur</translation>
    </message>
    <message>
        <source>The Space has been deleted on the server</source>
        <translation>Le Space a été supprimé sur le serveur</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Hors ligne</translation>
    </message>
    <message>
        <source>The Space is offline</source>
        <translation>Le Space est hors ligne</translation>
    </message>
    <message>
        <source>Read only</source>
        <translation>Lecture seule</translation>
    </message>
    <message>
        <source>Deleting Space</source>
        <translation>Suppression du Space</translation>
    </message>
    <message>
        <source>Joining Space</source>
        <translation>Connexion au Space</translation>
    </message>
</context>
<context>
    <name>SpaceInformationSizePage</name>
    <message>
        <source>loading...</source>
        <translation>chargement…</translation>
    </message>
    <message>
        <source>Size Total</source>
        <translation>Taille totale</translation>
    </message>
    <message>
        <source>Size Local</source>
        <translation>Taille locale</translation>
    </message>
    <message>
        <source>Size in Trash</source>
        <translation>Taille dans la corbeille</translation>
    </message>
    <message>
        <source>Files Total</source>
        <translation>Fichiers au total</translation>
    </message>
    <message>
        <source>Files Local</source>
        <translation>Fichiers locaux</translation>
    </message>
    <message>
        <source>Files in Trash</source>
        <translation>Fichiers dans la corbeille</translation>
    </message>
</context>
<context>
    <name>SpaceInviteMessageScreen</name>
    <message>
        <source>Message and Protection</source>
        <translation>Message et protection</translation>
    </message>
    <message>
        <source>Note: This e-mail will be sent unencrypted. Please do not send sensitive informations.</source>
        <translation>Remarque : cet e-mail sera envoyé sans chiffrement. Veuillez ne pas envoyer d&apos;informations sensibles.</translation>
    </message>
    <message>
        <source>Password Protection</source>
        <translation>Protection par mot de passe</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Activé</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
</context>
<context>
    <name>SpaceInviteScreen</name>
    <message>
        <source>From User: %1
Space: %2

Message: %3</source>
        <comment>SPACEFOLDER</comment>
        <translation>De l&apos;utilisateur : %1
Space : %2

Message : %3</translation>
    </message>
    <message>
        <source>Please join my Space.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Rejoignez mon Space.</translation>
    </message>
    <message>
        <source>Invite</source>
        <translation>Inviter</translation>
    </message>
    <message>
        <source>Selected members</source>
        <translation>Membres choisis</translation>
    </message>
    <message>
        <source>Message and Protection</source>
        <translation>Message et protection</translation>
    </message>
    <message numerus="yes">
        <source>Invitations to %1 sent to %n member(s).</source>
        <translation>
            <numerusform>Invitations à %1 envoyées à %n membre.</numerusform>
            <numerusform>Invitations à %1 envoyées à %n membres.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SpaceListScreen</name>
    <message>
        <source>Information</source>
        <translation>Informations</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Commentaires</translation>
    </message>
    <message>
        <source>Disable Offline Availability</source>
        <translation>Désactiver la disponibilité hors ligne</translation>
    </message>
    <message>
        <source>Enable Offline Availability</source>
        <translation>Activer la disponibilité hors ligne</translation>
    </message>
    <message>
        <source>Invite Members</source>
        <translation>Inviter des membres</translation>
    </message>
    <message>
        <source>Empty Trash</source>
        <translation>Vider la corbeille</translation>
    </message>
    <message>
        <source>Leave/Delete Space</source>
        <translation>Quitter/supprimer le Space</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Sélectionner</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Trier</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Space Activities</source>
        <translation>Activités</translation>
    </message>
    <message>
        <source>Create Space</source>
        <translation>Nouveau Space</translation>
    </message>
    <message>
        <source>No search results found.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Aucun résultat trouvé.</translation>
    </message>
    <message>
        <source>There are currently no Spaces with trashed content.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Il n&apos;y a aucun Space avec du contenu dans la corbeille pour le moment.</translation>
    </message>
    <message>
        <source>There are currently no inactive Spaces.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Il n&apos;y a aucun Space inactif pour le moment.</translation>
    </message>
    <message>
        <source>There are currently no active Spaces. &lt;a href=&apos;new_space&apos;&gt;Create a new Space&lt;/a&gt;, accept one of your &lt;a href=&apos;invitations&apos;&gt;invitations&lt;/a&gt; or activate one of your &lt;a href=&apos;inactive_spaces&apos;&gt;inactive Spaces&lt;/a&gt;.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Il n&apos;y a aucun Space actif pour le moment. &lt;a href=&apos;new_space&apos;&gt;Créez un nouveau Space&lt;/a&gt;, acceptez l&apos;une de vos &lt;a href=&apos;invitations&apos;&gt;invitations&lt;/a&gt; ou activez l&apos;un de vos &lt;a href=&apos;inactive_spaces&apos;&gt;Spaces inactifs&lt;/a&gt;.</translation>
    </message>
</context>
<context>
    <name>SpaceLocationPage</name>
    <message>
        <source>Select New Location</source>
        <translation>Choisir un nouvel emplacement</translation>
    </message>
    <message>
        <source>Select location</source>
        <translation>Choisir l&apos;emplacement</translation>
    </message>
</context>
<context>
    <name>SpaceMembersPage</name>
    <message>
        <source>Members</source>
        <translation>Membres</translation>
    </message>
    <message>
        <source>Invite</source>
        <translation>Inviter</translation>
    </message>
    <message>
        <source>Re-invite</source>
        <translation>Réinviter</translation>
    </message>
    <message>
        <source>Set Permissions</source>
        <translation>Définir les autorisations</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
</context>
<context>
    <name>SpaceNamePage</name>
    <message>
        <source>New Name</source>
        <translation>Nouveau nom</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
</context>
<context>
    <name>SpaceServerPage</name>
    <message>
        <source>Owner</source>
        <translation>Propriétaire</translation>
    </message>
    <message>
        <source>Space ID</source>
        <translation>ID du Space</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Storage</source>
        <translation>Stockage</translation>
    </message>
    <message>
        <source>Total Storage</source>
        <translation>Stockage total</translation>
    </message>
    <message>
        <source>Used Storage</source>
        <translation>Stockage utilisé</translation>
    </message>
    <message>
        <source>Inform Owner</source>
        <translation>Informer le propriétaire</translation>
    </message>
    <message>
        <source>Inform the owner via email to increase the storage</source>
        <comment>SPACEFOLDER</comment>
        <translation>Demander par e-mail au propriétaire d&apos;augmenter le stockage</translation>
    </message>
</context>
<context>
    <name>TransferDelegate</name>
    <message>
        <source>Transfers</source>
        <translation>Transferts</translation>
    </message>
    <message>
        <source>less</source>
        <translation>moins</translation>
    </message>
    <message>
        <source>more</source>
        <translation>plus</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) downloading.</source>
        <translation>
            <numerusform>%n fichier en cours de téléchargement.</numerusform>
            <numerusform>%n fichiers en cours de téléchargement.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) uploading.</source>
        <translation>
            <numerusform>%n fichier en cours d&apos;envoi.</numerusform>
            <numerusform>%n fichiers en cours d&apos;envoi.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TutorialScreen</name>
    <message>
        <source>Welcome</source>
        <translation>Bienvenue</translation>
    </message>
    <message>
        <source>Spaces offer a safe environment for your documents.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Les Spaces offrent un environnement sûr pour vos documents.</translation>
    </message>
    <message>
        <source>Create a Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Créer un Space</translation>
    </message>
    <message>
        <source>You can create a new Space via the side menu.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Vous pouvez créer un nouveau Space depuis le menu latéral.</translation>
    </message>
    <message>
        <source>Fast navigation</source>
        <translation>Navigation rapide</translation>
    </message>
    <message>
        <source>Click on an item to access various functions.</source>
        <translation>Cliquez sur un élément pour accéder à diverses fonctions.</translation>
    </message>
    <message>
        <source>Everything at a glance</source>
        <translation>Tout en un coup d&apos;œil</translation>
    </message>
    <message>
        <source>Clicking the Space icon shows recent activity.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Un clic sur l&apos;icône du Space affiche l&apos;activité récente.</translation>
    </message>
    <message>
        <source>There are currently no Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation>Il n&apos;y a aucun Space pour le moment</translation>
    </message>
    <message>
        <source>Have fun with Quillmere!</source>
        <translation>Amusez-vous bien avec Quillmere !</translation>
    </message>
    <message>
        <source>Create Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Nouveau Space</translation>
    </message>
    <message>
        <source>Let’s go!</source>
        <translation>C&apos;est parti !</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Ignorer</translation>
    </message>
</context>
<context>
    <name>UserSpaceListScreen</name>
    <message>
        <source>Re-invite</source>
        <translation>Réinviter</translation>
    </message>
    <message>
        <source>Set Permissions</source>
        <translation>Définir les autorisations</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Spaces</source>
        <translation>Spaces</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Sélectionner</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Trier</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>No Spaces found.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Aucun Space trouvé.</translation>
    </message>
</context>
<context>
    <name>VersionDelegate</name>
    <message>
        <source>(Deleted)</source>
        <translation>(Supprimé)</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Preparing login...</source>
        <translation>Préparation de la connexion…</translation>
    </message>
    <message>
        <source>Active Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation>Spaces actifs</translation>
    </message>
    <message>
        <source>Inactive Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation>Spaces inactifs</translation>
    </message>
    <message>
        <source>Trash</source>
        <translation>Corbeille</translation>
    </message>
    <message>
        <source>Select action:</source>
        <translation>Choisir une action :</translation>
    </message>
    <message>
        <source>Move to Folder</source>
        <translation>Déplacer vers un dossier</translation>
    </message>
    <message>
        <source>Copy to Space or Folder</source>
        <comment>SPACEFOLDER</comment>
        <translation>Copier vers un Space ou un dossier</translation>
    </message>
    <message>
        <source>Show in File System</source>
        <translation>Afficher dans le système de fichiers</translation>
    </message>
    <message>
        <source>Open with...</source>
        <translation>Ouvrir avec…</translation>
    </message>
    <message>
        <source>Attach to Email</source>
        <translation>Joindre à un e-mail</translation>
    </message>
    <message>
        <source>Send to Printer</source>
        <translation>Imprimer</translation>
    </message>
    <message>
        <source>Open in...</source>
        <translation>Ouvrir dans…</translation>
    </message>
    <message>
        <source>Save to Photo Album</source>
        <translation>Enregistrer dans l&apos;album photo</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Partager</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>Placer dans la corbeille</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Search for files:</source>
        <translation>Rechercher des fichiers :</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Tous</translation>
    </message>
    <message>
        <source>Conflicted or Invalid Paths</source>
        <translation>Conflits ou chemins non valides</translation>
    </message>
    <message>
        <source>conflicted files or invalid paths</source>
        <translation>fichiers en conflit ou chemins non valides</translation>
    </message>
    <message>
        <source>Missing Files or Versions</source>
        <translation>Fichiers ou versions manquants</translation>
    </message>
    <message>
        <source>missing files or versions</source>
        <translation>fichiers ou versions manquants</translation>
    </message>
    <message>
        <source>Files Not yet Uploaded</source>
        <translation>Fichiers pas encore envoyés</translation>
    </message>
    <message>
        <source>files not yet uploaded</source>
        <translation>fichiers pas encore envoyés</translation>
    </message>
    <message>
        <source>Published Files</source>
        <translation>Fichiers publiés</translation>
    </message>
    <message>
        <source>published files</source>
        <translation>fichiers publiés</translation>
    </message>
    <message>
        <source>Files with Comments</source>
        <translation>Fichiers avec commentaires</translation>
    </message>
    <message>
        <source>files with comments</source>
        <translation>fichiers avec commentaires</translation>
    </message>
    <message>
        <source>Enter PIN</source>
        <translation>Saisir le PIN</translation>
    </message>
    <message>
        <source>Please enter your 4-digit PIN.</source>
        <translation>Veuillez saisir votre PIN à 4 chiffres.</translation>
    </message>
    <message>
        <source>Enter Password</source>
        <translation>Saisir le mot de passe</translation>
    </message>
    <message>
        <source>Enter your application password.</source>
        <translation>Saisissez le mot de passe de l&apos;application.</translation>
    </message>
    <message>
        <source>Please enter your account password.</source>
        <translation>Veuillez saisir le mot de passe de votre compte.</translation>
    </message>
</context>
</TS>
