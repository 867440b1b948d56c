//===- library_lifecycle_test.cpp - Loading, counting and locking across processes ---===//
#include "tests/link/LinkFixture.h"
#include "tests/support/OtherUser.h"

#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using LibraryLifecycle = LinkFixture;

// Two peers share one block. The first finds it with no server window and both ring indices at
// zero. The second only raises the process count, and each exit lowers the count again.
TEST_F(LibraryLifecycle, FirstProcessMakesTheBlockAndSecondOnlyCountsItself)
{
    auto first = startPeer();
    EXPECT_EQ(first->call1("info"), "0 clients=0 adl=0 processes=1 banner=KELMOR32.DLL Version 3.2");
    // The block is a view of the shared records, so the peers' writes show up in its fields; the
    // reference is still read after both peers have exited.
    LinkSharedBlock& b = block();
    EXPECT_EQ(b.serverWindow, 0u);
    EXPECT_EQ(b.ring.writeIndex, 0);
    EXPECT_EQ(b.ring.readIndex, 0);

    auto second = startPeer();
    EXPECT_EQ(second->call1("info"), "0 clients=0 adl=0 processes=2 banner=KELMOR32.DLL Version 3.2");

    second->call("exit");
    EXPECT_EQ(second->wait(), 0);
    // The count is read only after wait(), so the exited peer's unload has finished before the
    // check.
    EXPECT_EQ(b.info.processCount, 1);
    first->call("exit");
    EXPECT_EQ(first->wait(), 0);
    EXPECT_EQ(b.info.processCount, 0) << "the last process uncounts itself on unload";
}

// A window registered by one peer would show as clients=1 if the block survived. The fresh peer
// sees clients=0 and processes=1, so the block was made anew once both users had ended.
TEST_F(LibraryLifecycle, BlockStartsAfreshOnceEveryUserHasEnded)
{
    {
        auto a = startPeer();
        auto b = startPeer();
        std::string w = a->call1("window");
        ASSERT_EQ(a->call1("register " + w), "0");
        a->call("exit");
        b->call("exit");
        // Both peers are waited for inside the scope, so no earlier user is alive when the fresh
        // peer starts.
        a->wait();
        b->wait();
    }
    auto fresh = startPeer();
    EXPECT_EQ(fresh->call1("info"), "0 clients=0 adl=0 processes=1 banner=KELMOR32.DLL Version 3.2");
}

// SIGKILL gives the killed peer no unload, so its slot and count stay in the block. Even so, once
// the survivor exits, the next peer still gets a fresh block.
TEST_F(LibraryLifecycle, BlockStartsAfreshAfterAUserWasKilled)
{
    {
        auto killed = startPeer();
        auto other = startPeer();
        std::string w = killed->call1("window");
        ASSERT_EQ(killed->call1("register " + w), "0");
        ASSERT_EQ(other->call1("info"), "0 clients=1 adl=0 processes=2 banner=KELMOR32.DLL Version 3.2");
        killed->kill(SIGKILL);
        killed->wait();
        // The survivor still sees the dead one's slot and count: they live in the block.
        EXPECT_EQ(other->call1("info"), "0 clients=1 adl=0 processes=2 banner=KELMOR32.DLL Version 3.2");
        other->call("exit");
        other->wait();
    }
    auto fresh = startPeer();
    EXPECT_EQ(fresh->call1("info"), "0 clients=0 adl=0 processes=1 banner=KELMOR32.DLL Version 3.2");
}

TEST_F(LibraryLifecycle, FailingMappingShowsBothBoxesAndEveryExportAnswersNoLink)
{
    testsupport::TempDir dir;
    // A session name too long for any object name makes the system refuse the mutex and the block.
    std::string session(300, 's');
    // The session name reaches the peer through its environment, and stderr goes to a file so the
    // boxes can be read after the peer exits.
    auto peer = startPeer({ "VARNEX_SESSION=" + session }, dir.file("stderr"));
    // With neither mutex nor block, every export that needs the block answers 256 and status
    // answers null.
    EXPECT_EQ(peer->call1("register 5"), "256");
    EXPECT_EQ(peer->call1("release 5"), "256");
    EXPECT_EQ(peer->call1("put 5 1 1012 0"), "256");
    EXPECT_EQ(peer->call1("status"), "null");
    EXPECT_EQ(peer->call1("notice 1 66 1 0 0 0"), "256");
    EXPECT_EQ(peer->call1("put 5 1 1098 0"), "0") << "starting the server needs no block";
    // The events list holds only the one EXEC, from the put of 1098, so the earlier register did
    // not start the server.
    EXPECT_EQ(peer->call("events"), (std::vector<std::string> { "EXEC Kelmor32.exe 10" }))
        << "no registration started the server";
    peer->call("exit");
    EXPECT_EQ(peer->wait(), 0);

    // The three boxes must appear in order: the mutex first, then the file mapping, then the view.
    std::string boxes = testsupport::ReadFile(dir.file("stderr"));
    size_t mutexBox = boxes.find("cannot create ecximerdll32mutex");
    size_t mappingBox = boxes.find("TSharedmemory createfilemapping error");
    size_t viewBox = boxes.find("Tfilemapping map view error");
    EXPECT_NE(mutexBox, std::string::npos) << boxes;
    ASSERT_NE(mappingBox, std::string::npos) << boxes;
    ASSERT_NE(viewBox, std::string::npos) << boxes;
    EXPECT_LT(mutexBox, mappingBox);
    EXPECT_LT(mappingBox, viewBox);
}

TEST_F(LibraryLifecycle, BlockTooSmallForTheRecordsGetsNoViewAndAnswersNoLink)
{
    testsupport::TempDir dir;
    // The test takes the block's name first with a 4096-byte mapping. The peer then opens an
    // existing block too small for its records. CreatedHere confirms no leftover block was reused.
    auto small = FileMapping::Create(LinkBlockName, 4096);
    ASSERT_TRUE(small);
    ASSERT_TRUE(small->CreatedHere());
    auto peer = startPeer({}, dir.file("stderr"));
    EXPECT_EQ(peer->call1("status"), "null");
    EXPECT_EQ(peer->call1("register 5"), "256");
    EXPECT_EQ(peer->call1("notice 3 66 1 0 0 0"), "256");
    peer->call("exit");
    // A zero exit status shows the peer never faulted reading beyond the 4096 bytes.
    EXPECT_EQ(peer->wait(), 0) << "the library must not touch the block past its end";
    EXPECT_NE(testsupport::ReadFile(dir.file("stderr")).find("Tfilemapping map view error"), std::string::npos);
}

// The client waits only 50 ms. While the holder keeps the mutex, each client call times out and
// answers 261, but only the first time-out of a run raises the box.
TEST_F(LibraryLifecycle, OneMutexTimeoutBoxPerRunOfTimeouts)
{
    auto holder = startPeer();
    auto client = startPeer({ "VARNEX_LINK_TIMEOUT_MS=50" });
    std::string w = client->call1("window");
    ASSERT_EQ(holder->call1("lock"), "0");

    EXPECT_EQ(client->call1("register " + w), "261");
    EXPECT_EQ(client->call1("release " + w), "261");
    EXPECT_EQ(client->call1("put " + w + " 1 1012 0"), "261");
    EXPECT_EQ(client->call("events"), (std::vector<std::string> { "BOX Error|Mutex timeout", "EXEC Kelmor32.exe 10" }))
        << "three time-outs, one box; registration still starts the server";

    // Unlocking lets the next register succeed, which ends the run. Locking again makes the
    // release time out, so its box follows the EXEC of the successful register.
    ASSERT_EQ(holder->call1("unlock"), "1");
    EXPECT_EQ(client->call1("register " + w), "0");
    ASSERT_EQ(holder->call1("lock"), "0");
    EXPECT_EQ(client->call1("release " + w), "261");
    EXPECT_EQ(client->call("events"), (std::vector<std::string> { "EXEC Kelmor32.exe 10", "BOX Error|Mutex timeout" }))
        << "a successful wait ends the run, so the next time-out shows the box again";
}

// The holder is killed while it owns the mutex. The first waiter gets 261 once, and every later
// call succeeds.
TEST_F(LibraryLifecycle, MutexOfAKilledHolderFailsOnceThenWorks)
{
    auto holder = startPeer();
    auto client = startPeer();
    std::string w = client->call1("window");
    ASSERT_EQ(holder->call1("lock"), "0");
    holder->kill(SIGKILL);
    holder->wait();

    EXPECT_EQ(client->call1("register " + w), "261") << "the abandoned mutex is reported once";
    EXPECT_EQ(client->call1("register " + w), "0") << "and then never blocks anybody";
    EXPECT_EQ(client->call1("release " + w), "0");
    // None of the events may be a box, because the abandoned mutex must not count as a time-out.
    for (const std::string& e : client->call("events"))
        EXPECT_EQ(e.rfind("BOX", 0), std::string::npos) << "an abandoned mutex is no time-out: " << e;
}

TEST_F(LibraryLifecycle, AFolderPlantedByAnotherUserIsNamedAfterTheBoxesOfAMissingBlock)
{
    // The test is skipped when no second user is available. Otherwise the objects folder is made
    // world-writable and handed to the other user before the peer starts, so the library must
    // refuse it.
    if (std::string why = testsupport::WhyNoOtherUser(); !why.empty())
        GTEST_SKIP() << why;
    // Planted as the other user could in /dev/shm; a private runtime folder is checked the same way.
    testsupport::PrivateRuntimeFolder runtime;
    ASSERT_EQ(::mkdir(runtime.objects().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(runtime.objects().c_str(), 0777), 0);
    ASSERT_EQ(::chown(runtime.objects().c_str(), testsupport::OtherUserId(), gid_t(-1)), 0);
    const std::string refusal = "the folder of named objects " + runtime.objects() + " is refused: it belongs to user "
                                + std::to_string(testsupport::OtherUserId());

    testsupport::TempDir dir;
    auto peer = startPeer({}, dir.file("stderr"));
    EXPECT_EQ(peer->call1("register 5"), "256") << "the library answers as for a missing block";
    EXPECT_EQ(peer->call1("status"), "null");
    peer->call("exit");
    EXPECT_EQ(peer->wait(), 0);
    const std::string boxes = testsupport::ReadFile(dir.file("stderr"));
    const size_t mappingBox = boxes.find("TSharedmemory createfilemapping error");
    ASSERT_NE(mappingBox, std::string::npos) << boxes;
    const size_t refusalBox = boxes.find("Error: " + refusal);
    ASSERT_NE(refusalBox, std::string::npos) << boxes;
    // The second search starts past "Error: " (7 characters) plus the refusal text, so only a
    // repeated box would match. Both the mutex and the block fail, yet one box is expected.
    EXPECT_EQ(boxes.find(refusal, refusalBox + 7 + refusal.size()), std::string::npos)
        << "one box for the mutex and the block";

    // The simulator cannot serve either, and says why.
    testsupport::ChildProcess server({ testsupport::BinDir() + "/Kelmor32" }, {}, dir.file("server"));
    // The simulator, started on its own, exits with status 1 and writes the same refusal to its
    // output file.
    EXPECT_EQ(server.wait(), 1);
    EXPECT_NE(testsupport::ReadFile(dir.file("server")).find("Kelmor32: " + refusal), std::string::npos)
        << testsupport::ReadFile(dir.file("server"));

    // rmdir succeeds only on an empty folder, so this also shows the library left nothing inside
    // it.
    EXPECT_EQ(::rmdir(runtime.objects().c_str()), 0) << "the planted folder was used";
}
