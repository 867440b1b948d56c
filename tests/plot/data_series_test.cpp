//===- data_series_test.cpp - The point store: insertion, bounds, removal, listeners ===//
#include "plot/TDataSeries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace {

// The fields are in the order the tests list them, so a row like { 2, 4, 99 } reads as x 2, id 4,
// y 99.
struct Point {
    double X;
    int32_t ID;
    double Y;
};
// Compares x, id and y exactly; a NaN x never equals itself here, which is why the walk test
// compares with SameBytes instead.
bool operator==(const Point& A, const Point& B) { return A.X == B.X && A.ID == B.ID && A.Y == B.Y; }
std::ostream& operator<<(std::ostream& O, const Point& P)
{
    return O << "(" << P.X << " #" << P.ID << " " << P.Y << ")";
}

// Follows FirstPoint and then each Next to the end, so the vector holds the series' own order
// together with ids and values, and one comparison checks all three.
std::vector<Point> Points(const TDataSeries& S)
{
    std::vector<Point> List;
    for (const TPointNode* N = S.FirstPoint(); N; N = N->Next)
        List.push_back({ N->X, N->ID, N->Y });
    return List;
}

// Records the change codes the series reports.
struct Codes {
    std::vector<int> Seen;
    void Listen(TDataSeries& S)
    {
        // The lambda captures this, so the Codes object has to outlive any series it listens to.
        S.SetListener(nullptr, [this](TDataSeries*, uint8_t C) { Seen.push_back(C); });
    }
};

TEST(DataSeries, NewPointsKeepXAscendingOrReplaceByTheToleranceAndDuplicatesRule)
{
    // Each Before x is added with y = 10x before listening starts; After is the whole list
    // expected after adding X with y 99, and Code is the one change code that this last AddPoint
    // must report.
    struct Row {
        const char* Case;
        double Tolerance;
        bool Duplicates;
        std::vector<double> Before;
        double X;
        std::vector<Point> After;
        int Code;
    } Rows[] = {
        { "same x in the middle replaces y, keeps the id",
          0,
          false,
          { 1, 2, 3 },
          2,
          { { 1, 1, 10 }, { 2, 2, 99 }, { 3, 3, 30 } },
          2 },
        { "within the tolerance of the last replaces it, x too",
          0.05,
          false,
          { 1, 3.0 },
          3.04,
          { { 1, 1, 10 }, { 3.04, 2, 99 } },
          2 },
        { "beyond the tolerance appends",
          0.05,
          false,
          { 1, 3.0 },
          3.06,
          { { 1, 1, 10 }, { 3.0, 2, 30 }, { 3.06, 3, 99 } },
          1 },
        { "duplicates go before the equal x",
          0,
          true,
          { 1, 2, 3 },
          2,
          { { 1, 1, 10 }, { 2, 4, 99 }, { 2, 2, 20 }, { 3, 3, 30 } },
          1 },
        { "duplicates of the last x go after it",
          0,
          true,
          { 1, 2 },
          2,
          { { 1, 1, 10 }, { 2, 2, 20 }, { 2, 3, 99 } },
          1 },
        { "below the first becomes the head", 0, false, { 2, 3 }, 1, { { 1, 3, 99 }, { 2, 1, 20 }, { 3, 2, 30 } }, 1 },
        { "a negative tolerance counts as 0 and never walks past the last point",
          -5,
          false,
          { 1, 2, 3 },
          2.5,
          { { 1, 1, 10 }, { 2, 2, 20 }, { 2.5, 4, 99 }, { 3, 3, 30 } },
          1 },
    };
    // Worked case: with tolerance 0.05 and last x 3.0, adding 3.04 gives 3.04 - 0.05 = 2.99, which
    // is not beyond 3.0, so the last point takes x 3.04 and y 99, keeps id 2 and reports 2; adding
    // 3.06 gives 3.01, which is beyond 3.0, so it appends with id 3 and reports 1.
    for (const Row& R : Rows) {
        Codes C; // outlives the series, which reports its end
        TDataSeries S;
        S.NumericalTolerance = R.Tolerance;
        S.SetDuplicatesAllowed(R.Duplicates);
        for (double X : R.Before)
            S.AddPoint(X, X * 10);
        // Listening starts only after the Before points, so Seen holds just the code of the final
        // AddPoint.
        C.Listen(S);
        S.AddPoint(R.X, 99);
        EXPECT_EQ(Points(S), R.After) << R.Case;
        EXPECT_EQ(S.GetCount(), static_cast<int32_t>(R.After.size())) << R.Case;
        EXPECT_EQ(C.Seen, std::vector<int> { R.Code }) << R.Case;
    }
}

// The insertion as a walk from the head over a plain list: where a point lands, whether it
// replaces one, and which id it gets, as the series must place it however it finds the spot.
struct WalkedList {
    std::vector<Point> List;
    int32_t LastID = 0;

    // Worked case with duplicates and tolerance 1: [5] then 3 gives [3, 5]; 4.5 walks past 3
    // because 3.5 > 3, stops at the last point and gives [3, 4.5, 5]; 4 stops at once because 3 >
    // 3 fails, so it lands before 3 as [4, 3, 4.5, 5], and x is no longer ascending.
    void Add(double X, double Y, double Tolerance, bool Duplicates)
    {
        const double Tol = Tolerance > 0 ? Tolerance : 0;
        // At or above the last x the walk is skipped: the point either appends with a new id or
        // replaces the last point's x and y.
        if (List.empty() || List.back().X <= X) {
            if (List.empty() || Duplicates || X - Tol > List.back().X)
                List.push_back({ X, ++LastID, Y });
            else
                List.back().X = X, List.back().Y = Y;
            return;
        }
        size_t I = 0;
        // The walk stops at the first point not more than Tol below X, and never goes past the
        // last point. A NaN X fails every comparison, so it stops at the head.
        while (I + 1 != List.size() && X - Tol > List[I].X)
            ++I;
        // With tolerance 5 and head 0, adding 5 replaces the head's x because |0 - 5| is not above
        // 5; adding 10 does the same and moves the head to 10, past its neighbour 6. A NaN X fails
        // the > test, so without duplicates it replaces the head's x.
        if (Duplicates || std::abs(List[I].X - X) > Tol)
            List.insert(List.begin() + std::ptrdiff_t(I), { X, ++LastID, Y });
        else
            List[I].X = X, List[I].Y = Y;
    }
    // Removes only the first point with that id; an id that is not there changes nothing, which
    // matches how DeletePoint is used on ids chosen at random.
    void Delete(int32_t ID)
    {
        for (auto It = List.begin(); It != List.end(); ++It)
            if (It->ID == ID) {
                List.erase(It);
                return;
            }
    }
};

// NaN compares unequal to itself: lists are compared by their bytes.
bool SameBytes(const std::vector<Point>& A, const std::vector<Point>& B)
{
    // x is compared by its bits, so two NaN x values match; y is compared with == because every y
    // in these tests is a step number or 0.
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](const Point& P, const Point& Q) {
               return P.ID == Q.ID && std::memcmp(&P.X, &Q.X, sizeof P.X) == 0 && P.Y == Q.Y;
           });
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
// A step below this deletes the point whose id is Delete - step.
constexpr double Delete = -1e9;

// After every step the series must hold exactly the list that the walk builds, in the same order,
// with the same ids and bits, however the series finds the spot.
TEST(DataSeries, PointsLandWhereTheWalkFromTheHeadPutsThem)
{
    struct Row {
        const char* Case;
        double Tolerance;
        bool Duplicates;
        std::vector<double> Steps;
    } Rows[] = {
        { "random order, equal x replaced", 0, false, { 5, 1, 9, 3, 7, 3, 2, 8, 5, 0, 9, 4.5, 6 } },
        { "random order, equal x kept before their equals", 0, true, { 5, 1, 9, 3, 7, 3, 3, 2, 8, 5, 0, 9, 9, 1 } },
        { "replacements within the tolerance move a point past its neighbours, then back",
          5,
          false,
          { 0, 6, 12, 18, 24, 30, 36, 5, 10, 15, 20, 25, 2, 11, 1, 17, 23, 8, 4, -3, 29, 14 } },
        { "duplicates within the tolerance stand before smaller neighbours",
          1,
          true,
          { 5, 3, 4.5, 4, 4.2, 3.9, 5, 5, 1, 4.6, 3.95, 2, 4.1 } },
        { "NaN x stops the walk at the head", 0, false, { 1, 2, 3, NaN, 0.5, NaN, 2.5, 1.5, NaN, 0, 2, -1 } },
        { "NaN with duplicates", 0.5, true, { 1, 2, 3, NaN, 0.5, NaN, 2.5, 1.5, 1.5, -1 } },
        { "infinities", 1, false, { -Inf, 0, Inf, 5, -Inf, Inf, 3, -5, Inf, 4 } },
        { "deletions between insertions below the last point",
          0.5,
          false,
          { 10, 20, 30, 15, 25, Delete - 2, 12, 22, Delete - 1, 5, 28, Delete - 6, 14, 21, 29 } },
        { "the last point raised past a moved one", 2, false, { 0, 3, 6, 9, 2, 4, 8, 7, 10, 11, 5, 9.5, 1 } },
    };
    for (const Row& R : Rows) {
        TDataSeries S;
        // As TooManyPointsOnlyRaisesTheHook shows, 0 keeps the too-many-points hook from firing
        // during these long runs.
        S.MaxPoints = 0;
        S.NumericalTolerance = R.Tolerance;
        S.SetDuplicatesAllowed(R.Duplicates);
        WalkedList Walk;
        for (size_t I = 0; I < R.Steps.size(); ++I) {
            const double X = R.Steps[I];
            if (std::isfinite(X) && X <= Delete + 1000) { // -Inf is a point, not a deletion
                // Worked case: the step Delete - 2 gives Delete - X = 2, so point id 2 is removed
                // from both lists.
                S.DeletePoint(int32_t(Delete - X));
                Walk.Delete(int32_t(Delete - X));
            } else {
                // y is the step number, so a point's y shows which step last wrote it.
                S.AddPoint(X, double(I));
                Walk.Add(X, double(I), R.Tolerance, R.Duplicates);
            }
            ASSERT_TRUE(SameBytes(Points(S), Walk.List)) << R.Case << ", step " << I;
        }
    }

    // Longer runs over few distinct x, so that equal x, replacements and moved points pile up.
    std::mt19937 Random(20261209);
    for (int Run = 0; Run < 40; ++Run) {
        // Run % 4 picks the tolerance and Run % 8 >= 4 picks duplicates, so each of the eight
        // combinations gets five runs.
        const double Tolerance = std::array<double, 4> { 0, 0.5, 1, 3 }[Run % 4];
        const bool Duplicates = Run % 8 >= 4;
        TDataSeries S;
        S.MaxPoints = 0;
        S.NumericalTolerance = Tolerance;
        S.SetDuplicatesAllowed(Duplicates);
        WalkedList Walk;
        for (int I = 0; I < 600; ++I) {
            const int Pick = int(Random() % 64);
            if (Pick == 0 && Walk.LastID > 0) {
                // The id can belong to a point that was already deleted; both sides must then
                // leave their lists alone.
                const int32_t ID = int32_t(Random() % uint32_t(Walk.LastID)) + 1;
                S.DeletePoint(ID);
                Walk.Delete(ID);
                continue;
            }
            // One pick in 64 is a NaN; the others give one of 80 x values from -5 to 14.75 in
            // steps of 0.25.
            const double X = Pick == 1 ? NaN : double(int(Random() % 80) - 20) * 0.25;
            S.AddPoint(X, I);
            Walk.Add(X, I, Tolerance, Duplicates);
        }
        ASSERT_TRUE(SameBytes(Points(S), Walk.List)) << "run " << Run;
        S.AddPoint(-100, 0); // a search after the last step still finds the head
        Walk.Add(-100, 0, Tolerance, Duplicates);
        ASSERT_TRUE(SameBytes(Points(S), Walk.List)) << "run " << Run;
    }

    // Thousands of distinct x, so that the series' index of points by x is several levels deep
    // while replacements and duplicates move and hide points in it.
    for (int Run = 0; Run < 4; ++Run) {
        const double Tolerance = Run % 2 == 0 ? 0 : 0.75;
        const bool Duplicates = Run >= 2;
        TDataSeries S;
        S.MaxPoints = 0;
        S.NumericalTolerance = Tolerance;
        S.SetDuplicatesAllowed(Duplicates);
        WalkedList Walk;
        for (int I = 0; I < 6000; ++I) {
            const int Pick = int(Random() % 512);
            // About one pick in 512 is a NaN; the others give one of 8000 x values from 0 to
            // 3999.5 in steps of 0.5.
            const double X = Pick == 0 ? NaN : double(int(Random() % 8000)) * 0.5;
            S.AddPoint(X, I);
            Walk.Add(X, I, Tolerance, Duplicates);
            // The lists are compared at steps 0, 1500, 3000 and 4500, and once more after the
            // loop.
            if (I % 1500 == 0) {
                ASSERT_TRUE(SameBytes(Points(S), Walk.List)) << "run " << Run << ", step " << I;
            }
        }
        ASSERT_TRUE(SameBytes(Points(S), Walk.List)) << "run " << Run;
    }
}

TEST(DataSeries, TooManyPointsOnlyRaisesTheHook)
{
    for (int32_t Max : { 0, 2 }) {
        TDataSeries S;
        S.MaxPoints = Max;
        int Raised = 0;
        S.OnTooManyPoints = [&](TObject*) { ++Raised; };
        for (double X : { 1, 2, 3 })
            S.AddPoint(X, 0);
        // With MaxPoints 2 the third point raises the hook once; with 0 it never fires. In both
        // cases all three points are kept.
        EXPECT_EQ(Raised, Max == 0 ? 0 : 1) << Max;
        EXPECT_EQ(S.GetCount(), 3);
    }
}

TEST(DataSeries, BoundsFollowThePointsAndTheZeroReference)
{
    TDataSeries S;
    S.SetAutoZero(true);
    S.AddPoint(1, 5);
    // AutoZero takes the first y as the zero, and the y bounds are measured from it: y 5 gives
    // bounds 0 to 0, and y 8 then gives YMax 3.
    EXPECT_EQ(S.GetZeroValue(), 5);
    EXPECT_EQ(std::make_pair(S.GetYMin(), S.GetYMax()), std::make_pair(0.0, 0.0));
    S.AddPoint(2, 8);
    EXPECT_EQ(S.GetYMax(), 3);
    S.AddPoint(3, 4); // below the zero: it moves, and the bounds wait for a recount
    EXPECT_EQ(S.GetZeroValue(), 4);
    EXPECT_TRUE(S.GetBoundsInvalid());
    S.RecalcBounds();
    // After the recount the zero is 4, so y values 5, 8 and 4 give 1, 4 and 0; the x bounds stay
    // absolute, from 1 to 3.
    EXPECT_EQ(std::make_pair(S.GetYMin(), S.GetYMax()), std::make_pair(0.0, 4.0));
    EXPECT_EQ(std::make_pair(S.GetXMin(), S.GetXMax()), std::make_pair(1.0, 3.0));

    S.SetZeroValue(1); // switches AutoZero off
    EXPECT_FALSE(S.GetAutoZero());
    S.RecalcBounds();
    // Against zero 1, y values 5, 8 and 4 give 4, 7 and 3.
    EXPECT_EQ(std::make_pair(S.GetYMin(), S.GetYMax()), std::make_pair(3.0, 7.0));

    // Removing an extreme point leaves the bounds wide until they are recounted.
    int32_t ID;
    double Y, Fitted;
    // This finds the first point at x 2, the one with y 8, so deleting it removes the maximum;
    // after the recount the highest is 5 - 1 = 4.
    ASSERT_TRUE(S.FindPointAt(1, 2, ID, Y, Fitted));
    EXPECT_TRUE(S.DeletePoint(ID));
    EXPECT_TRUE(S.GetBoundsInvalid());
    S.RecalcBounds();
    EXPECT_EQ(S.GetYMax(), 4);
    EXPECT_FALSE(S.DeletePoint(ID));
}

TEST(DataSeries, DeletePointsAtTakesXUpToTheToleranceAbove)
{
    TDataSeries S;
    S.SetDuplicatesAllowed(true);
    S.NumericalTolerance = 0.1;
    for (double X : { 4.95, 5.0, 5.05, 5.2 })
        S.AddPoint(X, 1);
    // Only 5.0 and 5.05 go, because they lie from 5 up to 5 + 0.1; 4.95 is within the tolerance
    // but below 5, so it stays.
    EXPECT_TRUE(S.DeletePointsAt(5));
    EXPECT_EQ(Points(S), (std::vector<Point> { { 4.95, 1, 1 }, { 5.2, 4, 1 } }));
    EXPECT_FALSE(S.DeletePointsAt(5));

    TDataSeries Same;
    Same.SetDuplicatesAllowed(true);
    for (double Y : { 1, 2, 3 })
        Same.AddPoint(5, Y);
    int32_t ID;
    double Y, Fitted;
    // Equal x keep their insertion order, so the second point at x 5 is id 2 with y 2; there is no
    // fourth point, so the search fails.
    ASSERT_TRUE(Same.FindPointAt(2, 5, ID, Y, Fitted));
    EXPECT_EQ(std::make_pair(ID, Y), std::make_pair(2, 2.0));
    EXPECT_FALSE(Same.FindPointAt(4, 5, ID, Y, Fitted));
}

TEST(DataSeries, SwitchingDuplicatesOffPrunesWithinTheTolerance)
{
    Codes C, None;
    TDataSeries S;
    S.SetDuplicatesAllowed(true);
    S.NumericalTolerance = 0.05;
    for (double X : { 1.0, 1.02, 1.04, 2.0 })
        S.AddPoint(X, X);
    C.Listen(S);
    S.SetDuplicatesAllowed(false);
    // 1.02 and 1.04 are each within 0.05 of the point before them, so both go; one change code 2
    // reports the whole prune.
    EXPECT_EQ(Points(S), (std::vector<Point> { { 1.0, 1, 1.0 }, { 2.0, 4, 2.0 } }));
    EXPECT_EQ(C.Seen, std::vector<int> { 2 });
    C.Seen.clear();
    S.AddPoint(3, 3); // the tail moved correctly
    // Ids are not reused after a prune: the next point gets id 5, and it lands after 2.0.
    EXPECT_EQ(Points(S).back(), (Point { 3, 5, 3 }));

    TDataSeries Empty;
    None.Listen(Empty);
    Empty.PruneDuplicates();
    EXPECT_TRUE(None.Seen.empty());
}

TEST(DataSeries, PruningAnnouncesBoundsLeftInvalidEvenWithNothingRemoved)
{
    struct Row {
        const char* Case;
        bool InvalidBefore;
        std::vector<int> Codes;
    } Rows[] = {
        { "bounds valid, nothing to prune", false, {} },
        { "bounds invalid, nothing to prune", true, { 2 } },
    };
    for (const Row& R : Rows) {
        Codes C;
        TDataSeries S;
        S.SetDuplicatesAllowed(true);
        for (double X : { 1.0, 2.0 })
            S.AddPoint(X, X);
        if (R.InvalidBefore)
            S.SetZeroValue(0.5);
        ASSERT_EQ(S.GetBoundsInvalid(), R.InvalidBefore) << R.Case;
        C.Listen(S);
        S.SetDuplicatesAllowed(false);
        EXPECT_EQ(C.Seen, R.Codes) << R.Case;
        EXPECT_EQ(S.GetCount(), 2) << R.Case;
    }
}

TEST(DataSeries, ClearStartsTheIdsAgainAndForgetsTheCaches)
{
    TDataSeries S;
    S.SetStatisticsEnabled(true);
    // With statistics on and XHigh 100 covering x 1 to 3, all three points are counted.
    S.SetStatisticsXHigh(100);
    for (double X : { 1, 2, 3 })
        S.AddPoint(X, X);
    TDataStats Stats;
    S.GetYStatistics(Stats);
    ASSERT_EQ(Stats.Count, 3);
    S.Clear();
    S.GetYStatistics(Stats);
    EXPECT_EQ(Stats.Count, 0);
    EXPECT_EQ(Stats.Mean, 0);
    S.AddPoint(7, 7);
    // After Clear the ids start again at 1.
    EXPECT_EQ(Points(S), (std::vector<Point> { { 7, 1, 7 } }));
}

TEST(DataSeries, ListenersAreReplacedPerOwnerAndHearOfTheEnd)
{
    TObject Graph, Other;
    std::vector<std::pair<char, int>> Heard;
    auto S = std::make_unique<TDataSeries>();
    S->SetListener(&Graph, [&](TDataSeries*, uint8_t C) { Heard.push_back({ 'a', C }); });
    S->SetListener(&Other, [&](TDataSeries*, uint8_t C) { Heard.push_back({ 'o', C }); });
    S->SetListener(&Graph, [&](TDataSeries*, uint8_t C) { Heard.push_back({ 'b', C }); });
    S->SetRegressionType(1);
    S->SetListener(&Other, nullptr);
    S->SetZeroValue(2);
    S.reset();
    // Graph's second listener replaced its first, so 'a' is never heard. Code 6 reaches the
    // listeners in the order their owners first registered. After Other is removed, only 'b' hears
    // code 3 and the code 0 sent when the series is destroyed.
    EXPECT_EQ(Heard, (std::vector<std::pair<char, int>> { { 'b', 6 }, { 'o', 6 }, { 'b', 3 }, { 'b', 0 } }));
}

} // namespace
