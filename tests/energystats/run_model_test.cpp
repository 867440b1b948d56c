//===- run_model_test.cpp - Where a run stands and what it measured ---===//
#include "energystats/RunResults.h"
#include "energystats/RunState.h"

#include <gtest/gtest.h>

TEST(RunStateTest, ARunEndStopsARunningRunOnceAndLeavesItUnsaved)
{
    RunState run;
    ASSERT_TRUE(run.BeginStart());
    run.LaserStarting();
    run.RunStarted();
    // EndStart reads false here because no run end came between BeginStart and EndStart; the next
    // test shows it true when RunEnded arrives during the start.
    EXPECT_FALSE(run.EndStart(true));
    EXPECT_FALSE(run.CheckStopping());
    run.RunEnded();
    // CheckStopping turns true only once a running run has received its end; before RunEnded it
    // read false.
    EXPECT_TRUE(run.CheckStopping());
    EXPECT_FALSE(run.Running());
    EXPECT_TRUE(run.Unsaved());
    EXPECT_TRUE(run.CloseNeedsConfirmation());
    // A second end finds no run to stop.
    run.RunEnded();
    EXPECT_FALSE(run.CheckStopping());
    // Saved drops the close confirmation that the unsaved end of the run set up.
    run.Saved();
    EXPECT_FALSE(run.CloseNeedsConfirmation());
}

TEST(RunStateTest, AStartIsNotEnteredTwiceAndAnEndDuringItIsApplied)
{
    RunState run;
    ASSERT_TRUE(run.BeginStart());
    // A start that is already open refuses a second BeginStart.
    EXPECT_FALSE(run.BeginStart());
    run.SetUpSent();
    // A run end that arrives after SetUpSent but before RunStarted belongs to the new run, so
    // EndStart reports it and Running stays false.
    run.RunEnded();
    run.RunStarted();
    EXPECT_TRUE(run.EndStart(true));
    EXPECT_TRUE(run.CheckStopping());
    EXPECT_FALSE(run.Running());
}

TEST(RunStateTest, ARunEndBeforeTheSetUpWasTheOldRunsAndLeavesTheNewRunGoing)
{
    RunState run;
    ASSERT_TRUE(run.BeginStart());
    run.RunStarted();
    EXPECT_FALSE(run.EndStart(true));
    // Stop asks whether the unsaved graphs may go; the run ends while the question is up.
    ASSERT_TRUE(run.BeginStart());
    // This end comes before SetUpSent, so it is taken as the old run's.
    run.RunEnded();
    EXPECT_TRUE(run.CheckStopping());
    // Yes: nothing runs any more, so a new run is set up.
    EXPECT_FALSE(run.StopByOperator());
    run.SetUpSent();
    // After SetUpSent, RunEndSeen reads false: the old run's end cannot stop the run being set up.
    EXPECT_FALSE(run.RunEndSeen());
    run.RunStarted();
    EXPECT_FALSE(run.EndStart(true));
    EXPECT_TRUE(run.Running());
}

TEST(RunStateTest, ClosingSendsLaserOffOnceAndIsHeldWhileStartWaits)
{
    RunState run;
    ASSERT_TRUE(run.BeginStart());
    run.LaserStarting();
    // Close answers true only the first time; the second call below gets false.
    EXPECT_TRUE(run.Close());
    EXPECT_TRUE(run.HoldCloseDuringStart());
    EXPECT_FALSE(run.Close());
    run.StartFailed();
    EXPECT_FALSE(run.EndStart(false));
    // The close held during the start is handed out once after the start ends, then no more.
    EXPECT_TRUE(run.TakeHeldClose());
    EXPECT_FALSE(run.TakeHeldClose());
    EXPECT_FALSE(run.HoldCloseDuringStart());
    EXPECT_TRUE(run.Closing());
}

TEST(RunResultsTest, NewSamplesJoinTheLastPlottedAndAnIntervalGoingBackRestarts)
{
    RunResults r;
    // Before anything is plotted, one sample gives an empty range.
    EXPECT_TRUE(r.TakeNewSamples(1).Empty());
    const auto first = r.TakeNewSamples(EnergyCapacity);
    EXPECT_EQ(first.First, 0);
    EXPECT_EQ(first.End, EnergyCapacity);
    EXPECT_EQ(r.LastPlotted(), EnergyCapacity - 1);
    EXPECT_TRUE(r.TakeNewSamples(EnergyCapacity).Empty());
    EXPECT_FALSE(r.IntervalRestarted(3));
    // A count of 2 after 3 goes back, so a restart is reported.
    EXPECT_TRUE(r.IntervalRestarted(2));
    r.EnergyGraphCleared();
    EXPECT_EQ(r.TakeNewSamples(3).First, 0);
}

TEST(RunResultsTest, TheRunEndTakesTheFiguresAndNamesTheReportAfterTheLastPaint)
{
    RunResults r;
    // TakeRunEnd builds the report name from the serial number and this painted stamp, giving
    // Energy_4711_2026_1_2_3_4_5.
    r.Painted("2026_1_2_3_4_5");
    LaserStatusCopy s {};
    s.serialNumber = 4711;
    s.deviation = 2.5f;
    s.meanEnergy = 84.5f;
    s.selected = 6000;
    std::array<int32_t, HistogramBins> bins {};
    bins[7] = 9;
    r.TakeRunEnd(s, bins.data());
    EXPECT_EQ(r.ReportBaseName(), "Energy_4711_2026_1_2_3_4_5");
    EXPECT_EQ(r.Histogram()[7], 9);
    EXPECT_EQ(r.Deviation(), 2.5);
    EXPECT_EQ(r.MeanEnergy(), 84.5);
    EXPECT_EQ(r.SelectedPulses(), 6000);
    // A null histogram pointer clears the bins to zero.
    r.TakeRunEnd(s, nullptr);
    EXPECT_EQ(r.Histogram()[7], 0);
    r.ClearStatistics();
    EXPECT_EQ(r.ReportBaseName(), "");
    EXPECT_EQ(r.Deviation(), 0);
}
