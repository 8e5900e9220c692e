// The channel from the API to the user interface: one instance for every
// thread, and signals that carry their arguments to a connected screen.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <QSignalSpy>

#include "api/CHttpApiSignals.h"

TEST(HttpApiSignals, OneInstanceForEveryThread)
{
    std::vector<CHttpApiSignals*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = httpApiSignals(); });
    for (std::thread& thread : threads)
        thread.join();
    for (CHttpApiSignals* instance : seen)
        EXPECT_EQ(instance, httpApiSignals());
    EXPECT_EQ(httpApiSignals()->parent(), nullptr);
}

TEST(HttpApiSignals, SignalsCarryTheirArguments)
{
    CHttpApiSignals* api = httpApiSignals();
    const QVariantList path {QVariantMap {{"SpaceID", 3u}, {"FileID", 9u}, {"Path", "/"}, {"Name", "a.txt"}}};
    QSignalSpy create(api, &CHttpApiSignals::createSpace);
    QSignalSpy invite(api, &CHttpApiSignals::inviteMember);
    QSignalSpy comment(api, &CHttpApiSignals::showFileVersionComment);
    QSignalSpy space(api, &CHttpApiSignals::showSpaceInfo);
    QSignalSpy invitations(api, &CHttpApiSignals::showInvitations);
    emit api->createSpace(QStringLiteral("/home/u/Projects"));
    emit api->inviteMember(7);
    emit api->showFileVersionComment(3, false, true, 9, 11, 0, path);
    emit api->showSpaceInfo(3, true, false);
    emit api->showInvitations();
    ASSERT_EQ(create.count(), 1);
    EXPECT_EQ(create.at(0).at(0).toString(), QStringLiteral("/home/u/Projects"));
    ASSERT_EQ(invite.count(), 1);
    EXPECT_EQ(invite.at(0).at(0).toUInt(), 7u);
    ASSERT_EQ(comment.count(), 1);
    EXPECT_EQ(comment.at(0).at(2).toBool(), true);
    EXPECT_EQ(comment.at(0).at(4).toUInt(), 11u);
    EXPECT_EQ(comment.at(0).at(6).toList(), path);
    ASSERT_EQ(space.count(), 1);
    EXPECT_TRUE(space.at(0).at(1).toBool());
    EXPECT_EQ(invitations.count(), 1);
}
