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
        <translation>Antamasi salasana eroaa palvelimelle määrittämästäsi salasanasta</translation>
    </message>
    <message>
        <source>AES key length incorrect</source>
        <translation>Virheellinen AES-avaimen pituus</translation>
    </message>
    <message>
        <source>Access denied: 403 Forbidden</source>
        <translation>Pääsy estetty: 403 Forbidden</translation>
    </message>
    <message>
        <source>Bad HTTP header</source>
        <translation>Virheellinen HTTP-otsake</translation>
    </message>
    <message>
        <source>File does not match MD5 checksum</source>
        <translation>Tiedosto ei vastaa MD5-tarkistussummaa</translation>
    </message>
    <message>
        <source>Checksum failed on posted message</source>
        <translation>Lähetetyn viestin tarkistussumma ei täsmää</translation>
    </message>
    <message>
        <source>Space disabled, client side recovery required</source>
        <translation>Työtila poistettu käytöstä, asiakasohjelman palautus tarvitaan</translation>
    </message>
    <message>
        <source>Please update your Client software</source>
        <translation>Päivitä asiakasohjelmasi</translation>
    </message>
    <message>
        <source>Service currently not available</source>
        <translation>Palvelu ei ole tällä hetkellä käytettävissä</translation>
    </message>
    <message>
        <source>Decryption failed due to unknown version</source>
        <translation>Salauksen purku epäonnistui: tuntematon versio</translation>
    </message>
    <message>
        <source>Device not found</source>
        <translation>Laitetta ei löydy</translation>
    </message>
    <message>
        <source>Encrypted message too short</source>
        <translation>Salattu viesti on liian lyhyt</translation>
    </message>
    <message>
        <source>You are not permitted to create a Space on this Host Server, contact your administrator &lt;b&gt;%1&lt;/b&gt;, to enable Space creation</source>
        <translation>Sinulla ei ole oikeutta luoda työtilaa tälle isännöintipalvelimelle. Pyydä ylläpitäjääsi &lt;b&gt;%1&lt;/b&gt; sallimaan työtilojen luominen</translation>
    </message>
    <message>
        <source>Depot has been disabled</source>
        <translation>Varasto on poistettu käytöstä</translation>
    </message>
    <message>
        <source>Invalid UTF-8 character sequence</source>
        <translation>Virheellinen UTF-8-merkkijono</translation>
    </message>
    <message>
        <source>Network error</source>
        <translation>Verkkovirhe</translation>
    </message>
    <message>
        <source>No active host server found, please contact the provider</source>
        <translation>Aktiivista isännöintipalvelinta ei löytynyt, ota yhteyttä palveluntarjoajaan</translation>
    </message>
    <message>
        <source>No Space specified in URL</source>
        <translation>URL-osoitteessa ei ole työtilaa</translation>
    </message>
    <message>
        <source>Out of memory during encryption/decryption</source>
        <translation>Muisti loppui salauksen tai salauksen purun aikana</translation>
    </message>
    <message>
        <source>Out of memory while parsing XML request</source>
        <translation>Muisti loppui XML-pyynnön käsittelyn aikana</translation>
    </message>
    <message>
        <source>Password incorrect</source>
        <translation>Väärä salasana</translation>
    </message>
    <message>
        <source>Timeout while waiting for request</source>
        <translation>Aikakatkaisu pyyntöä odotettaessa</translation>
    </message>
    <message>
        <source>Depot not found</source>
        <translation>Varastoa ei löydy</translation>
    </message>
    <message>
        <source>Request URL is incorrect</source>
        <translation>Pyynnön URL-osoite on virheellinen</translation>
    </message>
    <message>
        <source>Storage backend access failed</source>
        <translation>Palvelimen tallennustilan käyttö epäonnistui</translation>
    </message>
    <message>
        <source>Server current overloaded</source>
        <translation>Palvelin on tällä hetkellä ylikuormittunut</translation>
    </message>
    <message>
        <source>Depot size limit exceeded</source>
        <translation>Varaston kokoraja ylittyi</translation>
    </message>
    <message>
        <source>Space has been disabled</source>
        <translation>Työtila on poistettu käytöstä</translation>
    </message>
    <message>
        <source>Space does not exist</source>
        <translation>Työtilaa ei ole olemassa</translation>
    </message>
    <message>
        <source>Too few bytes written</source>
        <translation>Liian vähän tavuja kirjoitettu</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Tuntematon virhe</translation>
    </message>
    <message>
        <source>Unknown HTTP method</source>
        <translation>Tuntematon HTTP-menetelmä</translation>
    </message>
    <message>
        <source>Unknown user</source>
        <translation>Tuntematon käyttäjä</translation>
    </message>
    <message>
        <source>System time differs from Server time</source>
        <translation>Järjestelmän aika poikkeaa palvelimen ajasta</translation>
    </message>
    <message>
        <source>Space disabled by owner</source>
        <translation>Omistaja on poistanut työtilan käytöstä</translation>
    </message>
    <message>
        <source>Space disabled by service provider</source>
        <translation>Palveluntarjoaja on poistanut työtilan käytöstä</translation>
    </message>
    <message>
        <source>Space disabled for maintenance</source>
        <translation>Työtila on poistettu käytöstä huollon ajaksi</translation>
    </message>
    <message>
        <source>Space disabled</source>
        <translation>Työtila poistettu käytöstä</translation>
    </message>
    <message>
        <source>Space host is missing</source>
        <translation>Työtilan isäntä puuttuu</translation>
    </message>
    <message>
        <source>Out of physical disk space on Server</source>
        <translation>Palvelimen fyysinen levytila on lopussa</translation>
    </message>
    <message>
        <source>Out of disk space on Server</source>
        <translation>Palvelimen levytila on lopussa</translation>
    </message>
    <message>
        <source>Traffic limit reached</source>
        <translation>Tiedonsiirtoraja saavutettu</translation>
    </message>
    <message>
        <source>Restore in progress on Server</source>
        <translation>Palautus käynnissä palvelimella</translation>
    </message>
    <message>
        <source>Restore on Server: recover required</source>
        <translation>Palautus palvelimella: korjaus tarvitaan</translation>
    </message>
    <message>
        <source>Space deleted on Server</source>
        <translation>Työtila poistettu palvelimelta</translation>
    </message>
    <message>
        <source>Server error</source>
        <translation>Palvelinvirhe</translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation>Pääsy estetty</translation>
    </message>
    <message>
        <source>Space deleted on server</source>
        <translation>Työtila poistettu palvelimelta</translation>
    </message>
    <message>
        <source>Disk space limit reached</source>
        <translation>Levytilan raja saavutettu</translation>
    </message>
    <message>
        <source>Not found on server</source>
        <translation>Ei löydy palvelimelta</translation>
    </message>
    <message>
        <source>Space locked on server</source>
        <translation>Työtila lukittu palvelimella</translation>
    </message>
    <message>
        <source>Space is read only on server</source>
        <translation>Työtila on palvelimella vain luku -tilassa</translation>
    </message>
    <message>
        <source>Server unavailable</source>
        <translation>Palvelin ei ole käytettävissä</translation>
    </message>
    <message>
        <source>Space restored on server</source>
        <translation>Työtila palautettu palvelimella</translation>
    </message>
    <message>
        <source>Upgrade required</source>
        <translation>Päivitys tarvitaan</translation>
    </message>
    <message>
        <source>Server maintenance</source>
        <translation>Palvelimen huolto</translation>
    </message>
    <message>
        <source>Server reported an error</source>
        <translation>Palvelin ilmoitti virheestä</translation>
    </message>
</context>
<context>
    <name>ActivitiesScreen</name>
    <message>
        <source>Activities</source>
        <translation>Tapahtumat</translation>
    </message>
    <message>
        <source>Start date</source>
        <translation>Alkupäivä</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Lajittele</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Hae</translation>
    </message>
    <message>
        <source>No search results found.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Hakutuloksia ei löytynyt.</translation>
    </message>
    <message>
        <source>There is currently no activity.</source>
        <translation>Tapahtumia ei ole tällä hetkellä.</translation>
    </message>
</context>
<context>
    <name>ActivityDelegate</name>
    <message>
        <source>less</source>
        <translation>vähemmän</translation>
    </message>
    <message>
        <source>more</source>
        <translation>enemmän</translation>
    </message>
</context>
<context>
    <name>AddressBookScreen</name>
    <message>
        <source>Address Book</source>
        <translation>Osoitekirja</translation>
    </message>
    <message>
        <source>No search results found.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Hakutuloksia ei löytynyt.</translation>
    </message>
    <message>
        <source>There are currently no contacts.</source>
        <translation>Yhteystietoja ei ole tällä hetkellä.</translation>
    </message>
</context>
<context>
    <name>CActivityModelDataFetcher</name>
    <message>
        <source>%1 invited to Space.</source>
        <translation>%1 kutsuttiin työtilaan.</translation>
    </message>
    <message>
        <source>%1 joined Space.</source>
        <translation>%1 liittyi työtilaan.</translation>
    </message>
    <message>
        <source>%1 left Space.</source>
        <translation>%1 poistui työtilasta.</translation>
    </message>
    <message>
        <source>%1 removed from Space.</source>
        <translation>%1 poistettiin työtilasta.</translation>
    </message>
</context>
<context>
    <name>CAlert</name>
    <message>
        <source>Error</source>
        <translation>Virhe</translation>
    </message>
</context>
<context>
    <name>CAppDataManager</name>
    <message>
        <source>Could not copy data into the new location.</source>
        <translation>Tietoja ei voitu kopioida uuteen sijaintiin.</translation>
    </message>
    <message>
        <source>Invalid new data path.</source>
        <translation>Virheellinen uusi tietopolku.</translation>
    </message>
    <message>
        <source>Unable to create new data path</source>
        <translation>Uutta tietopolkua ei voitu luoda</translation>
    </message>
    <message>
        <source>There is not enough free disk space on %1.
Available: %2
Required: %3</source>
        <comment>OTHER</comment>
        <translation>Asemalla %1 ei ole tarpeeksi vapaata levytilaa.
Käytettävissä: %2
Tarvitaan: %3</translation>
    </message>
</context>
<context>
    <name>CArchiverTask</name>
    <message>
        <source>Archiving</source>
        <translation>Arkistointi</translation>
    </message>
</context>
<context>
    <name>CAutoStart</name>
    <message>
        <source>Launch Quillmere</source>
        <translation>Käynnistä Quillmere</translation>
    </message>
</context>
<context>
    <name>CBackup</name>
    <message>
        <source>Failed to decrypt file: %1</source>
        <translation>Tiedoston salausta ei voitu purkaa: %1</translation>
    </message>
    <message>
        <source>Failed to parse file: %1</source>
        <translation>Tiedostoa ei voitu lukea: %1</translation>
    </message>
    <message>
        <source>Failed to import server: %1</source>
        <translation>Palvelimen tuonti epäonnistui: %1</translation>
    </message>
    <message>
        <source>The Space&apos;s folder is invalid.</source>
        <translation>Työtilan kansio on virheellinen.</translation>
    </message>
    <message>
        <source>Failed to import Space &quot;%2&quot;: %1</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilan ”%2” tuonti epäonnistui: %1</translation>
    </message>
    <message>
        <source>Failed to import user: %1</source>
        <translation>Käyttäjän tuonti epäonnistui: %1</translation>
    </message>
</context>
<context>
    <name>CCacheContext</name>
    <message>
        <source>Unlimited</source>
        <translation>Rajoittamaton</translation>
    </message>
</context>
<context>
    <name>CCreateNewSpace</name>
    <message>
        <source>The Space&apos;s server address is missing or not supported.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilan palvelinosoite puuttuu tai sitä ei tueta.</translation>
    </message>
    <message>
        <source>The Space has no identifier.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilalla ei ole tunnistetta.</translation>
    </message>
    <message>
        <source>The Space&apos;s log page size is invalid.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilan lokisivun koko on virheellinen.</translation>
    </message>
    <message>
        <source>The Space&apos;s folder is invalid.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilan kansio on virheellinen.</translation>
    </message>
    <message>
        <source>Space is not active</source>
        <comment>SPACEFOLDER.</comment>
        <translation>Työtila ei ole aktiivinen</translation>
    </message>
    <message>
        <source>Internal error.</source>
        <translation>Sisäinen virhe.</translation>
    </message>
    <message>
        <source>Not authorized to invite user on a foreign Registration Servers.</source>
        <translation>Ei oikeutta kutsua käyttäjiä vieraista rekisteröintipalvelimista.</translation>
    </message>
    <message>
        <source>User has no active devices.</source>
        <translation>Käyttäjällä ei ole aktiivisia laitteita.</translation>
    </message>
    <message>
        <source>User has not installed Quillmere.</source>
        <translation>Käyttäjä ei ole asentanut Quillmerea.</translation>
    </message>
    <message>
        <source>Invitation email cannot be sent, the daily email quota has been exceeded.</source>
        <translation>Kutsusähköpostia ei voi lähettää, päivittäinen sähköpostikiintiö on ylittynyt.</translation>
    </message>
    <message>
        <source>User is unknown.</source>
        <translation>Käyttäjä on tuntematon.</translation>
    </message>
    <message>
        <source>Invitation failed, more than one user registered for email %1.</source>
        <translation>Kutsu epäonnistui, sähköpostiosoitteella %1 on rekisteröity useampi kuin yksi käyttäjä.</translation>
    </message>
    <message>
        <source>Failed to send invitation to %1.</source>
        <translation>Kutsun lähettäminen käyttäjälle %1 epäonnistui.</translation>
    </message>
    <message>
        <source>Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilat</translation>
    </message>
    <message>
        <source>An error occurred while creating the folder for Spaces: %1 (%2)</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilojen kansion luomisessa tapahtui virhe: %1 (%2)</translation>
    </message>
    <message>
        <source>A database error occurred when creating the Space.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilan luomisessa tapahtui tietokantavirhe.</translation>
    </message>
    <message>
        <source>Invalid Space path: %1</source>
        <comment>SPACEFOLDER</comment>
        <translation>Virheellinen työtilan polku: %1</translation>
    </message>
    <message>
        <source>Space already exists.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtila on jo olemassa.</translation>
    </message>
    <message>
        <source>Failed to create Space on server: %1.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilan luominen palvelimelle epäonnistui: %1.</translation>
    </message>
    <message>
        <source>No server.</source>
        <translation>Ei palvelinta.</translation>
    </message>
    <message>
        <source>The ability to create new Spaces has been disabled by your provider.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Palveluntarjoajasi on estänyt uusien työtilojen luomisen.</translation>
    </message>
    <message>
        <source>Your Quillmere version does not support the Space you wish to join. Please update to the latest version.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Quillmere-versiosi ei tue työtilaa, johon haluat liittyä. Päivitä uusimpaan versioon.</translation>
    </message>
    <message>
        <source>Failed to lookup Master-User: %1</source>
        <translation>Pääkäyttäjän haku epäonnistui: %1</translation>
    </message>
    <message>
        <source>No Space name specified.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilan nimeä ei annettu.</translation>
    </message>
    <message>
        <source>Internal Error</source>
        <translation>Sisäinen virhe</translation>
    </message>
    <message>
        <source>Failed to create Space creator user.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilan luojan luominen epäonnistui.</translation>
    </message>
    <message>
        <source>Failed to create local user and device.</source>
        <translation>Paikallisen käyttäjän ja laitteen luominen epäonnistui.</translation>
    </message>
    <message>
        <source>Failed to set user profile.</source>
        <translation>Käyttäjäprofiilin tallentaminen epäonnistui.</translation>
    </message>
    <message>
        <source>An error occurred while creating the folder for the Space: %1 (%2)</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilan kansion luomisessa tapahtui virhe: %1 (%2)</translation>
    </message>
    <message>
        <source>Failed to update Space root path in the database.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilan juuripolun päivittäminen tietokantaan epäonnistui.</translation>
    </message>
    <message>
        <source>Unable to update database.</source>
        <translation>Tietokantaa ei voitu päivittää.</translation>
    </message>
    <message>
        <source>An internal error occured.</source>
        <translation>Tapahtui sisäinen virhe.</translation>
    </message>
    <message>
        <source>User: %1 has created a new Space: %2

This is an automatically generated invitation.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Käyttäjä %1 on luonut uuden työtilan: %2

Tämä on automaattisesti luotu kutsu.</translation>
    </message>
    <message>
        <source>User: %1 has invited you to Space: %2</source>
        <comment>SPACEFOLDER</comment>
        <translation>Käyttäjä %1 on kutsunut sinut työtilaan: %2</translation>
    </message>
    <message>
        <source>Failed to lookup Users: %1</source>
        <translation>Käyttäjien haku epäonnistui: %1</translation>
    </message>
    <message>
        <source>Failed to create local user.</source>
        <translation>Paikallisen käyttäjän luominen epäonnistui.</translation>
    </message>
    <message>
        <source>Unable to enter Space.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilaan ei päästä.</translation>
    </message>
    <message>
        <source>An error occurred restoring Space.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilan palauttamisessa tapahtui virhe.</translation>
    </message>
    <message>
        <source>An error occurred recovering Space.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilan korjaamisessa tapahtui virhe.</translation>
    </message>
    <message>
        <source>Unable to rename target folder.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Kohdekansiota ei voitu nimetä uudelleen.</translation>
    </message>
    <message>
        <source>Unable to rename file to make way for Space.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilan tieltä siirrettävää tiedostoa ei voitu nimetä uudelleen.</translation>
    </message>
</context>
<context>
    <name>CCurrentUser</name>
    <message>
        <source>Error</source>
        <translation>Virhe</translation>
    </message>
    <message>
        <source>Invalid email address.</source>
        <translation>Virheellinen sähköpostiosoite.</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Tiedote</translation>
    </message>
    <message>
        <source>Email address successfully updated.</source>
        <translation>Sähköpostiosoite päivitettiin.</translation>
    </message>
    <message>
        <source>A confirmation email has been sent to %1. Your email address will be updated on the server once you have clicked on the confirmation link in the email.</source>
        <translation>Vahvistusviesti on lähetetty osoitteeseen %1. Sähköpostiosoitteesi päivitetään palvelimelle, kun olet napsauttanut viestissä olevaa vahvistuslinkkiä.</translation>
    </message>
    <message>
        <source>Email address is already in use.</source>
        <translation>Sähköpostiosoite on jo käytössä.</translation>
    </message>
    <message>
        <source>Unable to get temporary password</source>
        <translation>Väliaikaista salasanaa ei saatu</translation>
    </message>
    <message>
        <source>Invalid password</source>
        <translation>Virheellinen salasana</translation>
    </message>
    <message>
        <source>Password must be at least 8 characters long.</source>
        <translation>Salasanassa on oltava vähintään 8 merkkiä.</translation>
    </message>
    <message>
        <source>Unable to set password</source>
        <translation>Salasanan asettaminen epäonnistui</translation>
    </message>
    <message>
        <source>Failed to scale down image, please select a smaller picture</source>
        <translation>Kuvan pienentäminen epäonnistui, valitse pienempi kuva</translation>
    </message>
    <message>
        <source>Unable to set profile picture</source>
        <translation>Profiilikuvan asettaminen epäonnistui</translation>
    </message>
    <message>
        <source>Unable to clear profile picture</source>
        <translation>Profiilikuvan poistaminen epäonnistui</translation>
    </message>
    <message>
        <source>An error has occurred.</source>
        <translation>Tapahtui virhe.</translation>
    </message>
</context>
<context>
    <name>CDateTimeHelper</name>
    <message>
        <source>today</source>
        <translation>tänään</translation>
    </message>
    <message>
        <source>today %1</source>
        <translation>tänään %1</translation>
    </message>
</context>
<context>
    <name>CDelayedArchiverTask</name>
    <message>
        <source>Archiving</source>
        <translation>Arkistointi</translation>
    </message>
</context>
<context>
    <name>CDelayedSynchronizerTask</name>
    <message>
        <source>Synchronizing</source>
        <translation>Synkronoidaan</translation>
    </message>
</context>
<context>
    <name>CDesktopLauncher</name>
    <message>
        <source>&apos;%1&apos; is a program or a launcher: opening it runs it with your rights. Open it only if you trust where it came from.</source>
        <translation>”%1” on ohjelma tai käynnistin: sen avaaminen suorittaa sen sinun oikeuksillasi. Avaa se vain, jos luotat sen alkuperään.</translation>
    </message>
    <message>
        <source>No application on this computer opens &apos;%1&apos;.</source>
        <translation>Mikään tämän tietokoneen sovellus ei avaa tiedostoa ”%1”.</translation>
    </message>
    <message>
        <source>Open with: %1</source>
        <translation>Avaa sovelluksella: %1</translation>
    </message>
</context>
<context>
    <name>CDirectHttpClient</name>
    <message>
        <source>Operation canceled</source>
        <translation>Toiminto peruttiin</translation>
    </message>
    <message>
        <source>The file to send could not be read</source>
        <translation>Lähetettävää tiedostoa ei voitu lukea</translation>
    </message>
    <message>
        <source>The server&apos;s answer is larger than %1 MiB</source>
        <translation>Palvelimen vastaus on suurempi kuin %1 MiB</translation>
    </message>
    <message>
        <source>The server&apos;s answer is longer than asked for</source>
        <translation>Palvelimen vastaus on pidempi kuin pyydettiin</translation>
    </message>
    <message>
        <source>The answer could not be written: %1</source>
        <translation>Vastausta ei voitu kirjoittaa: %1</translation>
    </message>
    <message>
        <source>The server&apos;s answer head is too long</source>
        <translation>Palvelimen vastauksen otsake on liian pitkä</translation>
    </message>
    <message>
        <source>Invalid chunk in the server&apos;s answer</source>
        <translation>Virheellinen lohko palvelimen vastauksessa</translation>
    </message>
    <message>
        <source>Invalid answer of the server</source>
        <translation>Palvelimen vastaus on virheellinen</translation>
    </message>
    <message>
        <source>Invalid length in the server&apos;s answer</source>
        <translation>Virheellinen pituus palvelimen vastauksessa</translation>
    </message>
    <message>
        <source>Error transferring %1 - server replied: %2</source>
        <translation>Virhe siirrettäessä kohdetta %1 – palvelimen vastaus: %2</translation>
    </message>
    <message>
        <source>Connection closed</source>
        <translation>Yhteys suljettiin</translation>
    </message>
    <message>
        <source>The certificate of %1:%2 was refused: %3</source>
        <translation>Kohteen %1:%2 varmenne hylättiin: %3</translation>
    </message>
</context>
<context>
    <name>CDownloaderTask</name>
    <message>
        <source>Downloading</source>
        <translation>Ladataan</translation>
    </message>
</context>
<context>
    <name>CFileCommentModelDataFetcher</name>
    <message>
        <source>(Deleted)</source>
        <translation>(Poistettu)</translation>
    </message>
</context>
<context>
    <name>CFileImporter</name>
    <message>
        <source>An item with name &apos;%1&apos; already exists in this location:</source>
        <translation>Tässä sijainnissa on jo kohde nimeltä ”%1”:</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Korvaa</translation>
    </message>
    <message>
        <source>Replace All</source>
        <translation>Korvaa kaikki</translation>
    </message>
    <message>
        <source>Keep Both</source>
        <translation>Säilytä molemmat</translation>
    </message>
    <message>
        <source>Keep All</source>
        <translation>Säilytä kaikki</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Ohita</translation>
    </message>
</context>
<context>
    <name>CFileListModel</name>
    <message>
        <source>Invalid Directory Name</source>
        <translation>Virheellinen kansion nimi</translation>
    </message>
    <message>
        <source>Invalid File Name</source>
        <translation>Virheellinen tiedostonimi</translation>
    </message>
    <message>
        <source>Would you really like to move %1 to trash?</source>
        <translation>Haluatko varmasti siirtää kohteen %1 roskakoriin?</translation>
    </message>
    <message numerus="yes">
        <source>Would you really like to move %n item(s) to trash?</source>
        <translation>
            <numerusform>Haluatko varmasti siirtää %n kohteen roskakoriin?</numerusform>
            <numerusform>Haluatko varmasti siirtää %n kohdetta roskakoriin?</numerusform>
        </translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>Siirrä roskakoriin</translation>
    </message>
    <message>
        <source>Would you really like to restore %1 from trash?</source>
        <translation>Haluatko varmasti palauttaa kohteen %1 roskakorista?</translation>
    </message>
    <message numerus="yes">
        <source>Would you really like to restore %n item(s) from trash?</source>
        <translation>
            <numerusform>Haluatko varmasti palauttaa %n kohteen roskakorista?</numerusform>
            <numerusform>Haluatko varmasti palauttaa %n kohdetta roskakorista?</numerusform>
        </translation>
    </message>
    <message>
        <source>Restore from Trash</source>
        <translation>Palauta roskakorista</translation>
    </message>
    <message>
        <source>Would you really like to permanently delete %1?</source>
        <translation>Haluatko varmasti poistaa kohteen %1 pysyvästi?</translation>
    </message>
    <message numerus="yes">
        <source>Would you really like to permanently delete %n item(s)?</source>
        <translation>
            <numerusform>Haluatko varmasti poistaa %n kohteen pysyvästi?</numerusform>
            <numerusform>Haluatko varmasti poistaa %n kohdetta pysyvästi?</numerusform>
        </translation>
    </message>
    <message>
        <source>Delete on Server</source>
        <translation>Poista palvelimelta</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Ei koskaan</translation>
    </message>
    <message>
        <source>Change Offline Availability?</source>
        <translation>Muutetaanko offline-käytettävyyttä?</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Ota käyttöön</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Poista käytöstä</translation>
    </message>
</context>
<context>
    <name>CFileNameValidator</name>
    <message>
        <source>Filename is empty.</source>
        <translation>Tiedostonimi on tyhjä.</translation>
    </message>
    <message>
        <source>Filename is invalid.</source>
        <translation>Tiedostonimi on virheellinen.</translation>
    </message>
    <message>
        <source>Filename is filtered.</source>
        <translation>Tiedostonimi suodatetaan pois.</translation>
    </message>
    <message>
        <source>Filename/Path too long.</source>
        <translation>Tiedostonimi tai polku on liian pitkä.</translation>
    </message>
    <message>
        <source>Directory already exists.</source>
        <translation>Kansio on jo olemassa.</translation>
    </message>
    <message>
        <source>File already exists.</source>
        <translation>Tiedosto on jo olemassa.</translation>
    </message>
    <message>
        <source>Unknown Error.</source>
        <translation>Tuntematon virhe.</translation>
    </message>
</context>
<context>
    <name>CFileUrlImportCache</name>
    <message>
        <source>Incoming File</source>
        <translation>Saapuva tiedosto</translation>
    </message>
    <message>
        <source>Incoming Files (%1)</source>
        <translation>Saapuvat tiedostot (%1)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; ready for upload.
Choose the location and press the upload button to import.</source>
        <translation>”%1” on valmis lähetettäväksi.
Valitse sijainti ja tuo tiedosto painamalla lähetyspainiketta.</translation>
    </message>
</context>
<context>
    <name>CGuiEventManager</name>
    <message>
        <source>Untrashing File: %1</source>
        <translation>Palautetaan tiedostoa: %1</translation>
    </message>
    <message>
        <source>Trashing File: %1</source>
        <translation>Siirretään tiedostoa roskakoriin: %1</translation>
    </message>
    <message>
        <source>Moving File: %1</source>
        <translation>Siirretään tiedostoa: %1</translation>
    </message>
    <message>
        <source>Deleting File Version: %1</source>
        <translation>Poistetaan tiedostoversiota: %1</translation>
    </message>
    <message>
        <source>Changing Current Version of File: %1</source>
        <translation>Vaihdetaan tiedoston nykyistä versiota: %1</translation>
    </message>
    <message>
        <source>Adding Comment for File: %1</source>
        <translation>Lisätään kommenttia tiedostoon: %1</translation>
    </message>
    <message>
        <source>Removing Comment for File: %1</source>
        <translation>Poistetaan kommenttia tiedostosta: %1</translation>
    </message>
    <message>
        <source>Creating Folder: %1</source>
        <translation>Luodaan kansiota: %1</translation>
    </message>
    <message>
        <source>Untrashing Folder: %1</source>
        <translation>Palautetaan kansiota: %1</translation>
    </message>
    <message>
        <source>Trashing Folder: %1</source>
        <translation>Siirretään kansiota roskakoriin: %1</translation>
    </message>
    <message>
        <source>Moving Folder: %1</source>
        <translation>Siirretään kansiota: %1</translation>
    </message>
    <message>
        <source>Deleting Folder: %1</source>
        <translation>Poistetaan kansiota: %1</translation>
    </message>
    <message>
        <source>Publishing File Version: %1</source>
        <translation>Julkaistaan tiedostoversiota: %1</translation>
    </message>
    <message>
        <source>Unpublishing File Version: %1</source>
        <translation>Perutaan tiedostoversion julkaisua: %1</translation>
    </message>
    <message>
        <source>Copying File: %1</source>
        <translation>Kopioidaan tiedostoa: %1</translation>
    </message>
    <message>
        <source>Exporting File: %1</source>
        <translation>Viedään tiedostoa: %1</translation>
    </message>
</context>
<context>
    <name>CGuiHelper</name>
    <message>
        <source>%L1 Bytes</source>
        <translation>%L1 tavua</translation>
    </message>
    <message>
        <source>%L1 KB</source>
        <translation>%L1 kt</translation>
    </message>
    <message>
        <source>%L1 MB</source>
        <translation>%L1 Mt</translation>
    </message>
    <message>
        <source>%L1 GB</source>
        <translation>%L1 Gt</translation>
    </message>
    <message numerus="yes">
        <source>%L1 millisecond(s)</source>
        <translation>
            <numerusform>%L1 millisekunti</numerusform>
            <numerusform>%L1 millisekuntia</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%L1 second(s)</source>
        <translation>
            <numerusform>%L1 sekunti</numerusform>
            <numerusform>%L1 sekuntia</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%L1 minute(s)</source>
        <translation>
            <numerusform>%L1 minuutti</numerusform>
            <numerusform>%L1 minuuttia</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%L1 hour(s)</source>
        <translation>
            <numerusform>%L1 tunti</numerusform>
            <numerusform>%L1 tuntia</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%L1 day(s)</source>
        <translation>
            <numerusform>%L1 päivä</numerusform>
            <numerusform>%L1 päivää</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CHTTPImpl</name>
    <message>
        <source>The file to send could not be read</source>
        <translation>Lähetettävää tiedostoa ei voitu lukea</translation>
    </message>
    <message>
        <source>The request could not be sent</source>
        <translation>Pyyntöä ei voitu lähettää</translation>
    </message>
    <message>
        <source>The server&apos;s answer is larger than %1 MiB</source>
        <translation>Palvelimen vastaus on suurempi kuin %1 MiB</translation>
    </message>
    <message>
        <source>The answer could not be written: %1</source>
        <translation>Vastausta ei voitu kirjoittaa: %1</translation>
    </message>
    <message>
        <source>The certificate of %1:%2 was refused: %3</source>
        <translation>Kohteen %1:%2 varmenne hylättiin: %3</translation>
    </message>
    <message>
        <source>The connection ended after %1 of %2 bytes of the answer</source>
        <translation>Yhteys katkesi, kun vastauksesta oli saatu %1/%2 tavua</translation>
    </message>
    <message>
        <source>The request was cancelled</source>
        <translation>Pyyntö peruttiin</translation>
    </message>
</context>
<context>
    <name>CHistory</name>
    <message>
        <source>Unable to verify event transfer</source>
        <translation>Tapahtuman siirtoa ei voitu varmistaa</translation>
    </message>
    <message>
        <source>Space %1 has been deleted</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtila %1 on poistettu</translation>
    </message>
</context>
<context>
    <name>CInvitationListModel</name>
    <message>
        <source>Accept</source>
        <translation>Hyväksy</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Hylkää</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Liity</translation>
    </message>
    <message>
        <source>Advanced...</source>
        <translation>Lisäasetukset…</translation>
    </message>
    <message>
        <source>Advanced Options:</source>
        <translation>Lisäasetukset:</translation>
    </message>
    <message>
        <source>Keep files on server</source>
        <translation>Säilytä tiedostot palvelimella</translation>
    </message>
    <message>
        <source>Copy files from backup</source>
        <translation>Kopioi tiedostot varmuuskopiosta</translation>
    </message>
    <message>
        <source>Select location</source>
        <translation>Valitse sijainti</translation>
    </message>
    <message>
        <source>Password required</source>
        <translation>Salasana vaaditaan</translation>
    </message>
    <message>
        <source>Enter Password for: %1</source>
        <translation>Anna salasana kohteelle: %1</translation>
    </message>
    <message>
        <source>Error accepting invitation</source>
        <translation>Virhe kutsun hyväksymisessä</translation>
    </message>
    <message>
        <source>The password is incorrect.</source>
        <translation>Salasana on väärä.</translation>
    </message>
</context>
<context>
    <name>CInvitationModelListItem</name>
    <message>
        <source>Error</source>
        <translation>Virhe</translation>
    </message>
</context>
<context>
    <name>CInviteNewMemberListModel</name>
    <message>
        <source>Error</source>
        <translation>Virhe</translation>
    </message>
    <message>
        <source>Invitation password</source>
        <translation>Kutsun salasana</translation>
    </message>
    <message>
        <source>Failed to send email.</source>
        <translation>Sähköpostin lähettäminen epäonnistui.</translation>
    </message>
</context>
<context>
    <name>CInviteNewMemberModelDataFetcher</name>
    <message>
        <source>Error</source>
        <translation>Virhe</translation>
    </message>
    <message>
        <source>User &quot;%1&quot; is unknown.</source>
        <translation>Käyttäjä ”%1” on tuntematon.</translation>
    </message>
</context>
<context>
    <name>CJsonApi</name>
    <message>
        <source>This command cannot be sent this way.</source>
        <translation>Tätä komentoa ei voi lähettää näin.</translation>
    </message>
    <message>
        <source>A value the command needs is missing.</source>
        <translation>Komennon tarvitsema arvo puuttuu.</translation>
    </message>
    <message>
        <source>A value given to the command is not valid.</source>
        <translation>Komennolle annettu arvo on virheellinen.</translation>
    </message>
    <message>
        <source>You do not have the rights to do this.</source>
        <translation>Sinulla ei ole oikeutta tähän.</translation>
    </message>
    <message>
        <source>There is no such Space.</source>
        <translation>Tällaista työtilaa ei ole.</translation>
    </message>
    <message>
        <source>There is no such user.</source>
        <translation>Tällaista käyttäjää ei ole.</translation>
    </message>
    <message>
        <source>There is no such entry in the address book.</source>
        <translation>Osoitekirjassa ei ole tällaista merkintää.</translation>
    </message>
    <message>
        <source>There is no such file.</source>
        <translation>Tällaista tiedostoa ei ole.</translation>
    </message>
    <message>
        <source>Please log in first.</source>
        <translation>Kirjaudu ensin sisään.</translation>
    </message>
    <message>
        <source>The user name or the password is wrong.</source>
        <translation>Käyttäjätunnus tai salasana on väärä.</translation>
    </message>
    <message>
        <source>Something went wrong inside Quillmere. Try again; the log file tells more.</source>
        <translation>Quillmeressa tapahtui virhe. Yritä uudelleen; lokitiedostossa on lisätietoja.</translation>
    </message>
    <message>
        <source>An unknown error has occurred.</source>
        <translation>Tapahtui tuntematon virhe.</translation>
    </message>
    <message>
        <source>The Space is already active on this device: it cannot be joined again.</source>
        <translation>Työtila on jo käytössä tällä laitteella: siihen ei voi liittyä uudelleen.</translation>
    </message>
    <message>
        <source>Invalid Space path: %1</source>
        <translation>Virheellinen työtilan polku: %1</translation>
    </message>
    <message>
        <source>The change could not be applied to the Space. Please try again.</source>
        <translation>Muutosta ei voitu tehdä työtilaan. Yritä uudelleen.</translation>
    </message>
    <message>
        <source>The server address is missing or not supported.</source>
        <translation>Palvelimen osoite puuttuu tai sitä ei tueta.</translation>
    </message>
    <message>
        <source>The server could not be added.</source>
        <translation>Palvelinta ei voitu lisätä.</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Näytä</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Julkaise</translation>
    </message>
    <message>
        <source>Unpublish</source>
        <translation>Peru julkaisu</translation>
    </message>
    <message>
        <source>Create Space...</source>
        <comment>SPACEFOLDER</comment>
        <translation>Luo työtila…</translation>
    </message>
    <message>
        <source>Convert to Space...</source>
        <comment>SPACEFOLDER</comment>
        <translation>Muunna työtilaksi…</translation>
    </message>
    <message>
        <source>Invite Member...</source>
        <translation>Kutsu jäsen…</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Tiedote</translation>
    </message>
    <message>
        <source>File Versions</source>
        <translation>Tiedostoversiot</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Kommentit</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Vakio</translation>
    </message>
    <message>
        <source>Password Protected...</source>
        <translation>Salasanasuojattu…</translation>
    </message>
    <message>
        <source>Current Version</source>
        <translation>Nykyinen versio</translation>
    </message>
    <message>
        <source>All Versions</source>
        <translation>Kaikki versiot</translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation>Kopioi URL-osoite</translation>
    </message>
    <message>
        <source>Activities</source>
        <translation>Tapahtumat</translation>
    </message>
    <message>
        <source>Invitations</source>
        <translation>Kutsut</translation>
    </message>
    <message>
        <source>All Synced</source>
        <translation>Kaikki synkronoitu</translation>
    </message>
    <message>
        <source>Syncing File(s)</source>
        <translation>Tiedostoja synkronoidaan</translation>
    </message>
    <message>
        <source>User Action Required</source>
        <translation>Käyttäjän toimia tarvitaan</translation>
    </message>
    <message>
        <source>There is no command &quot;%1&quot; in this API.</source>
        <translation>Tässä rajapinnassa ei ole komentoa ”%1”.</translation>
    </message>
    <message>
        <source>There is no setting &quot;%1&quot;.</source>
        <translation>Asetusta ”%1” ei ole.</translation>
    </message>
    <message>
        <source>The setting &quot;%1&quot; does not take the value &quot;%2&quot;.</source>
        <translation>Asetus ”%1” ei hyväksy arvoa ”%2”.</translation>
    </message>
    <message>
        <source>The setting &quot;%1&quot; cannot be changed now.</source>
        <translation>Asetusta ”%1” ei voi muuttaa nyt.</translation>
    </message>
    <message>
        <source>There is no such invitation or Space to join.</source>
        <translation>Tällaista kutsua tai liityttävää työtilaa ei ole.</translation>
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
        <translation>Yhdistetään rekisteröintipalvelimeen…</translation>
    </message>
    <message numerus="yes">
        <source>Access denied by Registration Server(s): %1.</source>
        <translation>
            <numerusform>Rekisteröintipalvelin esti pääsyn: %1.</numerusform>
            <numerusform>Rekisteröintipalvelimet estivät pääsyn: %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>File cannot be decrypted or decompressed</source>
        <translation>Tiedoston salausta ei voi purkaa tai sitä ei voi purkaa pakkauksesta</translation>
    </message>
    <message>
        <source>Download Canceled</source>
        <translation>Lataus peruttu</translation>
    </message>
    <message>
        <source>Resource not found on server</source>
        <translation>Resurssia ei löydy palvelimelta</translation>
    </message>
    <message>
        <source>Unable to verify event transfer</source>
        <translation>Tapahtuman siirtoa ei voitu varmistaa</translation>
    </message>
    <message>
        <source>Failed to read registration information.</source>
        <translation>Rekisteröintitietoja ei voitu lukea.</translation>
    </message>
    <message>
        <source>Failed to read or decrypt registration information.</source>
        <translation>Rekisteröintitietoja ei voitu lukea tai niiden salausta purkaa.</translation>
    </message>
    <message>
        <source>Your device has been removed on the server.</source>
        <translation>Laitteesi on poistettu palvelimelta.</translation>
    </message>
    <message>
        <source>Your user has been removed on the server.</source>
        <translation>Käyttäjäsi on poistettu palvelimelta.</translation>
    </message>
    <message>
        <source>Your authorization has expired. Please login again.</source>
        <translation>Valtuutuksesi on vanhentunut. Kirjaudu uudelleen.</translation>
    </message>
    <message>
        <source>Your password is incorrect or has changed on the server. Please enter the correct password.</source>
        <translation>Salasanasi on väärä tai se on vaihdettu palvelimella. Anna oikea salasana.</translation>
    </message>
    <message>
        <source>External login not available for this application.</source>
        <translation>Ulkoinen kirjautuminen ei ole käytettävissä tässä sovelluksessa.</translation>
    </message>
    <message>
        <source>Requesting Activation email...</source>
        <translation>Pyydetään aktivointisähköpostia…</translation>
    </message>
    <message>
        <source>Another activation email has been sent to your registered email address.</source>
        <translation>Uusi aktivointisähköposti on lähetetty rekisteröityyn sähköpostiosoitteeseesi.</translation>
    </message>
    <message>
        <source>Saving profile information...</source>
        <translation>Tallennetaan profiilitietoja…</translation>
    </message>
    <message>
        <source>An Activation email has been sent to your registered email address. Please click on the Activation Link in the email, and then press the button below.</source>
        <translation>Aktivointisähköposti on lähetetty rekisteröityyn sähköpostiosoitteeseesi. Napsauta viestissä olevaa aktivointilinkkiä ja paina sitten alla olevaa painiketta.</translation>
    </message>
    <message>
        <source>An Activation email has been sent to &lt;b&gt;%1&lt;/b&gt;. Please click on the Activation Link in the email, and then press the button below.</source>
        <translation>Aktivointisähköposti on lähetetty osoitteeseen &lt;b&gt;%1&lt;/b&gt;. Napsauta viestissä olevaa aktivointilinkkiä ja paina sitten alla olevaa painiketta.</translation>
    </message>
    <message>
        <source>A username is required.</source>
        <translation>Käyttäjätunnus vaaditaan.</translation>
    </message>
    <message>
        <source>An email address is required.</source>
        <translation>Sähköpostiosoite vaaditaan.</translation>
    </message>
    <message>
        <source>Email address is invalid.</source>
        <translation>Sähköpostiosoite on virheellinen.</translation>
    </message>
    <message>
        <source>Checking activation status...</source>
        <translation>Tarkistetaan aktivoinnin tilaa…</translation>
    </message>
    <message>
        <source>Your installation has not been activated.</source>
        <translation>Asennustasi ei ole aktivoitu.</translation>
    </message>
    <message>
        <source>Your installation has been successfully activated.</source>
        <translation>Asennuksesi on aktivoitu.</translation>
    </message>
    <message>
        <source>Please enter your user profile.</source>
        <translation>Anna käyttäjäprofiilisi.</translation>
    </message>
    <message>
        <source>Connection to Registration Server failed. Please check your internet connection and proxy settings.</source>
        <translation>Yhteys rekisteröintipalvelimeen epäonnistui. Tarkista internetyhteys ja välityspalvelimen asetukset.</translation>
    </message>
    <message>
        <source>Select user...</source>
        <translation>Valitse käyttäjä…</translation>
    </message>
    <message>
        <source>Enter username...</source>
        <translation>Anna käyttäjätunnus…</translation>
    </message>
    <message>
        <source>Quillmere end-user license agreement</source>
        <translation>Quillmeren käyttöoikeussopimus</translation>
    </message>
    <message>
        <source>Welcome to Quillmere</source>
        <translation>Tervetuloa Quillmereen</translation>
    </message>
    <message>
        <source>Quillmere Login</source>
        <translation>Quillmere-kirjautuminen</translation>
    </message>
    <message>
        <source>Quillmere Registration</source>
        <translation>Quillmere-rekisteröityminen</translation>
    </message>
    <message>
        <source>Account Activation</source>
        <translation>Tilin aktivointi</translation>
    </message>
    <message>
        <source>Login and Set Password</source>
        <translation>Kirjaudu ja aseta salasana</translation>
    </message>
    <message>
        <source>User Profile</source>
        <translation>Käyttäjäprofiili</translation>
    </message>
    <message>
        <source>&lt;&lt; Login</source>
        <translation>&lt;&lt; Kirjautuminen</translation>
    </message>
    <message>
        <source>&lt;&lt; Registration</source>
        <translation>&lt;&lt; Rekisteröityminen</translation>
    </message>
    <message>
        <source>Please enter a username.</source>
        <translation>Anna käyttäjätunnus.</translation>
    </message>
    <message>
        <source>Please select a username.</source>
        <translation>Valitse käyttäjätunnus.</translation>
    </message>
    <message>
        <source>Username must be at least %1 characters long.</source>
        <translation>Käyttäjätunnuksessa on oltava vähintään %1 merkkiä.</translation>
    </message>
    <message>
        <source>Sending request for temporary password...</source>
        <translation>Lähetetään väliaikaisen salasanan pyyntöä…</translation>
    </message>
    <message>
        <source>A temporary password has been sent to your registered email address. Enter the temporary password in the field above, and then specify a new password.</source>
        <translation>Väliaikainen salasana on lähetetty rekisteröityyn sähköpostiosoitteeseesi. Kirjoita väliaikainen salasana yllä olevaan kenttään ja aseta sitten uusi salasana.</translation>
    </message>
    <message>
        <source>A number of users are registered with the given email. Please select the correct user.</source>
        <translation>Tällä sähköpostiosoitteella on rekisteröity useita käyttäjiä. Valitse oikea käyttäjä.</translation>
    </message>
    <message>
        <source>User &quot;%1&quot; is unknown.</source>
        <translation>Käyttäjä ”%1” on tuntematon.</translation>
    </message>
    <message>
        <source>Checking authentication credentials...</source>
        <translation>Tarkistetaan tunnistetietoja…</translation>
    </message>
    <message>
        <source>Authentication successful.</source>
        <translation>Tunnistautuminen onnistui.</translation>
    </message>
    <message>
        <source>Please enter a Provider Code.</source>
        <translation>Anna palveluntarjoajan koodi.</translation>
    </message>
    <message>
        <source>Login in progress...</source>
        <translation>Kirjaudutaan…</translation>
    </message>
    <message>
        <source>Login successful.</source>
        <translation>Kirjautuminen onnistui.</translation>
    </message>
    <message>
        <source>The temporary password you entered is incorrect.</source>
        <translation>Antamasi väliaikainen salasana on väärä.</translation>
    </message>
    <message>
        <source>Password incorrect.</source>
        <translation>Väärä salasana.</translation>
    </message>
    <message>
        <source>Registration in progress...</source>
        <translation>Rekisteröidytään…</translation>
    </message>
    <message>
        <source>Please login as user: %1.</source>
        <translation>Kirjaudu käyttäjänä %1.</translation>
    </message>
    <message>
        <source>Already registered as user: %1.</source>
        <translation>Jo rekisteröity käyttäjänä %1.</translation>
    </message>
    <message>
        <source>Internal error: incorrect state for pre-login</source>
        <translation>Sisäinen virhe: väärä tila ennen kirjautumista</translation>
    </message>
    <message>
        <source>Failed to obtain the URL of the Registration Server: &quot;%1&quot;.</source>
        <translation>Rekisteröintipalvelimen URL-osoitetta ei saatu: ”%1”.</translation>
    </message>
    <message>
        <source>Not authorized to access Registration Server: &quot;%1&quot;.</source>
        <translation>Ei oikeutta käyttää rekisteröintipalvelinta: ”%1”.</translation>
    </message>
    <message>
        <source>Registration is not permitted.</source>
        <translation>Rekisteröityminen ei ole sallittu.</translation>
    </message>
    <message>
        <source>The user &quot;%1&quot; already exists locally, please login.</source>
        <translation>Käyttäjä ”%1” on jo olemassa paikallisesti, kirjaudu sisään.</translation>
    </message>
    <message>
        <source>Failed to obtain the URL of the Registration Server belonging to user &quot;%1&quot;.</source>
        <translation>Käyttäjän ”%1” rekisteröintipalvelimen URL-osoitetta ei saatu.</translation>
    </message>
    <message>
        <source>Unable to save registration information to disk.</source>
        <translation>Rekisteröintitietoja ei voitu tallentaa levylle.</translation>
    </message>
    <message>
        <source>Failed to add registration data to database.</source>
        <translation>Rekisteröintitietoja ei voitu lisätä tietokantaan.</translation>
    </message>
    <message>
        <source>Usernames may only contain: A-Z, a-z, 0-9, &apos;_&apos;, &apos;.&apos; or &apos;-&apos;.</source>
        <translation>Käyttäjätunnuksessa saa olla vain merkkejä A–Z, a–z, 0–9, ”_”, ”.” tai ”-”.</translation>
    </message>
    <message>
        <source>Spaces are not allowed in usernames.</source>
        <translation>Käyttäjätunnuksessa ei saa olla välilyöntejä.</translation>
    </message>
    <message>
        <source>Only US-ASCII characters are allowed in usernames.</source>
        <translation>Käyttäjätunnuksessa saa olla vain US-ASCII-merkkejä.</translation>
    </message>
    <message>
        <source>Control characters are not allowed in usernames (0x%1).</source>
        <translation>Käyttäjätunnuksessa ei saa olla ohjausmerkkejä (0x%1).</translation>
    </message>
    <message>
        <source>The username contains an unprintable character (0x%1).</source>
        <translation>Käyttäjätunnuksessa on tulostumaton merkki (0x%1).</translation>
    </message>
    <message>
        <source>The &apos;$&apos; and &apos;;&apos; characters are not allowed in usernames.</source>
        <translation>Merkit ”$” ja ”;” eivät ole sallittuja käyttäjätunnuksessa.</translation>
    </message>
    <message>
        <source>Unable to remove current registration.</source>
        <translation>Nykyistä rekisteröintiä ei voitu poistaa.</translation>
    </message>
    <message>
        <source>Invalid reply from Registration Server.</source>
        <translation>Rekisteröintipalvelimen vastaus on virheellinen.</translation>
    </message>
    <message>
        <source>A Registration Server internal error occurred.</source>
        <translation>Rekisteröintipalvelimessa tapahtui sisäinen virhe.</translation>
    </message>
    <message>
        <source>Password check failed, user not logged-in.</source>
        <translation>Salasanan tarkistus epäonnistui, käyttäjä ei ole kirjautunut.</translation>
    </message>
    <message>
        <source>This device is not registered.</source>
        <translation>Tätä laitetta ei ole rekisteröity.</translation>
    </message>
    <message>
        <source>The specified user is already in use, please select another username.</source>
        <translation>Käyttäjätunnus on jo käytössä, valitse toinen käyttäjätunnus.</translation>
    </message>
    <message>
        <source>The username, &quot;%1&quot;, is already in use, please select another username.</source>
        <translation>Käyttäjätunnus ”%1” on jo käytössä, valitse toinen käyttäjätunnus.</translation>
    </message>
    <message>
        <source>Unknown user.</source>
        <translation>Tuntematon käyttäjä.</translation>
    </message>
    <message>
        <source>The Activation code in your Activation Email is incorrect.</source>
        <translation>Aktivointisähköpostisi aktivointikoodi on väärä.</translation>
    </message>
    <message>
        <source>Device already exists.</source>
        <translation>Laite on jo olemassa.</translation>
    </message>
    <message>
        <source>A user is already registered with your chosen email address. Please use a different email address.</source>
        <translation>Valitsemallasi sähköpostiosoitteella on jo rekisteröity käyttäjä. Käytä toista sähköpostiosoitetta.</translation>
    </message>
    <message>
        <source>Your registration has been cancelled.</source>
        <translation>Rekisteröitymisesi on peruttu.</translation>
    </message>
    <message>
        <source>Device not found.</source>
        <translation>Laitetta ei löydy.</translation>
    </message>
    <message>
        <source>The user has no active devices.</source>
        <translation>Käyttäjällä ei ole aktiivisia laitteita.</translation>
    </message>
    <message>
        <source>The specified user is registered on a different Registration Server.</source>
        <translation>Annettu käyttäjä on rekisteröity toiselle rekisteröintipalvelimelle.</translation>
    </message>
    <message>
        <source>The user, &quot;%1&quot;, is registered on a different Registration Server.</source>
        <translation>Käyttäjä ”%1” on rekisteröity toiselle rekisteröintipalvelimelle.</translation>
    </message>
    <message>
        <source>Login not permitted with this client. Please download the latest software from your Distributor&apos;s website.</source>
        <translation>Kirjautuminen ei ole sallittu tällä asiakasohjelmalla. Lataa uusin ohjelmisto jakelijasi verkkosivustolta.</translation>
    </message>
    <message>
        <source>Your user account has been deactivated on the Registration Server.</source>
        <translation>Käyttäjätilisi on poistettu käytöstä rekisteröintipalvelimella.</translation>
    </message>
    <message>
        <source>This device has been deactivated on the Registration Server.</source>
        <translation>Tämä laite on poistettu käytöstä rekisteröintipalvelimella.</translation>
    </message>
    <message>
        <source>Your user account has been reset on the Registration Server.</source>
        <translation>Käyttäjätilisi on nollattu rekisteröintipalvelimella.</translation>
    </message>
    <message>
        <source>Invalid or corrupted message received by the server.</source>
        <translation>Palvelin vastaanotti virheellisen tai vioittuneen viestin.</translation>
    </message>
    <message>
        <source>Incorrect client software version.</source>
        <translation>Asiakasohjelman versio on väärä.</translation>
    </message>
    <message>
        <source>This device has been reset on the Registration Server.</source>
        <translation>Tämä laite on nollattu rekisteröintipalvelimella.</translation>
    </message>
    <message>
        <source>Your version of Quillmere has expired. Please use an up-to-date version for your installation.</source>
        <translation>Quillmere-versiosi on vanhentunut. Asenna ajantasainen versio.</translation>
    </message>
    <message>
        <source>Login failed: unknown status.</source>
        <translation>Kirjautuminen epäonnistui: tuntematon tila.</translation>
    </message>
    <message>
        <source>Your password must be changed before you can login.</source>
        <translation>Sinun on vaihdettava salasanasi ennen kuin voit kirjautua.</translation>
    </message>
    <message>
        <source>Your account is locked because you have not yet confirmed registration.</source>
        <translation>Tilisi on lukittu, koska et ole vielä vahvistanut rekisteröitymistä.</translation>
    </message>
    <message>
        <source>Your account has been locked because several login attempts failed.</source>
        <translation>Tilisi on lukittu useiden epäonnistuneiden kirjautumisyritysten vuoksi.</translation>
    </message>
    <message>
        <source>Your account has been explicitly locked, please contact your service provider.</source>
        <translation>Tilisi on lukittu erikseen, ota yhteyttä palveluntarjoajaasi.</translation>
    </message>
    <message>
        <source>Registration not yet activated.</source>
        <translation>Rekisteröintiä ei ole vielä aktivoitu.</translation>
    </message>
    <message>
        <source>Failed to contact Registration Server.</source>
        <translation>Yhteyden ottaminen rekisteröintipalvelimeen epäonnistui.</translation>
    </message>
    <message>
        <source>Failed to import key from the Registration Server.</source>
        <translation>Avaimen tuonti rekisteröintipalvelimelta epäonnistui.</translation>
    </message>
    <message>
        <source>Failed to encrypt message for the Registration Server.</source>
        <translation>Viestin salaaminen rekisteröintipalvelimelle epäonnistui.</translation>
    </message>
    <message>
        <source>Failed to decrypt message from the Registration Server.</source>
        <translation>Rekisteröintipalvelimen viestin salauksen purku epäonnistui.</translation>
    </message>
    <message>
        <source>Reply cannot be encrypted.</source>
        <translation>Vastausta ei voi salata.</translation>
    </message>
    <message>
        <source>Failed to connect to the Registration Server.</source>
        <translation>Yhdistäminen rekisteröintipalvelimeen epäonnistui.</translation>
    </message>
    <message>
        <source>Registration Server unknown.</source>
        <translation>Rekisteröintipalvelin on tuntematon.</translation>
    </message>
    <message>
        <source>Your device has been removed.</source>
        <translation>Laitteesi on poistettu.</translation>
    </message>
    <message>
        <source>Product not found.</source>
        <translation>Tuotetta ei löydy.</translation>
    </message>
    <message>
        <source>Select a user with the email address: &quot;%1&quot;.</source>
        <translation>Valitse käyttäjä, jonka sähköpostiosoite on ”%1”.</translation>
    </message>
    <message>
        <source>Select a user with the given email address.</source>
        <translation>Valitse käyttäjä, jolla on annettu sähköpostiosoite.</translation>
    </message>
    <message>
        <source>The email address is used by a number of users, please enter a username.</source>
        <translation>Sähköpostiosoite on usean käyttäjän käytössä, anna käyttäjätunnus.</translation>
    </message>
    <message>
        <source>Host Server authorization failed.</source>
        <translation>Valtuutus isännöintipalvelimella epäonnistui.</translation>
    </message>
    <message>
        <source>No banner available.</source>
        <translation>Banneria ei ole saatavilla.</translation>
    </message>
    <message>
        <source>Registration Server does not support this function.</source>
        <translation>Rekisteröintipalvelin ei tue tätä toimintoa.</translation>
    </message>
    <message>
        <source>Access denied by Registration Server.</source>
        <translation>Rekisteröintipalvelin esti pääsyn.</translation>
    </message>
    <message>
        <source>Space is not active.</source>
        <translation>Työtila ei ole aktiivinen.</translation>
    </message>
    <message>
        <source>Internal error.</source>
        <translation>Sisäinen virhe.</translation>
    </message>
    <message>
        <source>This client is not authorized to contact foreign Registration Servers.</source>
        <translation>Tällä asiakasohjelmalla ei ole oikeutta ottaa yhteyttä vieraisiin rekisteröintipalvelimiin.</translation>
    </message>
    <message>
        <source>No public key found.</source>
        <translation>Julkista avainta ei löytynyt.</translation>
    </message>
    <message>
        <source>Unknown Registration Server.</source>
        <translation>Tuntematon rekisteröintipalvelin.</translation>
    </message>
    <message>
        <source>Unable to verify authentication. Please contact the administrator of your login server.</source>
        <translation>Tunnistautumista ei voida vahvistaa. Ota yhteyttä kirjautumispalvelimesi ylläpitäjään.</translation>
    </message>
    <message>
        <source>The key repository on your Registration Server is not enabled.</source>
        <translation>Rekisteröintipalvelimesi avainvarasto ei ole käytössä.</translation>
    </message>
    <message>
        <source>An error occurred when accessing the Registration Server key repository.</source>
        <translation>Rekisteröintipalvelimen avainvaraston käytössä tapahtui virhe.</translation>
    </message>
    <message>
        <source>Unknown Provider/Promotion Code: %1</source>
        <translation>Tuntematon palveluntarjoajan tai kampanjan koodi: %1</translation>
    </message>
    <message>
        <source>Unable to identify the program origin. Please download the latest software from your Distributor&apos;s website.</source>
        <translation>Ohjelman alkuperää ei voida tunnistaa. Lataa uusin ohjelmisto jakelijasi verkkosivustolta.</translation>
    </message>
    <message>
        <source>Username contains reserved characters.</source>
        <translation>Käyttäjätunnuksessa on varattuja merkkejä.</translation>
    </message>
    <message>
        <source>The user account has been deleted.</source>
        <translation>Käyttäjätili on poistettu.</translation>
    </message>
    <message>
        <source>Insufficient privileges on Host Server</source>
        <translation>Riittämättömät oikeudet isännöintipalvelimella</translation>
    </message>
    <message>
        <source>An unknown error has occurred (%1).</source>
        <translation>Tapahtui tuntematon virhe (%1).</translation>
    </message>
    <message>
        <source>Registration Server not specified.</source>
        <translation>Rekisteröintipalvelinta ei ole annettu.</translation>
    </message>
    <message>
        <source>Unknown Registration Server: %1.</source>
        <translation>Tuntematon rekisteröintipalvelin: %1.</translation>
    </message>
    <message>
        <source>Please enter a password.</source>
        <translation>Anna salasana.</translation>
    </message>
    <message>
        <source>Password must be at least %1 characters long.</source>
        <translation>Salasanassa on oltava vähintään %1 merkkiä.</translation>
    </message>
    <message>
        <source>Please verify the password.</source>
        <translation>Vahvista salasana.</translation>
    </message>
    <message>
        <source>The verification password does not match the new password.</source>
        <translation>Vahvistus ei vastaa uutta salasanaa.</translation>
    </message>
    <message>
        <source>Please enter the temporary password you received via email.</source>
        <translation>Anna sähköpostitse saamasi väliaikainen salasana.</translation>
    </message>
    <message>
        <source>Temporary password is incorrect.</source>
        <translation>Väliaikainen salasana on väärä.</translation>
    </message>
    <message>
        <source>&lt;&lt; Back</source>
        <translation>&lt;&lt; Takaisin</translation>
    </message>
    <message>
        <source>Operation Timed Out</source>
        <translation>Toiminto aikakatkaistiin</translation>
    </message>
    <message>
        <source>Your login has expired, please login again</source>
        <translation>Kirjautumisesi on vanhentunut, kirjaudu uudelleen</translation>
    </message>
    <message>
        <source>Possible reasons for failure: no internet connection, the server is not reachable or you have the wrong username/password.</source>
        <translation>Mahdollisia syitä: ei internetyhteyttä, palvelin ei ole tavoitettavissa tai käyttäjätunnus tai salasana on väärä.</translation>
    </message>
    <message>
        <source>Server response is empty. Check the server log file.</source>
        <translation>Palvelimen vastaus on tyhjä. Tarkista palvelimen lokitiedosto.</translation>
    </message>
    <message>
        <source>Error: failed to decrypt request from the server.</source>
        <translation>Virhe: palvelimen pyynnön salauksen purku epäonnistui.</translation>
    </message>
    <message>
        <source>Encryption Error: failed to encrypt request for the server.</source>
        <translation>Salausvirhe: palvelimelle lähtevän pyynnön salaus epäonnistui.</translation>
    </message>
    <message>
        <source>Unknown Network Error</source>
        <translation>Tuntematon verkkovirhe</translation>
    </message>
    <message>
        <source>No registration server answers at %1. Check the address and that the server runs.</source>
        <translation>Osoitteessa %1 ei vastaa rekisteröintipalvelin. Tarkista osoite ja että palvelin on käynnissä.</translation>
    </message>
    <message>
        <source>The server at %1 answers, but it is no registration server. Check the address.</source>
        <translation>Osoitteessa %1 oleva palvelin vastaa, mutta se ei ole rekisteröintipalvelin. Tarkista osoite.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no address of a registration server: give one that starts with http:// or https://.</source>
        <translation>”%1” ei ole rekisteröintipalvelimen osoite: anna osoite, joka alkaa http:// tai https://.</translation>
    </message>
</context>
<context>
    <name>CMobileGuiStartUp</name>
    <message>
        <source>Checking registration data</source>
        <translation>Tarkistetaan rekisteröintitietoja</translation>
    </message>
    <message>
        <source>Initializing application</source>
        <translation>Alustetaan sovellusta</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Virhe</translation>
    </message>
    <message>
        <source>Failed to initialize Quillmere. Please try again.
%1</source>
        <translation>Quillmeren alustus epäonnistui. Yritä uudelleen.
%1</translation>
    </message>
    <message>
        <source>Complete...</source>
        <translation>Valmis…</translation>
    </message>
    <message>
        <source>Failed to initialize Quillmere.
Please try again.</source>
        <translation>Quillmeren alustus epäonnistui.
Yritä uudelleen.</translation>
    </message>
</context>
<context>
    <name>CNativeAlertDialogPrivate</name>
    <message>
        <source>Username</source>
        <translation>Käyttäjätunnus</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Salasana</translation>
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
        <translation>Käytä</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Hyväksy</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Avaa</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Lataa</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Tallenna</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Tallenna nimellä</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Yritä uudelleen</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Jatka</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Sulje</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Hylkää muutokset</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Hylkää</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Hylkää</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Poista</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Poista</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Peruuta</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Keskeytä</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Sulje</translation>
    </message>
</context>
<context>
    <name>CNativeFileExport</name>
    <message>
        <source>Save file &apos;%1&apos;</source>
        <translation>Tallenna tiedosto ”%1”</translation>
    </message>
</context>
<context>
    <name>COfflineAvailableSpaceTask</name>
    <message>
        <source>Handle offline available files</source>
        <translation>Käsitellään offline-tiedostoja</translation>
    </message>
</context>
<context>
    <name>CPathValidator</name>
    <message>
        <source>No Space name specified.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilan nimeä ei annettu.</translation>
    </message>
    <message>
        <source>Invalid Space name.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Virheellinen työtilan nimi.</translation>
    </message>
    <message>
        <source>Space name too long.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilan nimi on liian pitkä.</translation>
    </message>
    <message>
        <source>The Space path is too long.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilan polku on liian pitkä.</translation>
    </message>
    <message>
        <source>An inactive Space with this name already exists.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Samanniminen passiivinen työtila on jo olemassa.</translation>
    </message>
    <message>
        <source>An active Space with this name already exists.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Samanniminen aktiivinen työtila on jo olemassa.</translation>
    </message>
    <message>
        <source>A Space with this path already exists.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtila, jolla on tämä polku, on jo olemassa.</translation>
    </message>
    <message>
        <source>The Space folder is located in an existing Space &quot;%1&quot;.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilan kansio on olemassa olevan työtilan ”%1” sisällä.</translation>
    </message>
    <message>
        <source>The Space folder contains an existing Space &quot;%1&quot;.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilan kansio sisältää olemassa olevan työtilan ”%1”.</translation>
    </message>
    <message>
        <source>Path Invalid: The path does not exist</source>
        <translation>Virheellinen polku: polkua ei ole olemassa</translation>
    </message>
    <message>
        <source>Path Invalid: The path is not a directory</source>
        <translation>Virheellinen polku: polku ei ole kansio</translation>
    </message>
    <message>
        <source>The Space path references an existing file.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilan polku viittaa olemassa olevaan tiedostoon.</translation>
    </message>
    <message>
        <source>The Space folder contains hidden files.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilan kansiossa on piilotettuja tiedostoja.</translation>
    </message>
    <message>
        <source>The Space folder already exists.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilan kansio on jo olemassa.</translation>
    </message>
    <message>
        <source>The Space folder is currently reserved as the standard path for your Spaces.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilan kansio on tällä hetkellä varattu työtilojesi oletuspoluksi.</translation>
    </message>
    <message>
        <source>The folder contains Quillmere internal data.</source>
        <translation>Kansiossa on Quillmeren sisäisiä tietoja.</translation>
    </message>
    <message>
        <source>The folder is currently reserved for Quillmere.</source>
        <translation>Kansio on tällä hetkellä varattu Quillmerelle.</translation>
    </message>
    <message>
        <source>The folder contains the Quillmere Data path.</source>
        <translation>Kansio sisältää Quillmeren tietopolun.</translation>
    </message>
    <message>
        <source>The folder is currently reserved as the Quillmere Data path.</source>
        <translation>Kansio on tällä hetkellä varattu Quillmeren tietopoluksi.</translation>
    </message>
    <message>
        <source>The folder contains the new Quillmere Data path.</source>
        <translation>Kansio sisältää Quillmeren uuden tietopolun.</translation>
    </message>
    <message>
        <source>The folder is currently reserved as the new Quillmere Data path.</source>
        <translation>Kansio on tällä hetkellä varattu Quillmeren uudeksi tietopoluksi.</translation>
    </message>
    <message>
        <source>The folder contains the old Quillmere Data path.</source>
        <translation>Kansio sisältää Quillmeren vanhan tietopolun.</translation>
    </message>
    <message>
        <source>The folder is currently reserved as the old Quillmere Data path.</source>
        <translation>Kansio on tällä hetkellä varattu Quillmeren vanhaksi tietopoluksi.</translation>
    </message>
    <message>
        <source>The folder is currently reserved as your server and Space access backup path.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Kansio on tällä hetkellä varattu palvelin- ja työtilakäyttöoikeuksiesi varmuuskopiopoluksi.</translation>
    </message>
    <message>
        <source>The volume does not exist.</source>
        <translation>Taltiota ei ole olemassa.</translation>
    </message>
    <message>
        <source>Unable to get volume information.</source>
        <translation>Taltion tietoja ei saatu.</translation>
    </message>
    <message>
        <source>The volume type is not supported.</source>
        <translation>Taltion tyyppiä ei tueta.</translation>
    </message>
    <message>
        <source>The network volume is not supported.</source>
        <translation>Verkkotaltiota ei tueta.</translation>
    </message>
    <message>
        <source>The volume is unknown.</source>
        <translation>Taltio on tuntematon.</translation>
    </message>
    <message>
        <source>The volume is not writable.</source>
        <translation>Taltioon ei voi kirjoittaa.</translation>
    </message>
    <message>
        <source>The path is not writable.</source>
        <translation>Polkuun ei voi kirjoittaa.</translation>
    </message>
    <message>
        <source>Path invalid: The path is not writable.</source>
        <translation>Virheellinen polku: polkuun ei voi kirjoittaa.</translation>
    </message>
    <message>
        <source>Path invalid: possibly a linked volume.</source>
        <translation>Virheellinen polku: mahdollisesti linkitetty taltio.</translation>
    </message>
</context>
<context>
    <name>CProxySettings</name>
    <message>
        <source>Error</source>
        <translation>Virhe</translation>
    </message>
    <message>
        <source>This proxy requires username and password for &quot;%1&quot;</source>
        <translation>Tämä välityspalvelin vaatii käyttäjätunnuksen ja salasanan kohteelle ”%1”</translation>
    </message>
    <message>
        <source>Proxy Authentication Required</source>
        <translation>Välityspalvelimen tunnistautuminen vaaditaan</translation>
    </message>
</context>
<context>
    <name>CProxyTest</name>
    <message>
        <source>Unknown Error</source>
        <translation>Tuntematon virhe</translation>
    </message>
    <message>
        <source>Empty Proxy Configuration URI</source>
        <translation>Välityspalvelimen määritysten URI on tyhjä</translation>
    </message>
    <message>
        <source>Could not read Pac File</source>
        <translation>PAC-tiedostoa ei voitu lukea</translation>
    </message>
    <message>
        <source>Failed to request proxy for &quot;%1&quot;</source>
        <translation>Välityspalvelimen pyytäminen kohteelle ”%1” epäonnistui</translation>
    </message>
    <message>
        <source>Quillmere has been redirected to an unknown website</source>
        <translation>Quillmere on ohjattu tuntemattomalle verkkosivustolle</translation>
    </message>
</context>
<context>
    <name>CRegServer</name>
    <message>
        <source>%1&apos;s Quillmere Server</source>
        <translation>Käyttäjän %1 Quillmere-palvelin</translation>
    </message>
</context>
<context>
    <name>CRightMap</name>
    <message>
        <source>Read (Anonymous)</source>
        <translation>Luku (anonyymi)</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Luku</translation>
    </message>
    <message>
        <source>Read/Write</source>
        <translation>Luku/kirjoitus</translation>
    </message>
    <message>
        <source>Superuser</source>
        <translation>Superkäyttäjä</translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation>Ylläpitäjä</translation>
    </message>
    <message>
        <source>Master-User</source>
        <translation>Pääkäyttäjä</translation>
    </message>
    <message>
        <source>Custom Role %1</source>
        <translation>Mukautettu rooli %1</translation>
    </message>
</context>
<context>
    <name>CScannerTask</name>
    <message>
        <source>Scanning</source>
        <translation>Tarkistetaan</translation>
    </message>
</context>
<context>
    <name>CScreenLockManager</name>
    <message>
        <source>Incorrect PIN</source>
        <translation>Väärä PIN-koodi</translation>
    </message>
    <message>
        <source>Incorrect password</source>
        <translation>Väärä salasana</translation>
    </message>
    <message>
        <source>Please try again</source>
        <translation>Yritä uudelleen</translation>
    </message>
</context>
<context>
    <name>CScreenManager</name>
    <message>
        <source>Quillmere quit unexpectedly</source>
        <translation>Quillmere sulkeutui odottamatta</translation>
    </message>
    <message>
        <source>You can help improve the stability by providing the crash report along with the log files.

Would you like to send a report?</source>
        <translation>Voit auttaa parantamaan vakautta lähettämällä kaatumisraportin lokitiedostojen kanssa.

Haluatko lähettää raportin?</translation>
    </message>
</context>
<context>
    <name>CSendLogFiles</name>
    <message>
        <source>Quillmere Support Request Information</source>
        <translation>Quillmeren tukipyynnön tiedot</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Versio:</translation>
    </message>
    <message>
        <source>Operating System:</source>
        <translation>Käyttöjärjestelmä:</translation>
    </message>
    <message>
        <source>USB:</source>
        <translation>USB:</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Kieli:</translation>
    </message>
    <message>
        <source>Device Name:</source>
        <translation>Laitteen nimi:</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Käyttäjätunnus:</translation>
    </message>
    <message>
        <source>Registration Email:</source>
        <translation>Rekisteröintisähköposti:</translation>
    </message>
    <message>
        <source>Space URLS:</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilojen URL-osoitteet:</translation>
    </message>
    <message>
        <source>Failed to prepare zip file.</source>
        <translation>Zip-tiedoston valmistelu epäonnistui.</translation>
    </message>
    <message>
        <source>Failed to read zip file.</source>
        <translation>Zip-tiedoston lukeminen epäonnistui.</translation>
    </message>
    <message>
        <source>Failed to upload: %1</source>
        <translation>Lähetys epäonnistui: %1</translation>
    </message>
    <message>
        <source>Zip error: %1</source>
        <translation>Zip-virhe: %1</translation>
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
        <translation>WebDAV-palvelin</translation>
    </message>
    <message>
        <source>Remove Server</source>
        <translation>Poista palvelin</translation>
    </message>
    <message>
        <source>Error deleting server</source>
        <translation>Virhe palvelimen poistamisessa</translation>
    </message>
    <message>
        <source>Failed to delete server</source>
        <translation>Palvelimen poistaminen epäonnistui</translation>
    </message>
    <message>
        <source>The server address must start with http:// or https:// and name a host and, when given, a port from 1 to 65535.</source>
        <translation>Palvelimen osoitteen on alettava http:// tai https:// ja siinä on oltava isäntä sekä mahdollinen portti väliltä 1–65535.</translation>
    </message>
    <message>
        <source>Error creating Server</source>
        <translation>Virhe palvelimen luomisessa</translation>
    </message>
    <message>
        <source>A server with this name already exists.</source>
        <translation>Samanniminen palvelin on jo olemassa.</translation>
    </message>
    <message>
        <source>Failed to create server</source>
        <translation>Palvelimen luominen epäonnistui</translation>
    </message>
    <message>
        <source>Error updating Server</source>
        <translation>Virhe palvelimen päivittämisessä</translation>
    </message>
    <message>
        <source>Failed to update server</source>
        <translation>Palvelimen päivittäminen epäonnistui</translation>
    </message>
    <message>
        <source>Failed to create server:
%1</source>
        <translation>Palvelimen luominen epäonnistui:
%1</translation>
    </message>
    <message>
        <source>Failed to update server:
%1</source>
        <translation>Palvelimen päivittäminen epäonnistui:
%1</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Virhe</translation>
    </message>
    <message>
        <source>Import server access information from file &apos;%1&apos; failed.</source>
        <translation>Palvelimen käyttötietojen tuonti tiedostosta ”%1” epäonnistui.</translation>
    </message>
    <message>
        <source>Export server access information to file &apos;%1&apos; failed.</source>
        <translation>Palvelimen käyttötietojen vienti tiedostoon ”%1” epäonnistui.</translation>
    </message>
    <message>
        <source>User &apos;%1&apos; wishes to inform you that the storage for the repository (repository ID %2) on server &apos;%3&apos; needs to be increased.</source>
        <translation>Käyttäjä ”%1” haluaa ilmoittaa, että palvelimen ”%3” varaston (varaston tunnus %2) tallennustilaa on lisättävä.</translation>
    </message>
    <message>
        <source>The message to the owner could not be stored.</source>
        <translation>Viestiä omistajalle ei voitu tallentaa.</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Tiedote</translation>
    </message>
    <message>
        <source>Informed owner via email to increase storage.</source>
        <translation>Omistajaa pyydettiin sähköpostitse lisäämään tallennustilaa.</translation>
    </message>
</context>
<context>
    <name>CSettingsContext</name>
    <message>
        <source>Unlimited</source>
        <translation>Rajoittamaton</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Virhe</translation>
    </message>
    <message>
        <source>Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilat</translation>
    </message>
    <message>
        <source>Move all active Spaces?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Siirretäänkö kaikki aktiiviset työtilat?</translation>
    </message>
    <message>
        <source>Pending uploads will be canceled.</source>
        <translation>Odottavat lähetykset perutaan.</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Siirrä</translation>
    </message>
    <message>
        <source>Quillmere Data</source>
        <translation>Quillmeren tiedot</translation>
    </message>
    <message>
        <source>Please choose a different path</source>
        <translation>Valitse toinen polku</translation>
    </message>
    <message>
        <source>Invalid Path</source>
        <translation>Virheellinen polku</translation>
    </message>
    <message>
        <source>Path Already Exists</source>
        <translation>Polku on jo olemassa</translation>
    </message>
    <message>
        <source>&apos;%1&apos; seems to be already used as a Quillmere Data location.
Please choose a different path</source>
        <translation>”%1” näyttää olevan jo käytössä Quillmeren tietojen sijaintina.
Valitse toinen polku</translation>
    </message>
    <message>
        <source>%1
Please choose a different path</source>
        <translation>%1
Valitse toinen polku</translation>
    </message>
    <message>
        <source>Not enough free disk space</source>
        <comment>OTHER</comment>
        <translation>Vapaata levytilaa ei ole tarpeeksi</translation>
    </message>
    <message>
        <source>There is not enough free disk space on %1.

Delete one or more files to free disk space, and then try again.

Available: %2
Required: %3</source>
        <comment>OTHER</comment>
        <translation>Asemalla %1 ei ole tarpeeksi vapaata levytilaa.

Poista yksi tai useampi tiedosto levytilan vapauttamiseksi ja yritä sitten uudelleen.

Käytettävissä: %2
Tarvitaan: %3</translation>
    </message>
    <message>
        <source>Import error</source>
        <translation>Tuontivirhe</translation>
    </message>
    <message>
        <source>Key Repository</source>
        <translation>Avainvarasto</translation>
    </message>
    <message>
        <source>Disabling the Key Repository on the Registration Server will delete all Space keys currently stored on the server!

A backup file containing all of your Space keys will be created and stored in the backups folder.

Are you sure you want to disable the Key Repository?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Rekisteröintipalvelimen avainvaraston poistaminen käytöstä poistaa kaikki palvelimelle tallennetut työtilojen avaimet!

Kaikki työtilojesi avaimet sisältävä varmuuskopiotiedosto luodaan ja tallennetaan varmuuskopiokansioon.

Haluatko varmasti poistaa avainvaraston käytöstä?</translation>
    </message>
    <message>
        <source>The backup file of your Space keys could not be written, so the Key Repository stays enabled.
Please check the backups folder and try again.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilojesi avainten varmuuskopiotiedostoa ei voitu kirjoittaa, joten avainvarasto pysyy käytössä.
Tarkista varmuuskopiokansio ja yritä uudelleen.</translation>
    </message>
</context>
<context>
    <name>CSnapshotTask</name>
    <message>
        <source>Snapshot</source>
        <translation>Tilannevedos</translation>
    </message>
</context>
<context>
    <name>CSpace</name>
    <message>
        <source>No Free Disk Space</source>
        <translation>Vapaata levytilaa ei ole</translation>
    </message>
    <message>
        <source>Unable to connect to Proxy</source>
        <translation>Välityspalvelimeen ei saada yhteyttä</translation>
    </message>
    <message>
        <source>Proxy Authentication Failed</source>
        <translation>Välityspalvelimen tunnistautuminen epäonnistui</translation>
    </message>
    <message>
        <source>Access to Content Denied</source>
        <translation>Pääsy sisältöön estetty</translation>
    </message>
    <message>
        <source>Failed to Access Content</source>
        <translation>Sisällön käyttö epäonnistui</translation>
    </message>
    <message>
        <source>Content Not Found</source>
        <translation>Sisältöä ei löydy</translation>
    </message>
    <message>
        <source>Communications Protocol Failure</source>
        <translation>Tietoliikenneprotokollan virhe</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Space is Read Only</source>
        <translation>Työtila on vain luku -tilassa</translation>
    </message>
    <message>
        <source>Error while decrypting Space data</source>
        <translation>Virhe työtilan tietojen salauksen purussa</translation>
    </message>
    <message>
        <source>A change cannot be applied: %1</source>
        <translation>Muutosta ei voi tehdä: %1</translation>
    </message>
    <message>
        <source>Replaced by a symbolic link and not synchronized: %1</source>
        <translation>Korvattu symbolisella linkillä eikä synkronoitu: %1</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Error monitoring Space in file system</source>
        <translation>Virhe työtilan valvonnassa tiedostojärjestelmässä</translation>
    </message>
    <message>
        <source>Error caused synchronization stop</source>
        <translation>Virhe pysäytti synkronoinnin</translation>
    </message>
    <message>
        <source>Synchronization Off</source>
        <translation>Synkronointi pois päältä</translation>
    </message>
    <message>
        <source>The server has no room left for this Space</source>
        <translation>Palvelimella ei ole enää tilaa tälle työtilalle</translation>
    </message>
    <message>
        <source>Unknown network error</source>
        <translation>Tuntematon verkkovirhe</translation>
    </message>
</context>
<context>
    <name>CSpaceFolderPolicy</name>
    <message>
        <source>The folder cannot hold a Space.</source>
        <translation>Tähän kansioon ei voi luoda työtilaa.</translation>
    </message>
    <message>
        <source>A Space folder can only be made in your home folder, on removable media or in a folder of your own, never in a system folder.</source>
        <translation>Työtilan kansion voi luoda vain kotikansioosi, siirrettävälle tietovälineelle tai omaan kansioosi, ei koskaan järjestelmäkansioon.</translation>
    </message>
</context>
<context>
    <name>CSpaceListModel</name>
    <message>
        <source>Invalid Path</source>
        <translation>Virheellinen polku</translation>
    </message>
    <message>
        <source>%1
Please choose a different path.</source>
        <translation>%1
Valitse toinen polku.</translation>
    </message>
    <message>
        <source>Error creating Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Virhe työtilan luomisessa</translation>
    </message>
    <message>
        <source>Invalid Space path.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Virheellinen työtilan polku.</translation>
    </message>
    <message>
        <source>Convert &apos;%1&apos; to a Space?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Muunnetaanko ”%1” työtilaksi?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Kyllä</translation>
    </message>
    <message>
        <source>Really activate Space %1?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Otetaanko työtila %1 varmasti käyttöön?</translation>
    </message>
    <message>
        <source>Really restore Space %1?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Palautetaanko työtila %1 varmasti?</translation>
    </message>
    <message numerus="yes">
        <source>Really activate %n Space(s)?</source>
        <comment>SPACEFOLDER</comment>
        <translation>
            <numerusform>Otetaanko %n työtila varmasti käyttöön?</numerusform>
            <numerusform>Otetaanko %n työtilaa varmasti käyttöön?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Really restore %n Space(s)?</source>
        <comment>SPACEFOLDER</comment>
        <translation>
            <numerusform>Palautetaanko %n työtila varmasti?</numerusform>
            <numerusform>Palautetaanko %n työtilaa varmasti?</numerusform>
        </translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>Ota käyttöön</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Palauta</translation>
    </message>
    <message>
        <source>Advanced...</source>
        <translation>Lisäasetukset…</translation>
    </message>
    <message>
        <source>Advanced Options:</source>
        <translation>Lisäasetukset:</translation>
    </message>
    <message>
        <source>Keep files on server</source>
        <translation>Säilytä tiedostot palvelimella</translation>
    </message>
    <message>
        <source>Download all files</source>
        <translation>Lataa kaikki tiedostot</translation>
    </message>
    <message>
        <source>Select Space Location</source>
        <comment>SPACEFOLDER</comment>
        <translation>Valitse työtilan sijainti</translation>
    </message>
    <message>
        <source>Copy files from backup</source>
        <translation>Kopioi tiedostot varmuuskopiosta</translation>
    </message>
    <message>
        <source>Select location</source>
        <translation>Valitse sijainti</translation>
    </message>
    <message>
        <source>Error activating Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Virhe työtilan käyttöönotossa</translation>
    </message>
    <message>
        <source>Error restoring Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Virhe työtilan palauttamisessa</translation>
    </message>
    <message>
        <source>Really deactivate Space %1?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Poistetaanko työtila %1 varmasti käytöstä?</translation>
    </message>
    <message numerus="yes">
        <source>Really deactivate %n Space(s)?</source>
        <comment>SPACEFOLDER</comment>
        <translation>
            <numerusform>Poistetaanko %n työtila varmasti käytöstä?</numerusform>
            <numerusform>Poistetaanko %n työtilaa varmasti käytöstä?</numerusform>
        </translation>
    </message>
    <message>
        <source>Deactivating a Space stops syncing. Already synced files can still be opened. New local changes will not sync until the Space is activated.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Käytöstä poistettua työtilaa ei synkronoida. Jo synkronoidut tiedostot voi yhä avata. Uusia paikallisia muutoksia ei synkronoida ennen kuin työtila otetaan taas käyttöön.</translation>
    </message>
    <message>
        <source>Deactivate</source>
        <translation>Poista käytöstä</translation>
    </message>
    <message>
        <source>Delete Space %1</source>
        <comment>SPACEFOLDER</comment>
        <translation>Poista työtila %1</translation>
    </message>
    <message numerus="yes">
        <source>Delete %n Space(s)</source>
        <comment>SPACEFOLDER</comment>
        <translation>
            <numerusform>Poista %n työtila</numerusform>
            <numerusform>Poista %n työtilaa</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Leave Space(s)</source>
        <comment>SPACEFOLDER</comment>
        <translation>
            <numerusform>Poistu työtilasta</numerusform>
            <numerusform>Poistu työtiloista</numerusform>
        </translation>
    </message>
    <message>
        <source>Delete On Server</source>
        <translation>Poista palvelimelta</translation>
    </message>
    <message>
        <source>Really leave Space %1?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Poistutaanko työtilasta %1 varmasti?</translation>
    </message>
    <message numerus="yes">
        <source>Really leave %n Space(s)?</source>
        <comment>SPACEFOLDER</comment>
        <translation>
            <numerusform>Poistutaanko %n työtilasta varmasti?</numerusform>
            <numerusform>Poistutaanko %n työtilasta varmasti?</numerusform>
        </translation>
    </message>
    <message>
        <source>Leave Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Poistu työtilasta</translation>
    </message>
    <message>
        <source>Leave Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation>Poistu työtiloista</translation>
    </message>
    <message>
        <source>Really delete Space %1?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Poistetaanko työtila %1 varmasti?</translation>
    </message>
    <message numerus="yes">
        <source>Really delete %n Space(s)?</source>
        <comment>SPACEFOLDER</comment>
        <translation>
            <numerusform>Poistetaanko %n työtila varmasti?</numerusform>
            <numerusform>Poistetaanko %n työtilaa varmasti?</numerusform>
        </translation>
    </message>
    <message>
        <source>Delete Space on Server</source>
        <comment>SPACEFOLDER</comment>
        <translation>Poista työtila palvelimelta</translation>
    </message>
    <message>
        <source>Delete Spaces on Server</source>
        <comment>SPACEFOLDER</comment>
        <translation>Poista työtilat palvelimelta</translation>
    </message>
    <message>
        <source>Would you really like to empty the trash of Space %1?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Haluatko varmasti tyhjentää työtilan %1 roskakorin?</translation>
    </message>
    <message numerus="yes">
        <source>Would you really like to empty the trash of %n Space(s)?</source>
        <comment>SPACEFOLDER</comment>
        <translation>
            <numerusform>Haluatko varmasti tyhjentää %n työtilan roskakorin?</numerusform>
            <numerusform>Haluatko varmasti tyhjentää %n työtilan roskakorit?</numerusform>
        </translation>
    </message>
    <message>
        <source>Empty Trash</source>
        <translation>Tyhjennä roskakori</translation>
    </message>
    <message>
        <source>Toggle Available Offline</source>
        <translation>Vaihda offline-käytettävyys</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Poista</translation>
    </message>
    <message>
        <source>Change Offline Availability?</source>
        <translation>Muutetaanko offline-käytettävyyttä?</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Ota käyttöön</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Poista käytöstä</translation>
    </message>
    <message>
        <source>Do you really want to connect Space %1 to folder %2?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Haluatko varmasti yhdistää työtilan %1 kansioon %2?</translation>
    </message>
    <message>
        <source>The folder must be given with its full path.</source>
        <translation>Kansio on annettava koko polkuineen.</translation>
    </message>
    <message>
        <source>Move Space %1 to %2?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Siirretäänkö työtila %1 kohteeseen %2?</translation>
    </message>
    <message>
        <source>Pending uploads will be canceled.</source>
        <translation>Odottavat lähetykset perutaan.</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Siirrä</translation>
    </message>
    <message>
        <source>Rename Space %1 to %2?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Nimetäänkö työtila %1 uudelleen nimellä %2?</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Nimeä uudelleen</translation>
    </message>
    <message>
        <source>Invalid Space path.</source>
        <translation>Virheellinen työtilan polku.</translation>
    </message>
    <message>
        <source>Error renaming Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Virhe työtilan nimeämisessä uudelleen</translation>
    </message>
    <message>
        <source>Error moving Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Virhe työtilan siirtämisessä</translation>
    </message>
    <message>
        <source>Scanning and Monitoring</source>
        <translation>Tarkistus ja valvonta</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automaattinen</translation>
    </message>
    <message>
        <source>Periodic</source>
        <translation>Jaksoittainen</translation>
    </message>
    <message>
        <source>Scan Interval</source>
        <translation>Tarkistusväli</translation>
    </message>
    <message>
        <source>Delete Files in Trash After</source>
        <translation>Poista roskakorin tiedostot ajan kuluttua</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Ei koskaan</translation>
    </message>
    <message>
        <source>Max Versions Stored on Server</source>
        <translation>Palvelimelle tallennettavien versioiden enimmäismäärä</translation>
    </message>
    <message>
        <source>Unlimited</source>
        <translation>Rajoittamaton</translation>
    </message>
    <message>
        <source>The folder of Space %1 was replaced or emptied. Keep the server&apos;s files and fetch them again, or delete them on the server as they are gone here?</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilan %1 kansio korvattiin tai tyhjennettiin. Säilytetäänkö palvelimen tiedostot ja haetaanko ne uudelleen, vai poistetaanko ne palvelimelta, koska ne puuttuvat täältä?</translation>
    </message>
    <message>
        <source>Keep the Server&apos;s Files</source>
        <translation>Säilytä palvelimen tiedostot</translation>
    </message>
    <message>
        <source>Delete Them on the Server</source>
        <translation>Poista ne palvelimelta</translation>
    </message>
</context>
<context>
    <name>CSpaceUser</name>
    <message>
        <source>Joined Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Liittyi työtilaan</translation>
    </message>
    <message>
        <source>Invited via email</source>
        <translation>Kutsuttu sähköpostitse</translation>
    </message>
    <message>
        <source>Invited</source>
        <translation>Kutsuttu</translation>
    </message>
    <message>
        <source>Left Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Poistui työtilasta</translation>
    </message>
    <message>
        <source>Kicked</source>
        <comment>SPACEFOLDER</comment>
        <translation>Poistettu</translation>
    </message>
    <message>
        <source>User #%1</source>
        <translation>Käyttäjä nro %1</translation>
    </message>
</context>
<context>
    <name>CStartUp</name>
    <message>
        <source>Starting Database</source>
        <translation>Käynnistetään tietokantaa</translation>
    </message>
    <message>
        <source>Database Started</source>
        <translation>Tietokanta käynnistetty</translation>
    </message>
    <message>
        <source>Loading Registration Data</source>
        <translation>Ladataan rekisteröintitietoja</translation>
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
        <translation>Paikallisella ohjelmointirajapinnalla ei ole ajonaikaista kansiota (XDG_RUNTIME_DIR).</translation>
    </message>
    <message>
        <source>The local API cannot listen on %1: the path is longer than %2 bytes.</source>
        <translation>Paikallinen ohjelmointirajapinta ei voi kuunnella polussa %1: polku on pidempi kuin %2 tavua.</translation>
    </message>
    <message>
        <source>The local API cannot listen on %1.</source>
        <translation>Paikallinen ohjelmointirajapinta ei voi kuunnella polussa %1.</translation>
    </message>
    <message>
        <source>Failed to create folder:
%1</source>
        <translation>Kansion luominen epäonnistui:
%1</translation>
    </message>
    <message>
        <source>Loading registration information</source>
        <translation>Ladataan rekisteröintitietoja</translation>
    </message>
    <message>
        <source>Starting background tasks</source>
        <comment>SPACEFOLDER</comment>
        <translation>Käynnistetään taustatehtäviä</translation>
    </message>
    <message>
        <source>unable to import most recent backup</source>
        <translation>uusimman varmuuskopion tuonti epäonnistui</translation>
    </message>
    <message>
        <source>%1: %2.</source>
        <translation>%1: %2.</translation>
    </message>
    <message>
        <source>failed to get database table count</source>
        <translation>tietokannan taulujen määrää ei saatu</translation>
    </message>
    <message>
        <source>unable to create database tables</source>
        <translation>tietokannan taulujen luominen epäonnistui</translation>
    </message>
    <message>
        <source>failed to load schema version</source>
        <translation>skeeman version lataaminen epäonnistui</translation>
    </message>
    <message>
        <source>the database was created by version %1 of Quillmere. Upgrade is required</source>
        <translation>tietokanta on luotu Quillmeren versiolla %1. Päivitys tarvitaan</translation>
    </message>
    <message>
        <source>Upgrading from Version %1</source>
        <translation>Päivitetään versiosta %1</translation>
    </message>
    <message>
        <source>Failed to Upgrade Database from Version %1</source>
        <translation>Tietokannan päivitys versiosta %1 epäonnistui</translation>
    </message>
    <message>
        <source>unable to remove Space folder decoration</source>
        <comment>SPACEFOLDER</comment>
        <translation>työtilakansioiden merkintää ei voitu poistaa</translation>
    </message>
    <message>
        <source>unable to delete old database</source>
        <translation>vanhaa tietokantaa ei voitu poistaa</translation>
    </message>
    <message>
        <source>Importing Last Backup</source>
        <translation>Tuodaan viimeisintä varmuuskopiota</translation>
    </message>
    <message>
        <source>failed to startup database after deleting old version</source>
        <translation>tietokannan käynnistys vanhan version poistamisen jälkeen epäonnistui</translation>
    </message>
    <message>
        <source>unable to set database version</source>
        <translation>tietokannan version asettaminen epäonnistui</translation>
    </message>
    <message>
        <source>unable to update database tables</source>
        <translation>tietokannan taulujen päivittäminen epäonnistui</translation>
    </message>
    <message>
        <source>unable to create database indices</source>
        <translation>tietokannan indeksien luominen epäonnistui</translation>
    </message>
    <message>
        <source>unable to check Database Consistency</source>
        <translation>tietokannan eheyttä ei voitu tarkistaa</translation>
    </message>
    <message>
        <source>Checking Database Consistency ...</source>
        <translation>Tarkistetaan tietokannan eheyttä…</translation>
    </message>
    <message>
        <source>unable to finish Database Update</source>
        <translation>tietokannan päivitystä ei voitu viimeistellä</translation>
    </message>
    <message>
        <source>The destination of the new Quillmere Data location seems to be already in use by another installation.</source>
        <translation>Quillmeren tietojen uusi sijainti näyttää olevan jo toisen asennuksen käytössä.</translation>
    </message>
    <message>
        <source>Moving Quillmere Data location</source>
        <translation>Siirretään Quillmeren tietojen sijaintia</translation>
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
        <translation>Quillmere-ilmoitus tiedostosta %1 työtilassa %2</translation>
    </message>
    <message>
        <source>Space:	%1
File:	%2

</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtila:	%1
Tiedosto:	%2

</translation>
    </message>
    <message>
        <source>Quillmere notification in Space %2</source>
        <comment>SPACEFOLDER</comment>
        <translation>Quillmere-ilmoitus työtilassa %2</translation>
    </message>
    <message>
        <source>Space:	%1

</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtila:	%1

</translation>
    </message>
</context>
<context>
    <name>CSynchronizerTask</name>
    <message>
        <source>Synchronizing</source>
        <translation>Synkronoidaan</translation>
    </message>
</context>
<context>
    <name>CSystemTray</name>
    <message>
        <source>Connecting...</source>
        <translation>Yhdistetään…</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Syncing...</source>
        <translation>Synkronoidaan…</translation>
    </message>
    <message>
        <source>Up to date</source>
        <translation>Ajan tasalla</translation>
    </message>
    <message numerus="yes">
        <source>Upload: %n file(s) remaining</source>
        <translation>
            <numerusform>Lähetys: %n tiedosto jäljellä</numerusform>
            <numerusform>Lähetys: %n tiedostoa jäljellä</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Download: %n file(s) remaining</source>
        <translation>
            <numerusform>Lataus: %n tiedosto jäljellä</numerusform>
            <numerusform>Lataus: %n tiedostoa jäljellä</numerusform>
        </translation>
    </message>
    <message>
        <source>User Account Deactivated</source>
        <translation>Käyttäjätili poistettu käytöstä</translation>
    </message>
    <message>
        <source>Invitations: %1 unread</source>
        <translation>Kutsut: %1 lukematonta</translation>
    </message>
    <message>
        <source>Activities: %1 new</source>
        <translation>Tapahtumat: %1 uutta</translation>
    </message>
    <message>
        <source>Quillmere keeps running in the notification area and goes on syncing. Choose &quot;Quit&quot; in its menu to end it.</source>
        <translation>Quillmere jatkaa toimintaansa ilmoitusalueella ja synkronoi edelleen. Lopeta se valitsemalla sen valikosta ”Lopeta”.</translation>
    </message>
    <message>
        <source>Waiting to sync</source>
        <translation>Odottaa synkronointia</translation>
    </message>
</context>
<context>
    <name>CUpdateInfo</name>
    <message>
        <source>Update Disabled</source>
        <translation>Päivitykset pois päältä</translation>
    </message>
    <message>
        <source>Failed to Check for updates</source>
        <translation>Päivitysten tarkistus epäonnistui</translation>
    </message>
    <message>
        <source>Update available</source>
        <translation>Päivitys saatavilla</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;%1&quot;&gt;Update available&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;%1&quot;&gt;Päivitys saatavilla&lt;/a&gt;</translation>
    </message>
    <message>
        <source>There is an update to version %1 available</source>
        <translation>Päivitys versioon %1 on saatavilla</translation>
    </message>
    <message>
        <source>No updates available</source>
        <translation>Päivityksiä ei ole saatavilla</translation>
    </message>
</context>
<context>
    <name>CUserListModel</name>
    <message>
        <source>Really remove user %1?</source>
        <translation>Poistetaanko käyttäjä %1 varmasti?</translation>
    </message>
    <message numerus="yes">
        <source>Really remove %n user(s)?</source>
        <translation>
            <numerusform>Poistetaanko %n käyttäjä varmasti?</numerusform>
            <numerusform>Poistetaanko %n käyttäjää varmasti?</numerusform>
        </translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Kyllä</translation>
    </message>
</context>
<context>
    <name>CVersionListModel</name>
    <message>
        <source>Would you really like to permanently delete version: %1?</source>
        <translation>Haluatko varmasti poistaa version %1 pysyvästi?</translation>
    </message>
    <message>
        <source>Delete on Server</source>
        <translation>Poista palvelimelta</translation>
    </message>
    <message>
        <source>Resolve conflict?</source>
        <translation>Ratkaistaanko ristiriita?</translation>
    </message>
    <message>
        <source>Resolve conflict and make version: %1 current?</source>
        <translation>Ratkaistaanko ristiriita ja tehdäänkö versiosta %1 nykyinen?</translation>
    </message>
    <message>
        <source>Resolve conflict</source>
        <translation>Ratkaise ristiriita</translation>
    </message>
    <message>
        <source>Make version: %1 current?</source>
        <translation>Tehdäänkö versiosta %1 nykyinen?</translation>
    </message>
    <message>
        <source>Make Current</source>
        <translation>Tee nykyiseksi</translation>
    </message>
    <message>
        <source>Change Offline Availability?</source>
        <translation>Muutetaanko offline-käytettävyyttä?</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Ota käyttöön</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Poista käytöstä</translation>
    </message>
</context>
<context>
    <name>CheckAccountReActivationPage</name>
    <message>
        <source>Account Activation</source>
        <translation>Tilin aktivointi</translation>
    </message>
    <message>
        <source>Proxy settings</source>
        <translation>Välityspalvelimen asetukset</translation>
    </message>
    <message>
        <source>Resend email</source>
        <translation>Lähetä sähköposti uudelleen</translation>
    </message>
    <message>
        <source>Check Activation</source>
        <translation>Tarkista aktivointi</translation>
    </message>
</context>
<context>
    <name>CommentsEmailPage</name>
    <message>
        <source>Send E-mail</source>
        <translation>Lähetä sähköposti</translation>
    </message>
    <message>
        <source>Recipients</source>
        <translation>Vastaanottajat</translation>
    </message>
    <message>
        <source>Send to all members</source>
        <translation>Lähetä kaikille jäsenille</translation>
    </message>
    <message>
        <source>Note: This e-mail will be sent unencrypted. Please do not send sensitive information.</source>
        <translation>Huomautus: tämä sähköposti lähetetään salaamattomana. Älä lähetä arkaluonteisia tietoja.</translation>
    </message>
</context>
<context>
    <name>CommentsScreen</name>
    <message>
        <source>Comments</source>
        <translation>Kommentit</translation>
    </message>
    <message>
        <source>For file:
%1</source>
        <translation>Tiedostolle:
%1</translation>
    </message>
    <message>
        <source>In Space:
%1</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilassa:
%1</translation>
    </message>
    <message>
        <source>There are currently no comments.</source>
        <translation>Kommentteja ei ole tällä hetkellä.</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Kommentti</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Poista</translation>
    </message>
    <message>
        <source>Send Email</source>
        <translation>Lähetä sähköposti</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Lähetä</translation>
    </message>
</context>
<context>
    <name>ContactInformationPage</name>
    <message>
        <source>Username</source>
        <translation>Käyttäjätunnus</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Sähköposti</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Puhelin</translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation>Matkapuhelin</translation>
    </message>
    <message>
        <source>Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilat</translation>
    </message>
</context>
<context>
    <name>CreateSpaceScreen</name>
    <message>
        <source>Create Space</source>
        <translation>Luo työtila</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nimi</translation>
    </message>
    <message>
        <source>Select Existing Folder</source>
        <translation>Valitse olemassa oleva kansio</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Palvelin</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Oletus</translation>
    </message>
    <message>
        <source>No server is available for a new Space. Add one in the settings under &quot;Host Server&quot;.</source>
        <translation>Uudelle työtilalle ei ole käytettävissä palvelinta. Lisää palvelin asetuksissa kohdassa ”Isännöintipalvelin”.</translation>
    </message>
    <message>
        <source>Select folder</source>
        <translation>Valitse kansio</translation>
    </message>
</context>
<context>
    <name>DesktopTopBar</name>
    <message>
        <source>Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilat</translation>
    </message>
    <message>
        <source>Invitations</source>
        <translation>Kutsut</translation>
    </message>
    <message>
        <source>Activities</source>
        <translation>Tapahtumat</translation>
    </message>
</context>
<context>
    <name>DisableGUI</name>
    <message>
        <source>Your user account has been deactivated on the Registration Server.

Please contact the administrator for further information.</source>
        <translation>Käyttäjätilisi on poistettu käytöstä rekisteröintipalvelimella.

Pyydä lisätietoja ylläpitäjältä.</translation>
    </message>
</context>
<context>
    <name>EmailList</name>
    <message>
        <source>Email address</source>
        <translation>Sähköpostiosoite</translation>
    </message>
    <message>
        <source>Set Permission</source>
        <translation>Aseta käyttöoikeus</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Poista</translation>
    </message>
    <message>
        <source>User name or email address</source>
        <translation>Käyttäjänimi tai sähköpostiosoite</translation>
    </message>
</context>
<context>
    <name>EulaScreen</name>
    <message>
        <source>License Agreement</source>
        <translation>Käyttöoikeussopimus</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Hylkää</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Hyväksy</translation>
    </message>
</context>
<context>
    <name>FileDelegate</name>
    <message>
        <source>Offline</source>
        <translation>Käytettävissä offline-tilassa</translation>
    </message>
    <message>
        <source>Read-only</source>
        <translation>Vain luku</translation>
    </message>
    <message>
        <source>Commented</source>
        <translation>Kommentoitu</translation>
    </message>
    <message>
        <source>Published</source>
        <translation>Julkaistu</translation>
    </message>
</context>
<context>
    <name>FileInformationScreen</name>
    <message>
        <source>Version conflict</source>
        <translation>Versioristiriita</translation>
    </message>
    <message>
        <source>Quillmere cannot determine which version of this file should be the current version (this can happen if two people edit the file at the same time).</source>
        <translation>Quillmere ei pysty päättelemään, minkä tämän tiedoston version pitäisi olla nykyinen (näin voi käydä, jos kaksi ihmistä muokkaa tiedostoa yhtä aikaa).</translation>
    </message>
    <message>
        <source>Please go into the list of versions and manually mark one as the &apos;current&apos; version.</source>
        <translation>Avaa versioluettelo ja merkitse jokin versio käsin ”nykyiseksi”.</translation>
    </message>
    <message>
        <source>Name conflict</source>
        <translation>Nimiristiriita</translation>
    </message>
    <message>
        <source>There is another file in this folder with the same name. Please pick a new name for one of the files.</source>
        <translation>Tässä kansiossa on toinen samanniminen tiedosto. Anna toiselle tiedostoista uusi nimi.</translation>
    </message>
    <message>
        <source>Invalid path/name</source>
        <translation>Virheellinen polku tai nimi</translation>
    </message>
    <message>
        <source>The path or name of this file is invalid to the operating system (eg. too long)</source>
        <translation>Tämän tiedoston polku tai nimi ei kelpaa käyttöjärjestelmälle (esim. liian pitkä)</translation>
    </message>
    <message>
        <source>Read only</source>
        <translation>Vain luku</translation>
    </message>
    <message>
        <source>Deleting Space</source>
        <translation>Poistetaan työtilaa</translation>
    </message>
    <message>
        <source>Joining Space</source>
        <translation>Liitytään työtilaan</translation>
    </message>
    <message>
        <source>Read-only</source>
        <translation>Vain luku</translation>
    </message>
    <message>
        <source>This file is read-only</source>
        <translation>Tämä tiedosto on vain luku -tilassa</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Tiedot</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Nimeä uudelleen</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Työtila</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Koko</translation>
    </message>
    <message>
        <source>loading...</source>
        <translation>ladataan…</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Tiedostot</translation>
    </message>
    <message>
        <source>Versions</source>
        <translation>Versiot</translation>
    </message>
    <message numerus="yes">
        <source>%n Version(s) published</source>
        <translation>
            <numerusform>%n versio julkaistu</numerusform>
            <numerusform>%n versiota julkaistu</numerusform>
        </translation>
    </message>
    <message>
        <source>Available Offline</source>
        <translation>Käytettävissä offline-tilassa</translation>
    </message>
    <message>
        <source>Resolve Conflict</source>
        <translation>Ratkaise ristiriita</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Poista</translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation>Kopioi URL-osoite</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Julkaise</translation>
    </message>
    <message>
        <source>Unpublish All Versions</source>
        <translation>Peru kaikkien versioiden julkaisu</translation>
    </message>
    <message>
        <source>Folder Name</source>
        <translation>Kansion nimi</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>Tiedostonimi</translation>
    </message>
    <message>
        <source>New Name</source>
        <translation>Uusi nimi</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Tallenna</translation>
    </message>
</context>
<context>
    <name>FileItemComponent</name>
    <message>
        <source>Comments</source>
        <translation>Kommentit</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Tiedot</translation>
    </message>
    <message>
        <source>Restore from Trash</source>
        <translation>Palauta roskakorista</translation>
    </message>
    <message>
        <source>Delete on Server</source>
        <translation>Poista palvelimelta</translation>
    </message>
    <message>
        <source>Move/Copy/Open/Share</source>
        <translation>Siirrä/kopioi/avaa/jaa</translation>
    </message>
    <message>
        <source>Disable Offline Availability</source>
        <translation>Poista offline-käytettävyys</translation>
    </message>
    <message>
        <source>Enable Offline Availability</source>
        <translation>Ota offline-käytettävyys käyttöön</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>Siirrä roskakoriin</translation>
    </message>
    <message>
        <source>Last Change: %1
</source>
        <translation>Viimeisin muutos: %1
</translation>
    </message>
    <message>
        <source>Modified by: %1</source>
        <translation>Muokkaaja: %1</translation>
    </message>
</context>
<context>
    <name>FilePicker</name>
    <message>
        <source>Choose File</source>
        <translation>Valitse tiedosto</translation>
    </message>
</context>
<context>
    <name>FileVersionPage</name>
    <message>
        <source>Current Version</source>
        <translation>Nykyinen versio</translation>
    </message>
    <message>
        <source>All Versions</source>
        <translation>Kaikki versiot</translation>
    </message>
    <message>
        <source>Loading ...</source>
        <translation>Ladataan…</translation>
    </message>
    <message>
        <source>Resolve Conflict</source>
        <translation>Ratkaise ristiriita</translation>
    </message>
    <message>
        <source>Make Current</source>
        <translation>Tee nykyiseksi</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Julkaise</translation>
    </message>
    <message>
        <source>Open/Share</source>
        <translation>Avaa/jaa</translation>
    </message>
    <message>
        <source>Disable Offline Availability</source>
        <translation>Poista offline-käytettävyys</translation>
    </message>
    <message>
        <source>Enable Offline Availability</source>
        <translation>Ota offline-käytettävyys käyttöön</translation>
    </message>
    <message>
        <source>Delete on Server</source>
        <translation>Poista palvelimelta</translation>
    </message>
    <message>
        <source>%1 made version %2 current at %3.</source>
        <translation>%1 teki versiosta %2 nykyisen %3.</translation>
    </message>
</context>
<context>
    <name>FileVersionPublishPage</name>
    <message>
        <source>Update</source>
        <translation>Päivitä</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Julkaise</translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation>Kopioi URL-osoite</translation>
    </message>
    <message>
        <source>Not supported by Server</source>
        <translation>Palvelin ei tue</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Asetettu</translation>
    </message>
    <message>
        <source>Not set</source>
        <translation>Ei asetettu</translation>
    </message>
    <message>
        <source>Version %1/%2</source>
        <translation>Versio %1/%2</translation>
    </message>
    <message>
        <source>Expires</source>
        <translation>Vanhenee</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Salasana</translation>
    </message>
    <message>
        <source>Unpublish</source>
        <translation>Peru julkaisu</translation>
    </message>
    <message>
        <source>Expiry days</source>
        <translation>Voimassaolopäivät</translation>
    </message>
    <message>
        <source>Please enter the amount of days until the published version should expire:</source>
        <translation>Anna päivien määrä, jonka kuluttua julkaistu versio vanhenee:</translation>
    </message>
    <message>
        <source>Published version will never expire.</source>
        <translation>Julkaistu versio ei vanhene koskaan.</translation>
    </message>
    <message>
        <source>Published version will expire on %1.</source>
        <translation>Julkaistu versio vanhenee %1.</translation>
    </message>
    <message>
        <source>Expiry days from today</source>
        <translation>Voimassaolopäivät tästä päivästä</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>New Password</source>
        <translation>Uusi salasana</translation>
    </message>
    <message>
        <source>Please enter a password for the published version:</source>
        <translation>Anna julkaistulle versiolle salasana:</translation>
    </message>
</context>
<context>
    <name>FolderGrid</name>
    <message>
        <source>Disable Offline Availability</source>
        <translation>Poista offline-käytettävyys</translation>
    </message>
    <message>
        <source>Enable Offline Availability</source>
        <translation>Ota offline-käytettävyys käyttöön</translation>
    </message>
</context>
<context>
    <name>FolderScreen</name>
    <message>
        <source>No search results found.</source>
        <translation>Hakutuloksia ei löytynyt.</translation>
    </message>
    <message>
        <source>There are currently no trashed files or folders.</source>
        <translation>Roskakorissa ei ole tällä hetkellä tiedostoja tai kansioita.</translation>
    </message>
    <message>
        <source>There are currently no files or folders.</source>
        <translation>Tiedostoja tai kansioita ei ole tällä hetkellä.</translation>
    </message>
    <message>
        <source>There are currently no files or folders.&lt;br/&gt;&lt;br/&gt;Drop files or folders here&lt;br/&gt;or&lt;br/&gt;create a &lt;a href=&apos;new_folder&apos;&gt;new folder&lt;/a&gt;.</source>
        <translation>Tiedostoja tai kansioita ei ole tällä hetkellä.&lt;br/&gt;&lt;br/&gt;Pudota tiedostoja tai kansioita tähän&lt;br/&gt;tai&lt;br/&gt;luo &lt;a href=&apos;new_folder&apos;&gt;uusi kansio&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>There are currently no files or folders.&lt;br/&gt;Create a &lt;a href=&apos;new_folder&apos;&gt;new folder&lt;/a&gt;&lt;br/&gt;or&lt;br/&gt;import &lt;a href=&apos;new_files&apos;&gt;files&lt;/a&gt;.</source>
        <translation>Tiedostoja tai kansioita ei ole tällä hetkellä.&lt;br/&gt;Luo &lt;a href=&apos;new_folder&apos;&gt;uusi kansio&lt;/a&gt;&lt;br/&gt;tai&lt;br/&gt;tuo &lt;a href=&apos;new_files&apos;&gt;tiedostoja&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Lajittele</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Uusi kansio</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Hae</translation>
    </message>
    <message>
        <source>List</source>
        <translation>Luettelo</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Ruudukko</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Valmis</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Valitse</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Suodata</translation>
    </message>
    <message>
        <source>Create Folder</source>
        <translation>Luo kansio</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nimi</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Luo</translation>
    </message>
</context>
<context>
    <name>ForgotPasswordPage</name>
    <message>
        <source>Forgot Password</source>
        <translation>Unohtunut salasana</translation>
    </message>
    <message>
        <source>Proxy settings</source>
        <translation>Välityspalvelimen asetukset</translation>
    </message>
    <message>
        <source>A temporary password will be sent to your registered email address.</source>
        <translation>Väliaikainen salasana lähetetään rekisteröityyn sähköpostiosoitteeseesi.</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Käyttäjätunnus</translation>
    </message>
    <message>
        <source>Request temporary password</source>
        <translation>Pyydä väliaikainen salasana</translation>
    </message>
    <message>
        <source>Use web form</source>
        <translation>Käytä verkkolomaketta</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Salasana</translation>
    </message>
    <message>
        <source>The temporary password was sent via email.</source>
        <translation>Väliaikainen salasana lähetettiin sähköpostitse.</translation>
    </message>
    <message>
        <source>Temporary Password</source>
        <translation>Väliaikainen salasana</translation>
    </message>
    <message>
        <source>New Password</source>
        <translation>Uusi salasana</translation>
    </message>
    <message>
        <source>Repeat Password</source>
        <translation>Toista salasana</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Tallenna</translation>
    </message>
</context>
<context>
    <name>ForgotPasswordPageWeb</name>
    <message>
        <source>Set Password</source>
        <translation>Aseta salasana</translation>
    </message>
    <message>
        <source>Proxy settings</source>
        <translation>Välityspalvelimen asetukset</translation>
    </message>
    <message>
        <source>Regular set-password form</source>
        <translation>Tavallinen salasanan asetuslomake</translation>
    </message>
    <message>
        <source>Register Now</source>
        <translation>Rekisteröidy nyt</translation>
    </message>
</context>
<context>
    <name>HelpScreen</name>
    <message>
        <source>Help</source>
        <translation>Ohje</translation>
    </message>
</context>
<context>
    <name>ISpaceAdmission</name>
    <message>
        <source>Spaces cannot be added in this program.</source>
        <translation>Tässä ohjelmassa ei voi lisätä työtiloja.</translation>
    </message>
</context>
<context>
    <name>ISpaceSetUp</name>
    <message>
        <source>Spaces cannot be set up in this program.</source>
        <translation>Tässä ohjelmassa ei voi määrittää työtiloja.</translation>
    </message>
</context>
<context>
    <name>IntroScreen</name>
    <message>
        <source>Share access to
your documents</source>
        <translation>Jaa pääsy
asiakirjoihisi</translation>
    </message>
    <message>
        <source>Certified secure
data transfer</source>
        <translation>Varmennetusti turvallinen
tiedonsiirto</translation>
    </message>
    <message>
        <source>Automatic backup
of your data</source>
        <translation>Tietojesi automaattinen
varmuuskopiointi</translation>
    </message>
    <message>
        <source>Welcome to</source>
        <translation>Tervetuloa</translation>
    </message>
    <message>
        <source>Start now</source>
        <translation>Aloita nyt</translation>
    </message>
</context>
<context>
    <name>InvitationListInformationScreen</name>
    <message>
        <source>Information</source>
        <translation>Tiedot</translation>
    </message>
    <message>
        <source>loading...</source>
        <translation>ladataan…</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Omistaja</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Koko</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Tiedostot</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Viesti</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Hyväksy</translation>
    </message>
</context>
<context>
    <name>InvitationListScreen</name>
    <message>
        <source>Invitations</source>
        <translation>Kutsut</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Tiedot</translation>
    </message>
    <message>
        <source>Accept Invitation</source>
        <translation>Hyväksy kutsu</translation>
    </message>
    <message>
        <source>Reject Invitation</source>
        <translation>Hylkää kutsu</translation>
    </message>
    <message>
        <source>No search results found.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Hakutuloksia ei löytynyt.</translation>
    </message>
    <message>
        <source>You have not received any invitations.&lt;br/&gt;&lt;br/&gt;To invite users to a Space please do so from &lt;a href=&apos;active_spaces&apos;&gt;Active Spaces&lt;/a&gt; by expanding or swiping the desired Space from right-to-left, and selecting the invite button.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Et ole saanut kutsuja.&lt;br/&gt;&lt;br/&gt;Kutsu käyttäjiä työtilaan kohdasta &lt;a href=&apos;active_spaces&apos;&gt;Aktiiviset työtilat&lt;/a&gt;: avaa haluamasi työtila tai pyyhkäise sitä oikealta vasemmalle ja valitse kutsupainike.</translation>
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
        <translation>&amp;Avaa %1</translation>
    </message>
    <message>
        <source>Retrieving Status...</source>
        <translation>Haetaan tilaa…</translation>
    </message>
    <message>
        <source>&amp;Create Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>&amp;Luo työtila</translation>
    </message>
    <message>
        <source>Show &amp;Invitations</source>
        <translation>Näytä &amp;kutsut</translation>
    </message>
    <message>
        <source>Show &amp;Activities</source>
        <translation>Näytä &amp;tapahtumat</translation>
    </message>
    <message>
        <source>Show Address Book</source>
        <translation>Näytä osoitekirja</translation>
    </message>
    <message>
        <source>Show &amp;Settings</source>
        <translation>Näytä a&amp;setukset</translation>
    </message>
    <message>
        <source>Invite &amp;Member</source>
        <translation>Kutsu &amp;jäsen</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>L&amp;opeta</translation>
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
        <translation>Virhekoodi: %1</translation>
    </message>
</context>
<context>
    <name>KxSwipable</name>
    <message>
        <source>Click Here for Additional Options</source>
        <translation>Napsauta tästä lisävaihtoehtoja varten</translation>
    </message>
</context>
<context>
    <name>KxWebViewStandIn</name>
    <message>
        <source>Web pages cannot be shown with this display.</source>
        <translation>Verkkosivuja ei voi näyttää tällä näytöllä.</translation>
    </message>
</context>
<context>
    <name>ListToolRow</name>
    <message>
        <source>Done</source>
        <translation>Valmis</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Valitse</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Lajittele</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Hae</translation>
    </message>
</context>
<context>
    <name>LoginScreen</name>
    <message>
        <source>Login</source>
        <translation>Kirjaudu</translation>
    </message>
    <message>
        <source>Proxy settings</source>
        <translation>Välityspalvelimen asetukset</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Käyttäjätunnus</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Salasana</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Yritä uudelleen</translation>
    </message>
    <message>
        <source>Forgot Password?</source>
        <translation>Unohtuiko salasana?</translation>
    </message>
    <message>
        <source>Register Now</source>
        <translation>Rekisteröidy nyt</translation>
    </message>
    <message>
        <source>Web login form</source>
        <translation>Verkkokirjautumislomake</translation>
    </message>
</context>
<context>
    <name>LoginScreenWeb</name>
    <message>
        <source>Login</source>
        <translation>Kirjaudu</translation>
    </message>
    <message>
        <source>Proxy settings</source>
        <translation>Välityspalvelimen asetukset</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Käyttäjätunnus</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Salasana</translation>
    </message>
    <message>
        <source>Standard login</source>
        <translation>Tavallinen kirjautuminen</translation>
    </message>
    <message>
        <source>Register Now</source>
        <translation>Rekisteröidy nyt</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Yritä uudelleen</translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>Active Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation>Aktiiviset työtilat</translation>
    </message>
    <message>
        <source>Inactive Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation>Passiiviset työtilat</translation>
    </message>
    <message>
        <source>Invitations</source>
        <translation>Kutsut</translation>
    </message>
    <message>
        <source>Activities</source>
        <translation>Tapahtumat</translation>
    </message>
    <message>
        <source>Address Book</source>
        <translation>Osoitekirja</translation>
    </message>
    <message>
        <source>Trash</source>
        <translation>Roskakori</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ohje</translation>
    </message>
    <message>
        <source>Create Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Luo työtila</translation>
    </message>
</context>
<context>
    <name>MemberInformationPage</name>
    <message>
        <source>Information</source>
        <translation>Tiedot</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Käyttöoikeudet</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Sähköposti</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Puhelin</translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation>Matkapuhelin</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Poista</translation>
    </message>
</context>
<context>
    <name>MenuBar</name>
    <message>
        <source>Search results for %1 containing &apos;%2&apos;:</source>
        <translation>Hakutulokset kohteelle %1, jotka sisältävät ”%2”:</translation>
    </message>
    <message>
        <source>Search results containing &apos;%2&apos;:</source>
        <translation>Hakutulokset, jotka sisältävät ”%2”:</translation>
    </message>
    <message>
        <source>Search results for %1:</source>
        <translation>Hakutulokset kohteelle %1:</translation>
    </message>
    <message>
        <source>Search results:</source>
        <translation>Hakutulokset:</translation>
    </message>
    <message numerus="yes">
        <source>%n match(es)</source>
        <translation>
            <numerusform>%n osuma</numerusform>
            <numerusform>%n osumaa</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MoveDocumentPage</name>
    <message>
        <source>File to move</source>
        <translation>Siirrettävä tiedosto</translation>
    </message>
    <message>
        <source>File to copy</source>
        <translation>Kopioitava tiedosto</translation>
    </message>
    <message>
        <source>Folder to move</source>
        <translation>Siirrettävä kansio</translation>
    </message>
    <message>
        <source>Folder to copy</source>
        <translation>Kopioitava kansio</translation>
    </message>
    <message>
        <source>Object to move</source>
        <translation>Siirrettävä kohde</translation>
    </message>
    <message>
        <source>Object to copy</source>
        <translation>Kopioitava kohde</translation>
    </message>
    <message>
        <source>Files to move</source>
        <translation>Siirrettävät tiedostot</translation>
    </message>
    <message>
        <source>Files to copy</source>
        <translation>Kopioitavat tiedostot</translation>
    </message>
    <message>
        <source>Folders to move</source>
        <translation>Siirrettävät kansiot</translation>
    </message>
    <message>
        <source>Folders to copy</source>
        <translation>Kopioitavat kansiot</translation>
    </message>
    <message>
        <source>Objects to move</source>
        <translation>Siirrettävät kohteet</translation>
    </message>
    <message>
        <source>Objects to copy</source>
        <translation>Kopioitavat kohteet</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Siirrä</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopioi</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Kohde</translation>
    </message>
    <message>
        <source>Create Folder</source>
        <translation>Luo kansio</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Valmis</translation>
    </message>
    <message>
        <source>Create Space</source>
        <translation>Luo työtila</translation>
    </message>
    <message>
        <source>Insufficient user rights</source>
        <translation>Riittämättömät käyttöoikeudet</translation>
    </message>
    <message>
        <source>Copying to this Space is not allowed.</source>
        <translation>Tähän työtilaan kopioiminen ei ole sallittua.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nimi</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Luo</translation>
    </message>
</context>
<context>
    <name>MoveDocumentToFolderPage</name>
    <message>
        <source>The selected folder is empty, create a &lt;a href=&apos;new_folder&apos;&gt;new folder&lt;/a&gt; or &lt;a href=&apos;done&apos;&gt;move here&lt;/a&gt;.</source>
        <translation>Valittu kansio on tyhjä, luo &lt;a href=&apos;new_folder&apos;&gt;uusi kansio&lt;/a&gt; tai &lt;a href=&apos;done&apos;&gt;siirrä tähän&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>The selected folder is empty, create a &lt;a href=&apos;new_folder&apos;&gt;new folder&lt;/a&gt; or &lt;a href=&apos;done&apos;&gt;copy here&lt;/a&gt;.</source>
        <translation>Valittu kansio on tyhjä, luo &lt;a href=&apos;new_folder&apos;&gt;uusi kansio&lt;/a&gt; tai &lt;a href=&apos;done&apos;&gt;kopioi tähän&lt;/a&gt;.</translation>
    </message>
</context>
<context>
    <name>PasswordInputPage</name>
    <message>
        <source>Submit</source>
        <translation>Lähetä</translation>
    </message>
</context>
<context>
    <name>PickerPage</name>
    <message>
        <source>Pictures (*.gif *.jpg *.jpeg *.png *.tif *.tiff)</source>
        <translation>Kuvat (*.gif *.jpg *.jpeg *.png *.tif *.tiff)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Kaikki tiedostot (*)</translation>
    </message>
    <message>
        <source>Choose profile picture</source>
        <translation>Valitse profiilikuva</translation>
    </message>
    <message>
        <source>Remove profile picture</source>
        <translation>Poista profiilikuva</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Peruuta</translation>
    </message>
    <message>
        <source>Profile picture</source>
        <translation>Profiilikuva</translation>
    </message>
    <message>
        <source>Choose File</source>
        <translation>Valitse tiedosto</translation>
    </message>
</context>
<context>
    <name>PreviewScreen</name>
    <message>
        <source>Preview</source>
        <translation>Esikatselu</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Poista</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Tiedot</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Siirrä</translation>
    </message>
    <message>
        <source>Unpublish</source>
        <translation>Peru julkaisu</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Julkaise</translation>
    </message>
    <message>
        <source>Available offline</source>
        <translation>Käytettävissä offline-tilassa</translation>
    </message>
    <message>
        <source>This file type cannot be previewed. It was opened with its application.</source>
        <translation>Tätä tiedostotyyppiä ei voi esikatsella. Se avattiin sen omalla sovelluksella.</translation>
    </message>
</context>
<context>
    <name>ProfileScreen</name>
    <message>
        <source>Profile</source>
        <translation>Profiili</translation>
    </message>
    <message>
        <source>Set profile picture</source>
        <translation>Aseta profiilikuva</translation>
    </message>
    <message>
        <source>Change profile picture</source>
        <translation>Vaihda profiilikuva</translation>
    </message>
    <message>
        <source>Email address</source>
        <translation>Sähköpostiosoite</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Puhelin</translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation>Matkapuhelin</translation>
    </message>
    <message>
        <source>Reset Password</source>
        <translation>Nollaa salasana</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Kirjaudu ulos</translation>
    </message>
</context>
<context>
    <name>ProviderCodeScreen</name>
    <message>
        <source>Proxy settings</source>
        <translation>Välityspalvelimen asetukset</translation>
    </message>
    <message>
        <source>Quillmere</source>
        <translation>Quillmere</translation>
    </message>
    <message>
        <source>Provider Code (Optional)</source>
        <translation>Palveluntarjoajan koodi (valinnainen)</translation>
    </message>
    <message>
        <source>What is a provider code?</source>
        <translation>Mikä on palveluntarjoajan koodi?</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Kirjaudu</translation>
    </message>
    <message>
        <source>Register Now</source>
        <translation>Rekisteröidy nyt</translation>
    </message>
    <message>
        <source>Provider Code</source>
        <translation>Palveluntarjoajan koodi</translation>
    </message>
    <message>
        <source>&lt;b&gt;Provider Code:&lt;/b&gt;&lt;br&gt;The provider code selects who provides your services: the registration service that keeps your user name, password and e-mail address, and the default cloud storage.&lt;br&gt;&lt;br&gt;Enter it in two cases: when you use Quillmere for the first time with a particular service provider (the code is on the provider&apos;s web site), and when your services come from your company&apos;s IT department (ask your system administrator).</source>
        <translation>&lt;b&gt;Palveluntarjoajan koodi:&lt;/b&gt;&lt;br&gt;Palveluntarjoajan koodi määrää, kuka tarjoaa palvelusi: rekisteröintipalvelun, joka säilyttää käyttäjätunnuksesi, salasanasi ja sähköpostiosoitteesi, sekä oletuspilvitallennustilan.&lt;br&gt;&lt;br&gt;Anna koodi kahdessa tapauksessa: kun käytät Quillmerea ensimmäistä kertaa tietyn palveluntarjoajan kanssa (koodi on palveluntarjoajan verkkosivustolla) ja kun palvelusi tulevat yrityksesi IT-osastolta (kysy järjestelmänvalvojalta).</translation>
    </message>
    <message>
        <source>More info</source>
        <translation>Lisätietoja</translation>
    </message>
</context>
<context>
    <name>PullDownToRefresh</name>
    <message>
        <source>Pull down to refresh</source>
        <translation>Päivitä vetämällä alas</translation>
    </message>
    <message>
        <source>Refreshing...</source>
        <translation>Päivitetään…</translation>
    </message>
</context>
<context>
    <name>RegistrationPage</name>
    <message>
        <source>Registration</source>
        <translation>Rekisteröityminen</translation>
    </message>
    <message>
        <source>Proxy settings</source>
        <translation>Välityspalvelimen asetukset</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Käyttäjätunnus</translation>
    </message>
    <message>
        <source>Email address</source>
        <translation>Sähköpostiosoite</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Salasana</translation>
    </message>
    <message>
        <source>Repeat Password</source>
        <translation>Toista salasana</translation>
    </message>
    <message>
        <source>Accept newsletter</source>
        <translation>Tilaa uutiskirje</translation>
    </message>
    <message>
        <source>I accept the terms and conditions</source>
        <translation>Hyväksyn käyttöehdot</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Rekisteröidy</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Yritä uudelleen</translation>
    </message>
    <message>
        <source>Go to web registration</source>
        <translation>Siirry verkkorekisteröitymiseen</translation>
    </message>
    <message>
        <source>Terms of Use</source>
        <translation>Käyttöehdot</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Hylkää</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Hyväksy</translation>
    </message>
</context>
<context>
    <name>RegistrationPageWeb</name>
    <message>
        <source>Registration</source>
        <translation>Rekisteröityminen</translation>
    </message>
    <message>
        <source>Proxy settings</source>
        <translation>Välityspalvelimen asetukset</translation>
    </message>
    <message>
        <source>Standard registration</source>
        <translation>Tavallinen rekisteröityminen</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Yritä uudelleen</translation>
    </message>
</context>
<context>
    <name>ResetPasswordPage</name>
    <message>
        <source>Unable to set password</source>
        <translation>Salasanan asettaminen epäonnistui</translation>
    </message>
    <message>
        <source>Passwords don&apos;t match</source>
        <translation>Salasanat eivät täsmää</translation>
    </message>
    <message>
        <source>Password changed</source>
        <translation>Salasana vaihdettu</translation>
    </message>
    <message>
        <source>Password has been changed</source>
        <translation>Salasana on vaihdettu</translation>
    </message>
    <message>
        <source>Forgot Password</source>
        <translation>Unohtunut salasana</translation>
    </message>
    <message>
        <source>A temporary password will be sent to your registered email address.</source>
        <translation>Väliaikainen salasana lähetetään rekisteröityyn sähköpostiosoitteeseesi.</translation>
    </message>
    <message>
        <source>Reset Password</source>
        <translation>Nollaa salasana</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Salasana</translation>
    </message>
    <message>
        <source>The temporary password was sent via email.</source>
        <translation>Väliaikainen salasana lähetettiin sähköpostitse.</translation>
    </message>
    <message>
        <source>Temporary Password</source>
        <translation>Väliaikainen salasana</translation>
    </message>
    <message>
        <source>New Password</source>
        <translation>Uusi salasana</translation>
    </message>
    <message>
        <source>Repeat Password</source>
        <translation>Toista salasana</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Tallenna</translation>
    </message>
</context>
<context>
    <name>SPACEFOLDER</name>
    <message numerus="yes">
        <source>%1 added %n comment(s).</source>
        <translation>
            <numerusform>%1 lisäsi %n kommentin.</numerusform>
            <numerusform>%1 lisäsi %n kommenttia.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 deleted %n comment(s).</source>
        <translation>
            <numerusform>%1 poisti %n kommentin.</numerusform>
            <numerusform>%1 poisti %n kommenttia.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 added %n new file version(s).</source>
        <translation>
            <numerusform>%1 lisäsi %n uuden tiedostoversion.</numerusform>
            <numerusform>%1 lisäsi %n uutta tiedostoversiota.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 deleted %n file version(s).</source>
        <translation>
            <numerusform>%1 poisti %n tiedostoversion.</numerusform>
            <numerusform>%1 poisti %n tiedostoversiota.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 published %n file version(s).</source>
        <translation>
            <numerusform>%1 julkaisi %n tiedostoversion.</numerusform>
            <numerusform>%1 julkaisi %n tiedostoversiota.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 unpublished %n file version(s).</source>
        <translation>
            <numerusform>%1 perui %n tiedostoversion julkaisun.</numerusform>
            <numerusform>%1 perui %n tiedostoversion julkaisun.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file version(s) expired.</source>
        <translation>
            <numerusform>%n tiedostoversio vanheni.</numerusform>
            <numerusform>%n tiedostoversiota vanheni.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n user activity(s).</source>
        <translation>
            <numerusform>%n käyttäjätapahtuma.</numerusform>
            <numerusform>%n käyttäjätapahtumaa.</numerusform>
        </translation>
    </message>
    <message>
        <source>Join Space &apos;%1&apos;?</source>
        <translation>Liitytäänkö työtilaan ”%1”?</translation>
    </message>
    <message numerus="yes">
        <source>Join %n Space(s)?</source>
        <translation>
            <numerusform>Liitytäänkö %n työtilaan?</numerusform>
            <numerusform>Liitytäänkö %n työtilaan?</numerusform>
        </translation>
    </message>
    <message>
        <source>Select Space Location</source>
        <translation>Valitse työtilan sijainti</translation>
    </message>
    <message>
        <source>Really decline invitation to Space %1?</source>
        <translation>Hylätäänkö kutsu työtilaan %1 varmasti?</translation>
    </message>
    <message numerus="yes">
        <source>Really decline invitations to %n Space(s)?</source>
        <translation>
            <numerusform>Hylätäänkö kutsu %n työtilaan varmasti?</numerusform>
            <numerusform>Hylätäänkö kutsut %n työtilaan varmasti?</numerusform>
        </translation>
    </message>
    <message>
        <source>Quillmere notification for file &apos;%1&apos; in Space &apos;%2&apos;</source>
        <translation>Quillmere-ilmoitus tiedostosta ”%1” työtilassa ”%2”</translation>
    </message>
    <message>
        <source>From User: %1
Space: %2
File: %3

</source>
        <translation>Käyttäjältä: %1
Työtila: %2
Tiedosto: %3

</translation>
    </message>
    <message>
        <source>Quillmere notification in Space &apos;%2&apos;</source>
        <translation>Quillmere-ilmoitus työtilassa ”%2”</translation>
    </message>
    <message>
        <source>From User: %1
Space: %2

</source>
        <translation>Käyttäjältä: %1
Työtila: %2

</translation>
    </message>
    <message>
        <source>Error inviting %1 to Space %2:
%3</source>
        <translation>Virhe kutsuttaessa käyttäjää %1 työtilaan %2:
%3</translation>
    </message>
    <message>
        <source>The server access parameters will be deleted. Spaces on the server will not be affected.
Do you wish to remove this server?</source>
        <translation>Palvelimen käyttötiedot poistetaan. Palvelimella oleviin työtiloihin tämä ei vaikuta.
Haluatko poistaa tämän palvelimen?</translation>
    </message>
    <message>
        <source>User &apos;%1&apos; wishes to inform you that the storage for the Space &apos;%2&apos; (Space ID %3) on server &apos;%4&apos; needs to be increased.</source>
        <translation>Käyttäjä ”%1” haluaa ilmoittaa, että palvelimen ”%4” työtilan ”%2” (työtilan tunnus %3) tallennustilaa on lisättävä.</translation>
    </message>
    <message numerus="yes">
        <source>Really remove &apos;%1&apos; from %n Space(s)?</source>
        <translation>
            <numerusform>Poistetaanko ”%1” varmasti %n työtilasta?</numerusform>
            <numerusform>Poistetaanko ”%1” varmasti %n työtilasta?</numerusform>
        </translation>
    </message>
    <message>
        <source>Really remove the selected users from the Spaces?</source>
        <translation>Poistetaanko valitut käyttäjät varmasti työtiloista?</translation>
    </message>
    <message>
        <source>User %1 successfully re-invited to Space %2</source>
        <translation>Käyttäjä %1 kutsuttiin uudelleen työtilaan %2</translation>
    </message>
</context>
<context>
    <name>ServerList</name>
    <message>
        <source>My WebDAV Server</source>
        <translation>Oma WebDAV-palvelin</translation>
    </message>
    <message>
        <source>My Personal Server</source>
        <translation>Oma henkilökohtainen palvelin</translation>
    </message>
    <message>
        <source>Import/Add Server</source>
        <translation>Tuo/lisää palvelin</translation>
    </message>
    <message>
        <source>Import Server</source>
        <translation>Tuo palvelin</translation>
    </message>
    <message>
        <source>Add Server</source>
        <translation>Lisää palvelin</translation>
    </message>
    <message>
        <source>WebDAV Server</source>
        <translation>WebDAV-palvelin</translation>
    </message>
    <message>
        <source>Quillmere Personal Server</source>
        <translation>Quillmere Personal Server</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Peruuta</translation>
    </message>
    <message>
        <source>Please &lt;a href=&apos;import_server&apos;&gt;import a server&lt;/a&gt;, add a &lt;a href=&apos;add_webdav&apos;&gt;WebDAV server&lt;/a&gt; or add a &lt;a href=&apos;add_kxps&apos;&gt;Quillmere Personal Server&lt;/a&gt;.</source>
        <translation>&lt;a href=&apos;import_server&apos;&gt;Tuo palvelin&lt;/a&gt;, lisää &lt;a href=&apos;add_webdav&apos;&gt;WebDAV-palvelin&lt;/a&gt; tai lisää &lt;a href=&apos;add_kxps&apos;&gt;Quillmeren henkilökohtainen palvelin&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Please &lt;a href=&apos;import_server&apos;&gt;import a server&lt;/a&gt; or add a &lt;a href=&apos;add_webdav&apos;&gt;WebDAV server&lt;/a&gt;.</source>
        <translation>&lt;a href=&apos;import_server&apos;&gt;Tuo palvelin&lt;/a&gt; tai lisää &lt;a href=&apos;add_webdav&apos;&gt;WebDAV-palvelin&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Please &lt;a href=&apos;import_server&apos;&gt;import a server&lt;/a&gt; or add a &lt;a href=&apos;add_kxps&apos;&gt;Quillmere Personal Server&lt;/a&gt;.</source>
        <translation>&lt;a href=&apos;import_server&apos;&gt;Tuo palvelin&lt;/a&gt; tai lisää &lt;a href=&apos;add_kxps&apos;&gt;Quillmeren henkilökohtainen palvelin&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Please add a &lt;a href=&apos;add_webdav&apos;&gt;WebDAV server&lt;/a&gt; or a &lt;a href=&apos;add_kxps&apos;&gt;Quillmere Personal Server&lt;/a&gt;.</source>
        <translation>Lisää &lt;a href=&apos;add_webdav&apos;&gt;WebDAV-palvelin&lt;/a&gt; tai &lt;a href=&apos;add_kxps&apos;&gt;Quillmeren henkilökohtainen palvelin&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Please &lt;a href=&apos;import_server&apos;&gt;import a server&lt;/a&gt;.</source>
        <translation>&lt;a href=&apos;import_server&apos;&gt;Tuo palvelin&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Please add a &lt;a href=&apos;add_webdav&apos;&gt;WebDAV server&lt;/a&gt;.</source>
        <translation>Lisää &lt;a href=&apos;add_webdav&apos;&gt;WebDAV-palvelin&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Please add a &lt;a href=&apos;add_kxps&apos;&gt;Quillmere Personal Server&lt;/a&gt;.</source>
        <translation>Lisää &lt;a href=&apos;add_kxps&apos;&gt;Quillmeren henkilökohtainen palvelin&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>There are currently no host servers attached to this client.</source>
        <translation>Tähän ohjelmaan ei ole tällä hetkellä liitetty isännöintipalvelimia.</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Tiedot</translation>
    </message>
    <message>
        <source>Export Server Key</source>
        <translation>Vie palvelinavain</translation>
    </message>
    <message>
        <source>Remove Server</source>
        <translation>Poista palvelin</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Oletus</translation>
    </message>
    <message>
        <source>Export Server Key:</source>
        <translation>Vie palvelinavain:</translation>
    </message>
    <message>
        <source>Export for Personal Use</source>
        <translation>Vie omaan käyttöön</translation>
    </message>
    <message>
        <source>Export for Team Members</source>
        <translation>Vie tiimin jäsenille</translation>
    </message>
    <message>
        <source>Select a file containing server access information</source>
        <translation>Valitse tiedosto, joka sisältää palvelimen käyttötiedot</translation>
    </message>
    <message>
        <source>Quillmere Server (*.kxsv *.sakh *.sakhs *.sakw *.sakws *.sakp)</source>
        <translation>Quillmere-palvelin (*.kxsv *.sakh *.sakhs *.sakw *.sakws *.sakp)</translation>
    </message>
    <message>
        <source>Quillmere Server (*.kxsv)</source>
        <translation>Quillmere-palvelin (*.kxsv)</translation>
    </message>
    <message>
        <source>Select the location to save the server access information</source>
        <translation>Valitse, mihin palvelimen käyttötiedot tallennetaan</translation>
    </message>
</context>
<context>
    <name>SettingsAdvancedPage</name>
    <message>
        <source>Advanced Settings</source>
        <translation>Lisäasetukset</translation>
    </message>
    <message>
        <source>Show Tutorial on next Startup</source>
        <translation>Näytä opastus seuraavalla käynnistyskerralla</translation>
    </message>
    <message>
        <source>Landscape Mode</source>
        <translation>Vaakasuuntainen tila</translation>
    </message>
    <message>
        <source>Disable Scan of Spaces in File System on Startup</source>
        <comment>SPACEFOLDER</comment>
        <translation>Älä tarkista työtiloja tiedostojärjestelmästä käynnistettäessä</translation>
    </message>
    <message>
        <source>Auto Start</source>
        <translation>Automaattinen käynnistys</translation>
    </message>
    <message>
        <source>Delay after Auto Start</source>
        <translation>Viive automaattisen käynnistyksen jälkeen</translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n minuutti</numerusform>
            <numerusform>%n minuuttia</numerusform>
        </translation>
    </message>
    <message>
        <source>Quillmere will start all background processes after the selected time.</source>
        <translation>Quillmere käynnistää kaikki taustatoiminnot valitun ajan kuluttua.</translation>
    </message>
    <message>
        <source>Zoom Factor:</source>
        <translation>Zoomauskerroin:</translation>
    </message>
    <message>
        <source>%1 % (default)</source>
        <translation>%1 % (oletus)</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>Increase the zoom factor to make Quillmere appear larger on the screen.</source>
        <translation>Suurenna zoomauskerrointa, jotta Quillmere näkyy näytöllä suurempana.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Peruuta</translation>
    </message>
</context>
<context>
    <name>SettingsBackupPage</name>
    <message>
        <source>Backup</source>
        <translation>Varmuuskopiointi</translation>
    </message>
    <message>
        <source>Backup Keys on the Server</source>
        <translation>Varmuuskopioi avaimet palvelimelle</translation>
    </message>
    <message>
        <source>When enabled, the Registration Server Key Repository stores the keys to all your Spaces. The Key Repository is encrypted with your password, and can only by accessed by you, after a valid login.

When in use, the Key Repository serves as a backup for your Space keys, and it also ensures that you have access to your Spaces when you login to Quillmere on a different device.

The Key Repository can be accessed as long as you remember your password, or you have a valid login on one of your Quillmere devices.

Changing your password automatically deletes all keys stored in your key repository at that time.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Kun tämä on käytössä, rekisteröintipalvelimen avainvarasto säilyttää kaikkien työtilojesi avaimet. Avainvarasto on salattu salasanallasi, ja vain sinä voit käyttää sitä kelvollisen kirjautumisen jälkeen.

Avainvarasto toimii työtilojesi avainten varmuuskopiona, ja se varmistaa myös, että pääset työtiloihisi, kun kirjaudut Quillmereen toisella laitteella.

Avainvarastoa voi käyttää niin kauan kuin muistat salasanasi tai olet kirjautuneena jollakin Quillmere-laitteellasi.

Salasanan vaihtaminen poistaa automaattisesti kaikki sillä hetkellä avainvarastoon tallennetut avaimet.</translation>
    </message>
    <message>
        <source>Backup Keys Locally</source>
        <translation>Varmuuskopioi avaimet paikallisesti</translation>
    </message>
    <message>
        <source>Change Location</source>
        <translation>Vaihda sijainti</translation>
    </message>
    <message>
        <source>Import Keys</source>
        <translation>Tuo avaimia</translation>
    </message>
    <message>
        <source>Import from Server</source>
        <translation>Tuo palvelimelta</translation>
    </message>
    <message>
        <source>Import from Backup File</source>
        <translation>Tuo varmuuskopiotiedostosta</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Peruuta</translation>
    </message>
    <message>
        <source>Create New Backup</source>
        <translation>Luo uusi varmuuskopio</translation>
    </message>
    <message>
        <source>Select New Location</source>
        <translation>Valitse uusi sijainti</translation>
    </message>
    <message>
        <source>Select one or more Backup files to be imported</source>
        <translation>Valitse yksi tai useampi tuotava varmuuskopiotiedosto</translation>
    </message>
    <message>
        <source>Quillmere Backup (*.kxbk)</source>
        <translation>Quillmere-varmuuskopio (*.kxbk)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Kaikki tiedostot (*)</translation>
    </message>
</context>
<context>
    <name>SettingsLandscapeScreen</name>
    <message>
        <source>Cache</source>
        <translation>Välimuisti</translation>
    </message>
    <message>
        <source>Space Location</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilojen sijainti</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Varmuuskopiointi</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Palvelin</translation>
    </message>
    <message>
        <source>Proxy</source>
        <translation>Välityspalvelin</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Kieli</translation>
    </message>
    <message>
        <source>Protection</source>
        <translation>Suojaus</translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation>Lisäasetukset</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Tuki</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Asetukset</translation>
    </message>
</context>
<context>
    <name>SettingsLanguagePage</name>
    <message>
        <source>Language Settings</source>
        <translation>Kieliasetukset</translation>
    </message>
    <message>
        <source>Choose the language for Quillmere.
Please restart Quillmere for the changes to take effect.</source>
        <translation>Valitse Quillmeren kieli.
Muutokset tulevat voimaan, kun käynnistät Quillmeren uudelleen.</translation>
    </message>
    <message>
        <source>Restart required</source>
        <translation>Uudelleenkäynnistys tarvitaan</translation>
    </message>
    <message>
        <source>The language setting of the user interface has been updated and will take effect the next time that you start Quillmere.</source>
        <translation>Käyttöliittymän kieliasetus on päivitetty, ja se tulee voimaan, kun käynnistät Quillmeren seuraavan kerran.</translation>
    </message>
</context>
<context>
    <name>SettingsProtectionPage</name>
    <message>
        <source>Protection</source>
        <translation>Suojaus</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ei mitään</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Salasana</translation>
    </message>
    <message>
        <source>PIN</source>
        <translation>PIN-koodi</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Ei koskaan</translation>
    </message>
    <message>
        <source>Immediately</source>
        <translation>Heti</translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n minuutti</numerusform>
            <numerusform>%n minuuttia</numerusform>
        </translation>
    </message>
    <message>
        <source>Application protection is currently not enabled.</source>
        <translation>Sovelluksen suojaus ei ole tällä hetkellä käytössä.</translation>
    </message>
    <message>
        <source>A password has been set. Application protection is currently enabled.</source>
        <translation>Salasana on asetettu. Sovelluksen suojaus on käytössä.</translation>
    </message>
    <message>
        <source>A PIN has been set. Application protection is currently enabled.</source>
        <translation>PIN-koodi on asetettu. Sovelluksen suojaus on käytössä.</translation>
    </message>
    <message>
        <source>Enter your application password.</source>
        <translation>Anna sovelluksen salasana.</translation>
    </message>
    <message>
        <source>Please enter your account password.</source>
        <translation>Anna tilisi salasana.</translation>
    </message>
    <message>
        <source>Please enter the new 4-digit PIN.</source>
        <translation>Anna uusi 4-numeroinen PIN-koodi.</translation>
    </message>
    <message>
        <source>Enter the new application password</source>
        <translation>Anna sovelluksen uusi salasana</translation>
    </message>
    <message>
        <source>Protection Mode</source>
        <translation>Suojaustapa</translation>
    </message>
    <message>
        <source>Lock Screen After Timeout</source>
        <translation>Lukitse näyttö aikakatkaisun jälkeen</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>Vaihda salasana</translation>
    </message>
    <message>
        <source>Change PIN</source>
        <translation>Vaihda PIN-koodi</translation>
    </message>
    <message>
        <source>Protection Mode:</source>
        <translation>Suojaustapa:</translation>
    </message>
    <message>
        <source>Use PIN</source>
        <translation>Käytä PIN-koodia</translation>
    </message>
    <message>
        <source>Use Application Password</source>
        <translation>Käytä sovelluksen salasanaa</translation>
    </message>
    <message>
        <source>Use Account Password</source>
        <translation>Käytä tilin salasanaa</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Peruuta</translation>
    </message>
    <message>
        <source>Screen Lock Timeout:</source>
        <translation>Näytön lukituksen viive:</translation>
    </message>
    <message>
        <source>1 Minute</source>
        <translation>1 minuutti</translation>
    </message>
    <message>
        <source>5 Minutes</source>
        <translation>5 minuuttia</translation>
    </message>
    <message>
        <source>10 Minutes</source>
        <translation>10 minuuttia</translation>
    </message>
    <message>
        <source>15 Minutes</source>
        <translation>15 minuuttia</translation>
    </message>
    <message>
        <source>Enter PIN</source>
        <translation>Anna PIN-koodi</translation>
    </message>
    <message>
        <source>Please enter your 4-digit PIN.</source>
        <translation>Anna 4-numeroinen PIN-koodisi.</translation>
    </message>
    <message>
        <source>Enter Password</source>
        <translation>Anna salasana</translation>
    </message>
    <message>
        <source>Please confirm the 4-digit PIN.</source>
        <translation>Vahvista 4-numeroinen PIN-koodi.</translation>
    </message>
    <message>
        <source>The two PINs did not match
</source>
        <translation>PIN-koodit eivät täsmää
</translation>
    </message>
    <message>
        <source>Repeat the application password</source>
        <translation>Toista sovelluksen salasana</translation>
    </message>
    <message>
        <source>The two passwords did not match
</source>
        <translation>Salasanat eivät täsmää
</translation>
    </message>
</context>
<context>
    <name>SettingsProxyPage</name>
    <message>
        <source>Proxy Settings</source>
        <translation>Välityspalvelimen asetukset</translation>
    </message>
    <message>
        <source>No Proxy</source>
        <translation>Ei välityspalvelinta</translation>
    </message>
    <message>
        <source>System Proxy</source>
        <translation>Järjestelmän välityspalvelin</translation>
    </message>
    <message>
        <source>Manual Proxy</source>
        <translation>Manuaalinen välityspalvelin</translation>
    </message>
    <message>
        <source>Automatic Proxy</source>
        <translation>Automaattinen välityspalvelin</translation>
    </message>
    <message>
        <source>Proxy Hostname</source>
        <translation>Välityspalvelimen isäntänimi</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Portti</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Käyttäjätunnus</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Salasana</translation>
    </message>
    <message>
        <source>Proxy Configuration URI</source>
        <translation>Välityspalvelimen määritysten URI</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Käytä</translation>
    </message>
</context>
<context>
    <name>SettingsScreen</name>
    <message>
        <source>On Server and Locally</source>
        <translation>Palvelimella ja paikallisesti</translation>
    </message>
    <message>
        <source>On Server only</source>
        <translation>Vain palvelimella</translation>
    </message>
    <message>
        <source>Local Only</source>
        <translation>Vain paikallisesti</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ei mitään</translation>
    </message>
    <message>
        <source>Manual Proxy</source>
        <translation>Manuaalinen välityspalvelin</translation>
    </message>
    <message>
        <source>System Proxy</source>
        <translation>Järjestelmän välityspalvelin</translation>
    </message>
    <message>
        <source>Proxy Configuration URI</source>
        <translation>Välityspalvelimen määritysten URI</translation>
    </message>
    <message>
        <source>No Proxy</source>
        <translation>Ei välityspalvelinta</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Käytössä</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Pois</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Asetukset</translation>
    </message>
    <message>
        <source>Cache</source>
        <translation>Välimuisti</translation>
    </message>
    <message>
        <source>Space Location</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilojen sijainti</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Varmuuskopiointi</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Palvelin</translation>
    </message>
    <message>
        <source>Proxy</source>
        <translation>Välityspalvelin</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Kieli</translation>
    </message>
    <message>
        <source>Application Protection</source>
        <translation>Sovelluksen suojaus</translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation>Lisäasetukset</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Tuki</translation>
    </message>
</context>
<context>
    <name>SettingsServerInformationPage</name>
    <message>
        <source>Host Server</source>
        <translation>Isännöintipalvelin</translation>
    </message>
    <message>
        <source>Server Name</source>
        <translation>Palvelimen nimi</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Omistaja</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Käyttäjätunnus</translation>
    </message>
    <message>
        <source>Contract Number</source>
        <translation>Sopimusnumero</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Salasana</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL-osoite</translation>
    </message>
    <message>
        <source>Hostname</source>
        <translation>Isäntänimi</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Portti</translation>
    </message>
    <message>
        <source>http://</source>
        <translation>http://</translation>
    </message>
    <message>
        <source>Repository ID</source>
        <translation>Varaston tunnus</translation>
    </message>
    <message>
        <source>Root Path</source>
        <translation>Juuripolku</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Luo</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Tallenna</translation>
    </message>
    <message>
        <source>Storage</source>
        <translation>Tallennustila</translation>
    </message>
    <message>
        <source>Total Storage</source>
        <translation>Tallennustila yhteensä</translation>
    </message>
    <message>
        <source>Used Storage</source>
        <translation>Käytetty tallennustila</translation>
    </message>
    <message>
        <source>Inform Owner</source>
        <translation>Ilmoita omistajalle</translation>
    </message>
    <message>
        <source>Inform the owner via email to increase the storage</source>
        <comment>SPACEFOLDER</comment>
        <translation>Pyydä omistajaa sähköpostitse lisäämään tallennustilaa</translation>
    </message>
</context>
<context>
    <name>SettingsServerPage</name>
    <message>
        <source>Host Server</source>
        <translation>Isännöintipalvelin</translation>
    </message>
</context>
<context>
    <name>SettingsSpaceLocationPage</name>
    <message>
        <source>Space Location</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilojen sijainti</translation>
    </message>
    <message>
        <source>Default Space Location</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilojen oletussijainti</translation>
    </message>
    <message>
        <source>Select New Location</source>
        <translation>Valitse uusi sijainti</translation>
    </message>
</context>
<context>
    <name>SettingsSupportPage</name>
    <message>
        <source>Support</source>
        <translation>Tuki</translation>
    </message>
    <message>
        <source>Failed to send support request: %1</source>
        <translation>Tukipyynnön lähettäminen epäonnistui: %1</translation>
    </message>
    <message>
        <source>Attach Log Files</source>
        <translation>Liitä lokitiedostot</translation>
    </message>
    <message>
        <source>Username/ Email address</source>
        <translation>Käyttäjätunnus / sähköpostiosoite</translation>
    </message>
    <message>
        <source>Email address</source>
        <translation>Sähköpostiosoite</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Puhelin</translation>
    </message>
    <message>
        <source>Please describe your problem in detail</source>
        <translation>Kuvaile ongelmasi yksityiskohtaisesti</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Lähetä</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>Tietosuoja</translation>
    </message>
    <message>
        <source>This support request contains folder names, file names and Server URLs. No passwords or file data will be sent or enclosed.</source>
        <translation>Tämä tukipyyntö sisältää kansioiden ja tiedostojen nimiä sekä palvelimien URL-osoitteita. Salasanoja tai tiedostojen sisältöä ei lähetetä eikä liitetä.</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Vahvistus</translation>
    </message>
    <message>
        <source>Support request sent successfully</source>
        <translation>Tukipyyntö lähetettiin</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Virhe</translation>
    </message>
</context>
<context>
    <name>SettingsVersionInfo</name>
    <message>
        <source>Version %1</source>
        <translation>Versio %1</translation>
    </message>
    <message>
        <source>Update available</source>
        <translation>Päivitys saatavilla</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Avaa</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Peruuta</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Hylkää</translation>
    </message>
</context>
<context>
    <name>SettingsWorkingDirectoryPage</name>
    <message>
        <source>Cache</source>
        <translation>Välimuisti</translation>
    </message>
    <message>
        <source>Set Size</source>
        <translation>Aseta koko</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Peruuta</translation>
    </message>
    <message>
        <source>Cache Used</source>
        <translation>Käytetty välimuisti</translation>
    </message>
    <message>
        <source>Data available offline</source>
        <translation>Offline-tilassa käytettävissä olevat tiedot</translation>
    </message>
    <message>
        <source>Default Temporary Data and Cache Location</source>
        <translation>Väliaikaisten tietojen ja välimuistin oletussijainti</translation>
    </message>
    <message>
        <source>Select New Location</source>
        <translation>Valitse uusi sijainti</translation>
    </message>
    <message>
        <source>Restart required</source>
        <translation>Uudelleenkäynnistys tarvitaan</translation>
    </message>
    <message>
        <source>Data location will be moved on restart.</source>
        <translation>Tietojen sijainti siirretään uudelleenkäynnistyksen yhteydessä.</translation>
    </message>
</context>
<context>
    <name>SortBar</name>
    <message>
        <source>By Name</source>
        <translation>Nimen mukaan</translation>
    </message>
    <message>
        <source>By Date</source>
        <translation>Päivämäärän mukaan</translation>
    </message>
</context>
<context>
    <name>SpaceAdvancedPage</name>
    <message>
        <source>Scan on Startup</source>
        <translation>Tarkista käynnistettäessä</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Käytössä</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Pois</translation>
    </message>
    <message>
        <source>Scanning and Monitoring</source>
        <translation>Tarkistus ja valvonta</translation>
    </message>
    <message>
        <source>Periodic</source>
        <translation>Jaksoittainen</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automaattinen</translation>
    </message>
    <message>
        <source>Scan Interval</source>
        <translation>Tarkistusväli</translation>
    </message>
    <message>
        <source>Delete Files in Trash After</source>
        <translation>Poista roskakorin tiedostot ajan kuluttua</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Ei koskaan</translation>
    </message>
    <message>
        <source>Max Versions Stored on Server</source>
        <translation>Palvelimelle tallennettavien versioiden enimmäismäärä</translation>
    </message>
    <message>
        <source>Unlimited</source>
        <translation>Rajoittamaton</translation>
    </message>
</context>
<context>
    <name>SpaceInformationScreen</name>
    <message>
        <source>Space Name</source>
        <translation>Työtilan nimi</translation>
    </message>
    <message>
        <source>Space Location</source>
        <translation>Työtilan sijainti</translation>
    </message>
    <message>
        <source>Size and Files</source>
        <translation>Koko ja tiedostot</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Palvelin</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Lisäasetukset</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Tiedot</translation>
    </message>
    <message>
        <source>Show Error</source>
        <translation>Näytä virhe</translation>
    </message>
    <message>
        <source>Members</source>
        <translation>Jäsenet</translation>
    </message>
    <message>
        <source>Available offline</source>
        <translation>Käytettävissä offline-tilassa</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>Ota käyttöön</translation>
    </message>
    <message>
        <source>Deactivate</source>
        <translation>Poista käytöstä</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Poista</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Palauta</translation>
    </message>
    <message>
        <source>Read-only</source>
        <translation>Vain luku</translation>
    </message>
    <message>
        <source>The Space is read-only</source>
        <translation>Työtila on vain luku -tilassa</translation>
    </message>
    <message>
        <source>Deleted on server</source>
        <translation>Poistettu palvelimelta</translation>
    </message>
    <message>
        <source>The Space has been deleted on the server</source>
        <translation>Työtila on poistettu palvelimelta</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>The Space is offline</source>
        <translation>Työtila on offline-tilassa</translation>
    </message>
    <message>
        <source>Read only</source>
        <translation>Vain luku</translation>
    </message>
    <message>
        <source>Deleting Space</source>
        <translation>Työtilaa poistetaan</translation>
    </message>
    <message>
        <source>Joining Space</source>
        <translation>Työtilaan liitytään</translation>
    </message>
</context>
<context>
    <name>SpaceInformationSizePage</name>
    <message>
        <source>loading...</source>
        <translation>ladataan…</translation>
    </message>
    <message>
        <source>Size Total</source>
        <translation>Koko yhteensä</translation>
    </message>
    <message>
        <source>Size Local</source>
        <translation>Koko paikallisesti</translation>
    </message>
    <message>
        <source>Size in Trash</source>
        <translation>Koko roskakorissa</translation>
    </message>
    <message>
        <source>Files Total</source>
        <translation>Tiedostoja yhteensä</translation>
    </message>
    <message>
        <source>Files Local</source>
        <translation>Tiedostoja paikallisesti</translation>
    </message>
    <message>
        <source>Files in Trash</source>
        <translation>Tiedostoja roskakorissa</translation>
    </message>
</context>
<context>
    <name>SpaceInviteMessageScreen</name>
    <message>
        <source>Message and Protection</source>
        <translation>Viesti ja suojaus</translation>
    </message>
    <message>
        <source>Note: This e-mail will be sent unencrypted. Please do not send sensitive informations.</source>
        <translation>Huomautus: tämä sähköposti lähetetään salaamattomana. Älä lähetä arkaluonteisia tietoja.</translation>
    </message>
    <message>
        <source>Password Protection</source>
        <translation>Salasanasuojaus</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Käytössä</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Pois</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Käytä</translation>
    </message>
</context>
<context>
    <name>SpaceInviteScreen</name>
    <message>
        <source>From User: %1
Space: %2

Message: %3</source>
        <comment>SPACEFOLDER</comment>
        <translation>Käyttäjältä: %1
Työtila: %2

Viesti: %3</translation>
    </message>
    <message>
        <source>Please join my Space.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Liity työtilaani.</translation>
    </message>
    <message>
        <source>Invite</source>
        <translation>Kutsu</translation>
    </message>
    <message>
        <source>Selected members</source>
        <translation>Valitut jäsenet</translation>
    </message>
    <message>
        <source>Message and Protection</source>
        <translation>Viesti ja suojaus</translation>
    </message>
    <message numerus="yes">
        <source>Invitations to %1 sent to %n member(s).</source>
        <translation>
            <numerusform>Kutsut työtilaan %1 lähetetty %n jäsenelle.</numerusform>
            <numerusform>Kutsut työtilaan %1 lähetetty %n jäsenelle.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SpaceListScreen</name>
    <message>
        <source>Information</source>
        <translation>Tiedot</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Kommentit</translation>
    </message>
    <message>
        <source>Disable Offline Availability</source>
        <translation>Poista offline-käytettävyys</translation>
    </message>
    <message>
        <source>Enable Offline Availability</source>
        <translation>Ota offline-käytettävyys käyttöön</translation>
    </message>
    <message>
        <source>Invite Members</source>
        <translation>Kutsu jäseniä</translation>
    </message>
    <message>
        <source>Empty Trash</source>
        <translation>Tyhjennä roskakori</translation>
    </message>
    <message>
        <source>Leave/Delete Space</source>
        <translation>Poistu työtilasta / poista</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Valmis</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Valitse</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Lajittele</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Hae</translation>
    </message>
    <message>
        <source>Space Activities</source>
        <translation>Tapahtumat</translation>
    </message>
    <message>
        <source>Create Space</source>
        <translation>Luo työtila</translation>
    </message>
    <message>
        <source>No search results found.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Hakutuloksia ei löytynyt.</translation>
    </message>
    <message>
        <source>There are currently no Spaces with trashed content.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtiloja, joiden sisältöä on roskakorissa, ei ole tällä hetkellä.</translation>
    </message>
    <message>
        <source>There are currently no inactive Spaces.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Passiivisia työtiloja ei ole tällä hetkellä.</translation>
    </message>
    <message>
        <source>There are currently no active Spaces. &lt;a href=&apos;new_space&apos;&gt;Create a new Space&lt;/a&gt;, accept one of your &lt;a href=&apos;invitations&apos;&gt;invitations&lt;/a&gt; or activate one of your &lt;a href=&apos;inactive_spaces&apos;&gt;inactive Spaces&lt;/a&gt;.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Aktiivisia työtiloja ei ole tällä hetkellä. &lt;a href=&apos;new_space&apos;&gt;Luo uusi työtila&lt;/a&gt;, hyväksy jokin &lt;a href=&apos;invitations&apos;&gt;kutsuistasi&lt;/a&gt; tai aktivoi jokin &lt;a href=&apos;inactive_spaces&apos;&gt;passiivisista työtiloistasi&lt;/a&gt;.</translation>
    </message>
</context>
<context>
    <name>SpaceLocationPage</name>
    <message>
        <source>Select New Location</source>
        <translation>Valitse uusi sijainti</translation>
    </message>
    <message>
        <source>Select location</source>
        <translation>Valitse sijainti</translation>
    </message>
</context>
<context>
    <name>SpaceMembersPage</name>
    <message>
        <source>Members</source>
        <translation>Jäsenet</translation>
    </message>
    <message>
        <source>Invite</source>
        <translation>Kutsu</translation>
    </message>
    <message>
        <source>Re-invite</source>
        <translation>Kutsu uudelleen</translation>
    </message>
    <message>
        <source>Set Permissions</source>
        <translation>Aseta käyttöoikeudet</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Poista</translation>
    </message>
</context>
<context>
    <name>SpaceNamePage</name>
    <message>
        <source>New Name</source>
        <translation>Uusi nimi</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Tallenna</translation>
    </message>
</context>
<context>
    <name>SpaceServerPage</name>
    <message>
        <source>Owner</source>
        <translation>Omistaja</translation>
    </message>
    <message>
        <source>Space ID</source>
        <translation>Työtilan tunnus</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL-osoite</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Muokkaa</translation>
    </message>
    <message>
        <source>Storage</source>
        <translation>Tallennustila</translation>
    </message>
    <message>
        <source>Total Storage</source>
        <translation>Tallennustila yhteensä</translation>
    </message>
    <message>
        <source>Used Storage</source>
        <translation>Käytetty tallennustila</translation>
    </message>
    <message>
        <source>Inform Owner</source>
        <translation>Ilmoita omistajalle</translation>
    </message>
    <message>
        <source>Inform the owner via email to increase the storage</source>
        <comment>SPACEFOLDER</comment>
        <translation>Pyydä omistajaa sähköpostitse lisäämään tallennustilaa</translation>
    </message>
</context>
<context>
    <name>TransferDelegate</name>
    <message>
        <source>Transfers</source>
        <translation>Siirrot</translation>
    </message>
    <message>
        <source>less</source>
        <translation>vähemmän</translation>
    </message>
    <message>
        <source>more</source>
        <translation>enemmän</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) downloading.</source>
        <translation>
            <numerusform>%n tiedosto latautuu.</numerusform>
            <numerusform>%n tiedostoa latautuu.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) uploading.</source>
        <translation>
            <numerusform>%n tiedosto lähetetään.</numerusform>
            <numerusform>%n tiedostoa lähetetään.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TutorialScreen</name>
    <message>
        <source>Welcome</source>
        <translation>Tervetuloa</translation>
    </message>
    <message>
        <source>Spaces offer a safe environment for your documents.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilat tarjoavat asiakirjoillesi turvallisen ympäristön.</translation>
    </message>
    <message>
        <source>Create a Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Luo työtila</translation>
    </message>
    <message>
        <source>You can create a new Space via the side menu.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Voit luoda uuden työtilan sivuvalikosta.</translation>
    </message>
    <message>
        <source>Fast navigation</source>
        <translation>Nopea siirtyminen</translation>
    </message>
    <message>
        <source>Click on an item to access various functions.</source>
        <translation>Napsauta kohdetta käyttääksesi sen toimintoja.</translation>
    </message>
    <message>
        <source>Everything at a glance</source>
        <translation>Kaikki yhdellä silmäyksellä</translation>
    </message>
    <message>
        <source>Clicking the Space icon shows recent activity.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtilan kuvakkeen napsauttaminen näyttää viimeaikaiset tapahtumat.</translation>
    </message>
    <message>
        <source>There are currently no Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtiloja ei ole tällä hetkellä</translation>
    </message>
    <message>
        <source>Have fun with Quillmere!</source>
        <translation>Hauskoja hetkiä Quillmeren parissa!</translation>
    </message>
    <message>
        <source>Create Space</source>
        <comment>SPACEFOLDER</comment>
        <translation>Luo työtila</translation>
    </message>
    <message>
        <source>Let’s go!</source>
        <translation>Aloitetaan!</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Ohita</translation>
    </message>
</context>
<context>
    <name>UserSpaceListScreen</name>
    <message>
        <source>Re-invite</source>
        <translation>Kutsu uudelleen</translation>
    </message>
    <message>
        <source>Set Permissions</source>
        <translation>Aseta käyttöoikeudet</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Poista</translation>
    </message>
    <message>
        <source>Spaces</source>
        <translation>Työtilat</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Valmis</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Valitse</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Lajittele</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Hae</translation>
    </message>
    <message>
        <source>No Spaces found.</source>
        <comment>SPACEFOLDER</comment>
        <translation>Työtiloja ei löytynyt.</translation>
    </message>
</context>
<context>
    <name>VersionDelegate</name>
    <message>
        <source>(Deleted)</source>
        <translation>(Poistettu)</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Preparing login...</source>
        <translation>Valmistellaan kirjautumista…</translation>
    </message>
    <message>
        <source>Active Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation>Aktiiviset työtilat</translation>
    </message>
    <message>
        <source>Inactive Spaces</source>
        <comment>SPACEFOLDER</comment>
        <translation>Passiiviset työtilat</translation>
    </message>
    <message>
        <source>Trash</source>
        <translation>Roskakori</translation>
    </message>
    <message>
        <source>Select action:</source>
        <translation>Valitse toiminto:</translation>
    </message>
    <message>
        <source>Move to Folder</source>
        <translation>Siirrä kansioon</translation>
    </message>
    <message>
        <source>Copy to Space or Folder</source>
        <comment>SPACEFOLDER</comment>
        <translation>Kopioi työtilaan tai kansioon</translation>
    </message>
    <message>
        <source>Show in File System</source>
        <translation>Näytä tiedostojärjestelmässä</translation>
    </message>
    <message>
        <source>Open with...</source>
        <translation>Avaa sovelluksella…</translation>
    </message>
    <message>
        <source>Attach to Email</source>
        <translation>Liitä sähköpostiin</translation>
    </message>
    <message>
        <source>Send to Printer</source>
        <translation>Tulosta</translation>
    </message>
    <message>
        <source>Open in...</source>
        <translation>Avaa kohteessa…</translation>
    </message>
    <message>
        <source>Save to Photo Album</source>
        <translation>Tallenna valokuva-albumiin</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Jaa</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>Siirrä roskakoriin</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Peruuta</translation>
    </message>
    <message>
        <source>Search for files:</source>
        <translation>Hae tiedostoja:</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Kaikki</translation>
    </message>
    <message>
        <source>Conflicted or Invalid Paths</source>
        <translation>Ristiriidat tai virheelliset polut</translation>
    </message>
    <message>
        <source>conflicted files or invalid paths</source>
        <translation>ristiriitaiset tiedostot tai virheelliset polut</translation>
    </message>
    <message>
        <source>Missing Files or Versions</source>
        <translation>Puuttuvat tiedostot tai versiot</translation>
    </message>
    <message>
        <source>missing files or versions</source>
        <translation>puuttuvat tiedostot tai versiot</translation>
    </message>
    <message>
        <source>Files Not yet Uploaded</source>
        <translation>Lähettämättömät tiedostot</translation>
    </message>
    <message>
        <source>files not yet uploaded</source>
        <translation>lähettämättömät tiedostot</translation>
    </message>
    <message>
        <source>Published Files</source>
        <translation>Julkaistut tiedostot</translation>
    </message>
    <message>
        <source>published files</source>
        <translation>julkaistut tiedostot</translation>
    </message>
    <message>
        <source>Files with Comments</source>
        <translation>Kommentoidut tiedostot</translation>
    </message>
    <message>
        <source>files with comments</source>
        <translation>kommentoidut tiedostot</translation>
    </message>
    <message>
        <source>Enter PIN</source>
        <translation>Anna PIN-koodi</translation>
    </message>
    <message>
        <source>Please enter your 4-digit PIN.</source>
        <translation>Anna 4-numeroinen PIN-koodisi.</translation>
    </message>
    <message>
        <source>Enter Password</source>
        <translation>Anna salasana</translation>
    </message>
    <message>
        <source>Enter your application password.</source>
        <translation>Anna sovelluksen salasana.</translation>
    </message>
    <message>
        <source>Please enter your account password.</source>
        <translation>Anna tilisi salasana.</translation>
    </message>
</context>
</TS>
