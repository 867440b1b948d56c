//===- named_mutex_test.cpp - Named mutex across threads and real processes -===//
#include "platform/kernel/NamedMutex.h"

#include "tests/platform/kernel/HelperProcess.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>

using kerneltest::HelperProcess;

namespace {

// Sent as text to a helper's "wait" command wherever the helper must block until it owns the
// mutex; holder() expects "0" back from such a wait.
const std::string Forever = std::to_string(0xFFFFFFFFu);

class NamedMutexTest : public ::testing::Test {
protected:
    // Each test starts in a private session, and TearDown requires that session's file list to be
    // empty, so every test must end with all its handles and helpers gone.
    void SetUp() override { testsupport::UsePrivateSession(); }
    // Also after a handle was closed while held: the release let go of the object.
    void TearDown() override { EXPECT_EQ(kerneltest::sessionFiles(), std::vector<std::string>()); }

    /// A helper that opened the mutex and holds it.
    static std::unique_ptr<HelperProcess> holder(const std::string& Name)
    {
        // The helper answers "null" when it cannot open the mutex and "0" once its wait took
        // ownership, so the returned helper is a live owner; callers kill it or make it exit to
        // leave the mutex unreleased.
        auto helper = std::make_unique<HelperProcess>(std::vector<std::string> { "serve" });
        EXPECT_NE(helper->ask("mutex " + Name), "null");
        EXPECT_EQ(helper->ask("wait " + Forever), "0");
        return helper;
    }
};

TEST_F(NamedMutexTest, KilledOwnerIsReportedOnceAndTheMutexWorksOn)
{
    auto mutex = NamedMutex::Create("crash");
    ASSERT_TRUE(mutex);
    EXPECT_TRUE(mutex->CreatedHere());
    auto owner = holder("crash");
    // SIGKILL gives the owner no chance to release; reaping it first means the 10 s Wait below
    // starts after the owner is gone.
    owner->kill(SIGKILL);
    owner->wait();

    // Abandonment still hands ownership to this thread, which is why the Release succeeds; the
    // next zero wait then gets a plain WAIT_OBJECT_0.
    EXPECT_EQ(mutex->Wait(10000), WAIT_ABANDONED);
    EXPECT_TRUE(mutex->Release());
    EXPECT_EQ(mutex->Wait(0), WAIT_OBJECT_0) << "abandonment is reported once";
    EXPECT_TRUE(mutex->Release());

    // A new process opens the existing object ("opened") and takes it at once, showing the mutex
    // works normally after the abandonment was reported.
    HelperProcess other({ "serve" });
    EXPECT_EQ(other.ask("mutex crash"), "opened");
    EXPECT_EQ(other.ask("wait 0"), "0") << "a consistent mutex blocks nobody";
    EXPECT_EQ(other.ask("release"), "1");
}

TEST_F(NamedMutexTest, TryLockOfAKilledOwnersMutexReportsAbandonment)
{
    auto mutex = NamedMutex::Create("crash0");
    ASSERT_TRUE(mutex);
    holder("crash0")->kill(SIGKILL); // reaped as the temporary goes
    // Even a zero timeout reports the abandonment rather than timing out, and takes ownership with
    // it.
    EXPECT_EQ(mutex->Wait(0), WAIT_ABANDONED);
    EXPECT_TRUE(mutex->Release());
}

TEST_F(NamedMutexTest, OwnerEndingWithoutReleaseAbandonsIt)
{
    auto mutex = NamedMutex::Create("ended");
    ASSERT_TRUE(mutex);
    auto owner = holder("ended");
    // A clean exit without release counts as abandonment just as SIGKILL does; exit code 0 shows
    // the helper ended normally.
    owner->send("exit");
    EXPECT_EQ(owner->wait(), 0);
    EXPECT_EQ(mutex->Wait(10000), WAIT_ABANDONED);
    EXPECT_TRUE(mutex->Release());
}

TEST_F(NamedMutexTest, WaitAgainstALiveHolderTimesOut)
{
    auto mutex = NamedMutex::Create("busy");
    ASSERT_TRUE(mutex);
    auto owner = holder("busy");
    // Both a bounded and a zero wait time out while the helper owns the mutex, and neither leaves
    // this thread anything to release.
    EXPECT_EQ(mutex->Wait(50), WAIT_TIMEOUT);
    EXPECT_EQ(mutex->Wait(0), WAIT_TIMEOUT);
    EXPECT_FALSE(mutex->Release()) << "a timed-out wait holds nothing";

    EXPECT_EQ(owner->ask("release"), "1");
    EXPECT_EQ(mutex->Wait(0), WAIT_OBJECT_0) << "released normally, so not abandoned";
    EXPECT_TRUE(mutex->Release());
}

TEST_F(NamedMutexTest, EndlessWaitReturnsWhenTheHolderReleases)
{
    auto mutex = NamedMutex::Create("handover");
    ASSERT_TRUE(mutex);
    ASSERT_EQ(mutex->Wait(0), WAIT_OBJECT_0);
    HelperProcess waiter({ "serve" });
    ASSERT_EQ(waiter.ask("mutex handover"), "opened");
    // send rather than ask: the helper answers only when its endless wait returns, which needs
    // this thread's Release first.
    waiter.send("wait " + Forever);
    EXPECT_TRUE(mutex->Release());
    EXPECT_EQ(waiter.readLine(), "0");
    EXPECT_EQ(mutex->Wait(0), WAIT_TIMEOUT) << "now the helper holds it";
    EXPECT_EQ(waiter.ask("release"), "1");
}

TEST_F(NamedMutexTest, RecursiveForTheOwningThread)
{
    auto mutex = NamedMutex::Create("again");
    ASSERT_TRUE(mutex);
    HelperProcess other({ "serve" });
    ASSERT_EQ(other.ask("mutex again"), "opened");

    EXPECT_EQ(mutex->Wait(0), WAIT_OBJECT_0);
    // A second Wait by the owning thread returns at once and adds a level; after one Release the
    // helper still times out, and the third Release fails once both levels are gone.
    EXPECT_EQ(mutex->Wait(1000), WAIT_OBJECT_0);
    EXPECT_TRUE(mutex->Release());
    EXPECT_EQ(other.ask("wait 0"), std::to_string(WAIT_TIMEOUT)) << "still held once";
    EXPECT_TRUE(mutex->Release());
    EXPECT_FALSE(mutex->Release()) << "released as often as taken";
    EXPECT_EQ(other.ask("wait 0"), "0");
    EXPECT_EQ(other.ask("release"), "1");
}

TEST_F(NamedMutexTest, OwnershipBelongsToAThreadNotToTheProcess)
{
    auto mutex = NamedMutex::Create("thread");
    ASSERT_TRUE(mutex);
    ASSERT_EQ(mutex->Wait(0), WAIT_OBJECT_0);
    uint32_t otherWait = 0;
    bool otherRelease = true;
    // The initial values are the opposite of the expected ones, so a thread body that never ran
    // would fail both checks.
    std::thread other([&] {
        otherWait = mutex->Wait(50);
        otherRelease = mutex->Release();
    });
    other.join();
    EXPECT_EQ(otherWait, WAIT_TIMEOUT);
    EXPECT_FALSE(otherRelease);
    EXPECT_TRUE(mutex->Release());
}

TEST_F(NamedMutexTest, ThreadEndingWhileHoldingAbandonsIt)
{
    auto mutex = NamedMutex::Create("thread-ends");
    ASSERT_TRUE(mutex);
    // The thread ends while owning; ownership does not pass to the process's other threads, so the
    // main thread's Wait reports abandonment and takes the mutex.
    std::thread([&] { EXPECT_EQ(mutex->Wait(0), WAIT_OBJECT_0); }).join();
    EXPECT_EQ(mutex->Wait(10000), WAIT_ABANDONED);
    // A new thread may reuse the dead one's resources; it still holds nothing.
    bool strangerReleased = true;
    std::thread([&] { strangerReleased = mutex->Release(); }).join();
    EXPECT_FALSE(strangerReleased);
    EXPECT_TRUE(mutex->Release());
    EXPECT_FALSE(mutex->Release());
}

TEST_F(NamedMutexTest, ReleaseWithoutHoldingAnswersFalse)
{
    auto mutex = NamedMutex::Create("unheld");
    ASSERT_TRUE(mutex);
    EXPECT_FALSE(mutex->Release());
    EXPECT_EQ(mutex->Wait(0), WAIT_OBJECT_0) << "a refused release changes nothing";
    EXPECT_TRUE(mutex->Release());
}

TEST_F(NamedMutexTest, HandlesOfOneProcessShareTheMutex)
{
    // A second Create of an existing name opens the same object, and both handles add to one
    // recursive ownership: two Waits allow two Releases and the third fails.
    auto first = NamedMutex::Create("handles");
    auto second = NamedMutex::Create("handles");
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->CreatedHere());
    EXPECT_FALSE(second->CreatedHere());
    EXPECT_EQ(first->Wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(second->Wait(0), WAIT_OBJECT_0) << "the same thread, the same mutex";
    EXPECT_TRUE(second->Release());
    EXPECT_TRUE(first->Release());
    EXPECT_FALSE(second->Release());
}

TEST_F(NamedMutexTest, ClosedHandleDoesNotEndOwnership)
{
    HelperProcess other({ "serve" });
    auto mutex = NamedMutex::Create("closed");
    ASSERT_TRUE(mutex);
    ASSERT_EQ(other.ask("mutex closed"), "opened");
    ASSERT_EQ(mutex->Wait(0), WAIT_OBJECT_0);
    // Dropping this handle while owning does not release; the thread keeps ownership and can
    // release through a reopened handle.
    mutex.reset();
    EXPECT_EQ(other.ask("wait 0"), std::to_string(WAIT_TIMEOUT)) << "this thread still owns it";

    auto reopened = NamedMutex::Create("closed");
    ASSERT_TRUE(reopened);
    EXPECT_FALSE(reopened->CreatedHere());
    EXPECT_TRUE(reopened->Release()) << "the owner releases through another handle";
    EXPECT_EQ(other.ask("wait 0"), "0");
    EXPECT_EQ(other.ask("release"), "1");
}

TEST_F(NamedMutexTest, MutexStartsAfreshWhenAllUsersAreGone)
{
    // Unlike the earlier kill tests, no handle of this process is open when the owner dies.
    auto owner = holder("fresh");
    owner->kill(SIGKILL);
    owner->wait();
    // Nobody used it any more when its owner died: a new, unowned mutex, not an abandoned one.
    auto mutex = NamedMutex::Create("fresh");
    ASSERT_TRUE(mutex);
    EXPECT_TRUE(mutex->CreatedHere());
    EXPECT_EQ(mutex->Wait(0), WAIT_OBJECT_0);
    EXPECT_TRUE(mutex->Release());
}

TEST_F(NamedMutexTest, MemoryOfAKilledOwnerThatLivesOnHoldsNothing)
{
    // The test adopts the owner's orphan, so that it can reap it.
    testsupport::AdoptOrphans adopting;
    ASSERT_TRUE(adopting.Adopting());
    auto owner = holder("lent");
    // The helper answers the pid of the process holding its memory; atoi gives 0 for an answer
    // that is no number, which the check below catches.
    const pid_t lender = std::atoi(owner->ask("lend-memory").c_str());
    ASSERT_GT(lender, 0);
    owner->kill(SIGKILL);
    owner->wait();
    // The owner's mapping of the mutex lives on in the lender, but the owner is gone.
    auto mutex = NamedMutex::Create("lent");
    ASSERT_TRUE(mutex);
    EXPECT_TRUE(mutex->CreatedHere());
    EXPECT_EQ(mutex->Wait(0), WAIT_OBJECT_0);
    EXPECT_TRUE(mutex->Release());
    // The lender was adopted by this test, so it is killed and reaped here before TearDown checks
    // the session.
    kill(lender, SIGKILL);
    EXPECT_EQ(waitpid(lender, nullptr, 0), lender);
}

TEST_F(NamedMutexTest, UnnamedMutexesAreDistinct)
{
    // An empty name gives a separate object per Create: the second is free to another thread while
    // the first is held.
    auto first = NamedMutex::Create("");
    auto second = NamedMutex::Create("");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Wait(0), WAIT_OBJECT_0);
    uint32_t otherThread = WAIT_FAILED;
    std::thread([&] {
        otherThread = second->Wait(0);
        second->Release();
    }).join();
    EXPECT_EQ(otherThread, WAIT_OBJECT_0);
    EXPECT_TRUE(first->Release());
}

} // namespace
