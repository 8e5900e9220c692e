// The registration commands against the test server: exact bodies, reply
// cases and the message family.
#include <functional>

#include <gtest/gtest.h>

#include "CXMLReader.h"
#include "RegTestSupport.h"
#include "cryptography/CSAsymKey.h"
#include "cryptography/CSBaseKey.h"

namespace {

// Part of nearly every expected body. The bodies are compared character by character, so a new
// client version has to be entered here too.
const QString kVersion = QStringLiteral("<clientversion>4.1.0.1316</clientversion>");

} // namespace

using RegistrationCommandsTest = RegTransportTest;

TEST_F(RegistrationCommandsTest, BodiesAndResults)
{
    auto reg = client();
    // These variables are shared by all cases through capture by reference and keep their values
    // from one case to the next. A case that expects an output to be empty or untouched therefore
    // has to set it first.
    QString text1;
    QString text2;
    QByteArray bytes;
    qint64 number = -1;
    quint64 unsignedNumber = 0;
    // One command call and what is expected of it. A null body skips the comparison of the
    // request, and an empty check means there is nothing more to look at. The call returns the
    // client's result, which need not be the number in the reply.
    struct Case
    {
        const char* name;
        const char* command;
        QByteArray reply; // empty: the server's own answer
        std::function<int()> call;
        QString body;
        int result;
        std::function<void()> check;
    };
    // The authenticate request carries the locale of the machine, so the expected body takes it
    // from the same function and not from a constant.
    const QString locale = CRegistration::currentLocaleName();
    // The cases run in this order and some build on earlier ones: getMessage reads the message
    // queued before the loop, and deleteMessage then removes it. Replies that can't be used have
    // results of their own: a status of "abc" gives -1006, a missing status or intresult gives
    // -2000. getActivation has no way to hand out a positive number, so an intresult of 12 comes
    // back as 0.
    const Case cases[] = {
        {"getactivation", "getactivation", {}, [&] { return reg->getActivation(); }, kVersion, 0, {}},
        {"changeEmail", "changeEmail", {}, [&] { return reg->changeEmail(QStringLiteral("n@x.example")); },
         kVersion + QStringLiteral("<email>n@x.example</email>"), 0, {}},
        {"setpassword", "setpassword", "<intresult>0</intresult><shadowkey>sk</shadowkey>",
         [&] { return reg->setPassword(QStringLiteral("nh"), QString(), &text1); },
         QStringLiteral("<enduser><newmd5password>nh</newmd5password>") + kVersion + QStringLiteral("</enduser>"), 0,
         [&] { EXPECT_EQ(text1, QStringLiteral("sk")); }},
        {"setpasswordbytmp escapes the user name", "setpasswordbytmp", {},
         [&] { return reg->setPasswordByTmp(QStringLiteral("a<b"), QStringLiteral("nh"), QStringLiteral("np"),
                                            QStringLiteral("tp"), nullptr); },
         QStringLiteral("<enduser><username><![CDATA[a<b]]></username><newmd5password>nh</newmd5password>"
                        "<newpassword>np</newpassword><tmppassword>tp</tmppassword>")
             + kVersion + QStringLiteral("</enduser>"),
         0, {}},
        {"remove", "remove", {}, [&] { return reg->remove(m_Login.get()); }, kVersion, 0, {}},
        {"authenticate", "authenticate", "<status>3</status><username>al</username><md5password>m</md5password>"
                                         "<url>u</url><shadowkey>s</shadowkey>",
         [&] { return reg->authenticate(QStringLiteral("tok"), QStringLiteral("acme"), 0, &text1, &text2, nullptr,
                                        nullptr); },
         QStringLiteral("<enduser><authtoken>tok</authtoken><distributor>acme</distributor><clientdist></clientdist>"
                        "<language>%1</language></enduser>").arg(locale),
         3, [&] { EXPECT_EQ(text1, QStringLiteral("al")); EXPECT_EQ(text2, QStringLiteral("m")); }},
        {"authenticate: status not a number", "authenticate", "<status>abc</status>",
         [&] { return reg->authenticate(QStringLiteral("t"), QString(), 2, nullptr, nullptr, nullptr, nullptr); },
         QStringLiteral("<enduser><authtoken>t</authtoken><distributor></distributor><clientdist></clientdist>"
                        "<language>%1</language><capability>2</capability></enduser>").arg(locale),
         -1006, {}},
        {"authenticate: no status", "authenticate", "<nothing/>",
         [&] { return reg->authenticate(QStringLiteral("t"), QString(), 0, nullptr, nullptr, nullptr, nullptr); }, {},
         -2000, {}},
        {"prelogin -13", "prelogin", "<intresult>-13</intresult><servername>RegTwo</servername>"
                                     "<clientsettings>cs</clientsettings><distributor>d</distributor>",
         [&] { text1.clear(); text2.clear();
               // With -13 only the server name is handed out. The settings in the reply are
               // dropped, so text1 stays empty although the reply contains "cs".
               return reg->getPreLoginSettings(QStringLiteral("u"), &text1, &text2, nullptr, &bytes, nullptr); },
         {}, -13, [&] { EXPECT_TRUE(text1.isEmpty()); EXPECT_EQ(text2, QStringLiteral("RegTwo")); }},
        {"prelogin 0", "prelogin", "<intresult>0</intresult><servername>RegTwo</servername>"
                                   "<clientsettings>cs</clientsettings><regserverlist>[x]</regserverlist>",
         [&] { text1.clear(); text2.clear();
               // With 0 it is the other way round: settings and server list are handed out, and
               // the server name in the reply is ignored.
               return reg->getPreLoginSettings(QStringLiteral("u"), &text1, &text2, nullptr, &bytes, nullptr); },
         {}, 0, [&] { EXPECT_EQ(text1, QStringLiteral("cs")); EXPECT_TRUE(text2.isEmpty()); EXPECT_EQ(bytes, "[x]"); }},
        {"search", "search", {}, [&] { return reg->search(false, QStringLiteral("al"), true, nullptr); },
         kVersion + QStringLiteral("<askkxns>true</askkxns><searchphrase>al</searchphrase>"), 0, {}},
        {"lookupemail", "lookupemail", {}, [&] { return reg->search(true, QStringLiteral("al"), false, nullptr); },
         kVersion + QStringLiteral("<askkxns>false</askkxns><searchphrase>al</searchphrase>"), 0, {}},
        {"getinfo carries all 64 bits", "getinfo", {},
         [&] { setLogin([](CLoginSharedData& d) { d.m_DeviceID = 0x100000000ull + kDevice; });
               // The device number is 4294967296 + 4711 = 4294972007, which doesn't fit into 32
               // bits. The body has to carry all of it, while the authorization block carries just
               // the lower 32 bits, 4711.
               int r = 1; text1 = reg->getInfo(&r); return r; },
         QStringLiteral("<deviceid>4294972007</deviceid>") + kVersion, 0,
         [&] { EXPECT_TRUE(text1.contains(QLatin1String("<intresult>0</intresult>")));
               EXPECT_TRUE(authorizationOf(m_Server->requests().last()).contains(QLatin1String("<deviceid>4711<")));
               // Later cases run with the same login, so the device number has to be put back.
               setLogin([](CLoginSharedData& d) { d.m_DeviceID = kDevice; }); }},
        {"setinfo: a blob type without content sends no list", "setinfo", {},
         [&] { return reg->setInfo(QStringLiteral("de"), QString(), QStringLiteral("pic"), QStringLiteral("g1"),
                                   QByteArray()); },
         kVersion + QStringLiteral("<language>de</language>"), 0, {}},
        {"getUserBlob: empty type", "getUserBlob", "<intresult>0</intresult><type></type>",
         [&] { return reg->getUserBlob(QStringLiteral("sec"), QStringLiteral("g1"), &bytes); },
         kVersion + QStringLiteral("<pubdatasecret>sec</pubdatasecret><globalid>g1</globalid>"), -2005, {}},
        {"getUserBlob: no type", "getUserBlob", "<intresult>0</intresult>",
         [&] { return reg->getUserBlob(QStringLiteral("sec"), QStringLiteral("g1"), &bytes); }, {}, -1006, {}},
        {"getPublicUserData for another user", "getPublicUserData",
         "<intresult>0</intresult><userid>8</userid><pubmod>5</pubmod><email>e</email>",
         [&] { unsignedNumber = 77; text1 = QStringLiteral("kept");
               // The reply names user 8 where user 7 was asked for. The call still returns 0, but
               // it must not fill in foreign data; the preset 77 and "kept" show that both outputs
               // were left alone.
               return reg->getPublicUserData(7, QStringLiteral("s"), &unsignedNumber, &text1, nullptr); },
         kVersion + QStringLiteral("<userid>7</userid><pubdatasecret>s</pubdatasecret>"), 0,
         [&] { EXPECT_EQ(unsignedNumber, 77u); EXPECT_EQ(text1, QStringLiteral("kept")); }},
        {"revoke", "revoke", {},
         [&] { return reg->revoke(QString(), QStringLiteral("e@x.example"), QStringLiteral("h"), true); },
         QStringLiteral("<enduser>") + kVersion
             + QStringLiteral("<emailoruser>e@x.example</emailoruser><email>e@x.example</email>"
                              "<regservername>RegOne</regservername><spacehash>h</spacehash><ownspace>true</ownspace>"
                              "</enduser>"),
         0, {}},
        {"getparcels", "getparcels", {}, [&] { return reg->getParcels("<parcel>1</parcel>", nullptr); },
         kVersion + QStringLiteral("<parcel>1</parcel>"), 0, {}},
        {"sendEmail", "sendEmail", {},
         [&] { return reg->sendEmail(QStringLiteral("bob"), QStringLiteral("b@x.example"), QStringLiteral("hi"),
                                     QStringLiteral("Sp"), QStringLiteral("acme"), 2); },
         kVersion + QStringLiteral("<emailoruser>bob</emailoruser><username>bob</username><text>hi</text>"
                                   "<space>Sp</space><distributor>acme</distributor><sender>alice</sender>"
                                   "<senderemail></senderemail><invitationtype>2</invitationtype>"),
         0, {}},
        {"sendNotification", "sendNotification", "<intresult>0</intresult><failurelist>carol</failurelist>",
         [&] { return reg->sendNotification(QStringLiteral("acme"), 3, {QStringLiteral("bob"), QStringLiteral("carol")},
                                            QStringLiteral("s"), QStringLiteral("t"), &number, &text1); },
         QStringLiteral("<enduser>") + kVersion
             + QStringLiteral("<distributor>acme</distributor></enduser><message><type>3</type><recievers>"
                              "<username>bob</username><username>carol</username></recievers><subject>s</subject>"
                              "<text>t</text></message>"),
         0, [&] { EXPECT_EQ(text1, QStringLiteral("carol")); EXPECT_EQ(number, 0); }},
        {"getMessage", "getMessage", {},
         [&] { int r = 1; text1 = reg->getMessage(QStringLiteral("acme"), QString(), QStringLiteral("linux"), -1, &r);
               // getMessage returns the reply text and gives its result through the pointer. The
               // preset 1 makes sure that a 0 was really written.
               return r; },
         kVersion + QStringLiteral("<distributor>acme</distributor><platform>linux</platform>"
                                   "<lastmessageid>-1</lastmessageid><offset>0</offset>"),
         0, [&] { EXPECT_TRUE(text1.contains(QLatin1String("<messageid>1</messageid><message>&lt;invite/></message>")))
                      << text1.toStdString(); }},
        {"deleteMessage", "deleteMessage", {}, [&] { return reg->deleteMessage(1); },
         kVersion + QStringLiteral("<messageid>1</messageid>"), 0,
         [&] { EXPECT_TRUE(m_Server->queue(kDevice).isEmpty()); }},
        {"querycapability without servercap", "querycapability",
         "<intresult>0</intresult><capability>9</capability><servercap></servercap>",
         [&] { unsignedNumber = 5; quint64 cap = 0; const int r = reg->queryCapability(QStringLiteral("a"), 4, &cap,
                                                                                        &unsignedNumber);
               // cap is local to the call, so it is checked here and not in the check function.
               // The preset 5 in unsignedNumber has to be overwritten with 0, since an empty
               // servercap counts as none.
               EXPECT_EQ(cap, 9u); return r; },
         kVersion + QStringLiteral("<action>a</action><capability>4</capability>"), 0,
         [&] { EXPECT_EQ(unsignedNumber, 0u); }},
        {"an intresult of 12 without out-parameter", "getactivation", "<intresult>12</intresult>",
         [&] { return reg->getActivation(); }, {}, 0, {}},
        {"a missing intresult with out-parameter", "deleteMessage", "<nothing/>", [&] { return reg->deleteMessage(2); },
         {}, -2000, {}},
    };
    // Must come before the loop: this is message 1, which the getMessage and deleteMessage cases
    // expect in the queue of the device.
    m_Server->queueMessage(kDevice, QStringLiteral("invite-user"), QStringLiteral("<invite/>"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a canned reply the test server answers from its own data.
        if (!c.reply.isEmpty())
            m_Server->setReply(QLatin1String(c.command), c.reply);
        EXPECT_EQ(c.call(), c.result);
        const auto sent = commandRequests();
        // The checks below take the last request; on an empty list that would be undefined, so the
        // test stops here.
        ASSERT_FALSE(sent.isEmpty());
        EXPECT_EQ(sent.last().command, QLatin1String(c.command));
        // Asks for null, not for empty: a case could still demand an empty body with an empty
        // string that isn't null.
        if (!c.body.isNull()) {
            EXPECT_EQ(bodyOf(sent.last()), c.body);
        }
        if (c.check)
            c.check();
        // Takes the canned reply back, so that it can't answer a later case with the same command.
        m_Server->setReply(QLatin1String(c.command), QByteArray());
        // Comes after the check, because a check may still read the recorded requests.
        m_Server->clearRequests();
    }
}

TEST_F(RegistrationCommandsTest, TextAndDataReplies)
{
    auto reg = client();
    m_Server->setServerList(m_Server->listGroup());
    m_Server->setRepository("depot bytes");
    // The server keeps blobs and public data in their encrypted form. They are stored that way
    // here, and the plain text expected further down shows that the client decrypts them.
    m_Server->setUserBlob(QStringLiteral("g1"), QStringLiteral("pic"), CRegistration::encryptUserBlob("picture"));
    m_Server->setPublicData(7, 3, QStringLiteral("al@x.example"), CRegistration::encryptPublicUserData("{\"n\":1}"));
    int result = 1;
    // This call returns the whole reply document, not just the list, so the list has to be read
    // out of the XML below.
    const QString list = reg->getRegServerList(&result, 0);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(list.endsWith(QLatin1String("</quillmere>")));
    CXMLReader reader;
    ASSERT_TRUE(reader.loadInXMLByString(list));
    // The list itself contains line breaks and brackets and must survive the way through the XML
    // byte for byte.
    EXPECT_EQ(reader.getString(QStringLiteral("list")).toUtf8(), m_Server->listGroup());
    EXPECT_EQ(reg->getRepository(&result), QByteArray("depot bytes"));
    EXPECT_EQ(result, 0);
    QByteArray blob;
    EXPECT_EQ(reg->getUserBlob(QStringLiteral("s"), QStringLiteral("g1"), &blob), 0);
    EXPECT_EQ(blob, QByteArray("picture"));
    quint64 pubMod = 0;
    QString email;
    QString data;
    EXPECT_EQ(reg->getPublicUserData(7, QStringLiteral("s"), &pubMod, &email, &data), 0);
    EXPECT_EQ(pubMod, 3u);
    EXPECT_EQ(email, QStringLiteral("al@x.example"));
    EXPECT_EQ(data, QStringLiteral("{\"n\":1}"));
    // A blob stored with setinfo comes back through the account storage's hook.
    ASSERT_EQ(reg->setInfo(QString(), QStringLiteral("x"), QStringLiteral("pic"), QStringLiteral("g2"), "second"), 0);
    // With a type and content the request does carry a blob list, unlike the setinfo case above
    // that has a type only.
    EXPECT_TRUE(bodyOf(commandRequests().last()).contains(QLatin1String("<userbloblist><userblob><type>pic</type>")));
    EXPECT_EQ(reg->getUserBlob(QStringLiteral("s"), QStringLiteral("g2"), &blob), 0);
    EXPECT_EQ(blob, QByteArray("second"));
    // The password request goes encrypted without an authorization block.
    m_Server->setReply(QStringLiteral("sendPasswd"), "<intresult>-5</intresult><url>u</url><servername>RegTwo</servername>");
    QString url;
    QString server;
    // A negative result doesn't keep the outputs from being filled: with -5 the caller still gets
    // the address and the name of the other server.
    EXPECT_EQ(reg->sendPassword(QStringLiteral("alice"), QStringLiteral("acme"), &url, &server), -5);
    EXPECT_EQ(url, QStringLiteral("u"));
    EXPECT_EQ(server, QStringLiteral("RegTwo"));
    EXPECT_FALSE(commandRequests().last().plain.contains(QLatin1String("<authorization>")));
    EXPECT_TRUE(commandRequests().last().encrypted);
}

TEST_F(RegistrationCommandsTest, SendReachesEveryDeviceOfTheUser)
{
    // Three devices of bob with keys made elsewhere; the client holds two.
    QTemporaryDir otherFolder;
    // A second key cache with a file of its own stands for bob's devices. It holds their private
    // keys, while the client's process-wide store gets public blocks at most, so a message can be
    // read only through otherStore.
    XRGMCache other;
    other.setFilePath(CPath(otherFolder.filePath(QStringLiteral("XRGM.Keys"))));
    XRGMStore otherStore(&other);
    ASSERT_TRUE(otherStore.initialize());
    for (quint64 device : {201ull, 202ull, 203ull}) {
        const QByteArray name = makeKeyName(device, QStringLiteral("RegOne")).toUtf8();
        // Drops a key of this name from the client's store, so that the client knows exactly the
        // devices given to it below.
        regTestRemoveKey(QString::fromUtf8(name));
        // Each device has a DH and an RSA key under one name, which is why the export yields two
        // blocks and the server takes both.
        ASSERT_TRUE(otherStore.generateKey(CSAsymKey::KindDH, 256, name.constData()));
        ASSERT_TRUE(otherStore.generateKey(CSAsymKey::KindRSA, 1024, name.constData()));
        CSVarchar first;
        CSVarchar second;
        ASSERT_TRUE(otherStore.exportPublicKeyBlocks(name.constData(), &first, second));
        m_Server->addDevice(QStringLiteral("bob"), device, first.text(), second.text());
        // Device 203 is known to the server but not to the client, which forces the client to
        // fetch a key in the middle of sending.
        if (device != 203) {
            XRGMStore().installKey(name.constData(), first.text());
            XRGMStore().installKey(name.constData(), second.text());
        }
    }
    auto reg = client();
    ASSERT_EQ(reg->sendMessage(QStringLiteral("bob"), QStringLiteral("<msg>hello</msg>"), QStringLiteral("hash"),
                               QStringLiteral("invite-user")),
              0);
    EXPECT_EQ(commandRequests().size(), 5);
    QStringList commands;
    for (const auto& request : commandRequests())
        commands << request.command;
    // getdeviceid yields the first device, and the reply to each send names the next one. The
    // client has the keys for 201 and 202 and sends at once; for 203 it has to ask with getkey
    // before the last send. That makes five requests.
    EXPECT_EQ(commands, (QStringList{QStringLiteral("getdeviceid"), QStringLiteral("send"), QStringLiteral("send"),
                                     QStringLiteral("getkey"), QStringLiteral("send")}));
    // The fetched key stays in the client's store.
    EXPECT_TRUE(regTestHasKey(makeKeyName(203, QStringLiteral("RegOne"))));
    // Each device can read its copy.
    for (quint64 device : {201ull, 202ull, 203ull}) {
        const auto queued = m_Server->queue(device);
        // Must stop the test on a wrong size, since the lines below access the first entry.
        ASSERT_EQ(queued.size(), 1) << device;
        EXPECT_EQ(queued[0].mtype, QStringLiteral("invite-user"));
        EXPECT_EQ(queued[0].spaceHash, QStringLiteral("hash"));
        CSVarbin plain;
        ASSERT_TRUE(otherStore.decryptMessage(queued[0].text.toUtf8().constData(), CSBaseKey::defaultPassPhrase(), plain));
        // The decrypted data is taken with its length, so nothing relies on a terminating zero.
        EXPECT_EQ(QByteArray(plain.chars(), int(plain.length())), QByteArray("<msg>hello</msg>"));
    }
    // A user without devices gets nothing.
    m_Server->clearRequests();
    // Having no devices isn't an error: the result is 0, and the single request is the question
    // for the first device.
    EXPECT_EQ(reg->sendMessage(QStringLiteral("nobody"), QStringLiteral("x"), QString(), QStringLiteral("kick-user")), 0);
    EXPECT_EQ(commandRequests().size(), 1);
    // A server that names the same next device again and again: the walk
    // ends with an error instead of sending for ever.
    m_Server->clearRequests();
    // From now on each send is answered with device 202 as the next one.
    m_Server->setReply(QStringLiteral("send"), "<intresult>202</intresult>");
    EXPECT_EQ(reg->sendMessage(QStringLiteral("bob"), QStringLiteral("<msg>again</msg>"), QStringLiteral("hash"),
                  QStringLiteral("invite-user")),
        int(CRegServerAccess::eBadReply));
    // getdeviceid, the send to 201, whose reply names 202, and the send to 202, whose reply names
    // 202 again. There the walk ends with eBadReply, before a fourth request.
    EXPECT_EQ(commandRequests().size(), 3);
    m_Server->setReply(QStringLiteral("send"), QByteArray());
}

TEST_F(RegistrationCommandsTest, StoreAndForwardNeedsTheServerKey)
{
    auto reg = client();
    // SetUp has removed the server's key, and the message has to be encrypted for the server. The
    // call fails before anything goes out, as the request count of 0 shows.
    EXPECT_EQ(reg->sendsf(QStringLiteral("b@x.example"), QString(), QStringLiteral("msg"), QStringLiteral("h")),
              CRegServerAccess::eEncrypt);
    EXPECT_EQ(m_Server->requestCount(), 0);
    // An ordinary command makes the client learn the server's key, after which the same call
    // succeeds.
    ASSERT_EQ(reg->getActivation(), 0);
    m_Server->clearRequests();
    EXPECT_EQ(reg->sendsf(QStringLiteral("b@x.example"), QString(), QStringLiteral("msg"), QStringLiteral("h")), 0);
    const QString body = bodyOf(commandRequests().last());
    // The origin is the device number of the login. Only the start is compared, up to the opening
    // of the encrypted block, because the encrypted text itself can't be written down as an
    // expected value.
    EXPECT_TRUE(body.startsWith(QStringLiteral("<enduser>") + kVersion
                                + QStringLiteral("<origin>4711</origin><email>b@x.example</email></enduser>"
                                                 "<spacehash>h</spacehash><message>-----BEGIN ")))
        << body.toStdString();
}
