//===- graph_stream_test.cpp - Saving, loading and copying whole graphs ===//
#include "plot/TAxis.h"

#include "plot/TAppearance.h"
#include "plot/TGenericAnnotation.h"
#include "plot/TPlotReader.h"
#include "plot/TPlotWriter.h"
#include "plot/TSeries.h"
#include "tests/plot/PlotFixture.h"
#include "tests/support/TestSupport.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/TStream.h"
#include "platform/ui/printing/Clipbrd.h"
#include "platform/ui/components/Filer.h"
#include "platform/ui/components/FormReader.h"
#include "platform/ui/components/FormResource.h"
#include "platform/ui/components/Published.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using plottest::CountingGraph;
using plottest::PlotTest;

// Saves G to a fresh memory stream and returns all of its bytes, including the trailing Int32 0.
// WithPoints is passed on to SaveToStream. Every test that saves through here also checks that
// saving leaves the position 4 bytes short of the end.
std::string Saved(TPlotGraph& G, bool WithPoints = true)
{
    TMemoryStream S;
    G.SaveToStream(S, WithPoints);
    EXPECT_EQ(S.GetPosition(), S.GetSize() - 4) << "the position stands before the final Int32 0";
    return std::string(reinterpret_cast<const char*>(S.Memory()), size_t(S.GetSize()));
}

// Loads G from a copy of Bytes in a fresh memory stream, so a failed load cannot touch the
// caller's string.
void Load(TPlotGraph& G, const std::string& Bytes)
{
    TMemoryStream S;
    S.WriteBuffer(Bytes.data(), int32_t(Bytes.size()));
    // Writing leaves the position after the bytes just written, and loading reads from the current
    // position, so the stream must be rewound first.
    S.SetPosition(0);
    G.LoadFromStream(S);
}

/// A graph with two series (numbered 2 and 7) with points, and two marks.
void Fill(TPlotGraph& G)
{
    // The series are numbered 2 and 7 on purpose, so tests that copy or reload the graph can see
    // them come back as 1 and 2.
    G.GetXAxis()->SetTitle("Shots");
    TSeries* A = G.GetSeries(2);
    A->SeriesName = "two";
    A->SetLineColor(0x0000C0);
    A->AddPoint(1, 10);
    A->AddPoint(2, 20);
    TSeries* B = G.GetSeries(7);
    B->SeriesName = "seven";
    B->AddPoint(3, 30);
    // The third constructor argument comes back as the mark's DrawTime; later tests read 3 for
    // mark 9.
    auto* M = new TMark(5, "five", 1);
    G.AddAnnotation(M);
    G.AddAnnotation(new TMark(9, "nine", 3));
}

using GraphStreamTest = PlotTest;

TEST_F(GraphStreamTest, DefaultGraphMatchesGoldenBytes)
{
    // The golden file also seeds the painting tests, so any change to the default save format
    // shows up here first.
    const std::string Bytes = Saved(*Graph);
    EXPECT_EQ(Bytes, testsupport::ReadFile(PLOT_TEST_DATA "/default_graph.plgr"));
    // The first 11 bytes are a string value: tag 0x06, length 9, then the nine characters of the
    // signature.
    EXPECT_EQ(Bytes.substr(0, 11), std::string("\x06\x09plgr03.20"));
    // L counts itself and the annotation count ("I", then 0), then the final Int32 0.
    EXPECT_EQ(Bytes.substr(Bytes.size() - 13), std::string("\x09\0\0\0\x06\x01I\x02\0\0\0\0\0", 13));
}

TEST_F(GraphStreamTest, LoadAndSaveAgainGivesTheSameBytes)
{
    Fill(*Graph);
    const std::string First = Saved(*Graph);
    CountingGraph Other(nullptr);
    Load(Other, First);
    // The original is saved again rather than compared with First, so both sides come from the
    // same saving path.
    EXPECT_EQ(Saved(Other), Saved(*Graph)) << "series are renumbered, nothing else changes";
}

// One float property per row, with a setter and a getter that reach it on any graph, so each row
// can run on fresh graphs.
struct NegativeZeroRow {
    const char* Property;
    std::function<void(TPlotGraph&, double)> Set;
    std::function<double(TPlotGraph&)> Get;
};

// A setter that acts on a change only takes -0 for a change from 0, or a graph that saved -0
// would reload it as the 0 the reading graph starts from.
TEST_F(GraphStreamTest, NegativeZeroIsKeptAndReloaded)
{
    // Every row reaches its object through these lambdas: the y axis, or series 1.
    auto Axis = [](TPlotGraph& G) { return G.GetYAxis(); };
    auto Series = [](TPlotGraph& G) { return G.GetSeries(1); };
    const NegativeZeroRow Rows[] = {
        { "Max", [&](TPlotGraph& G, double V) { Axis(G)->SetMax(V); },
          [&](TPlotGraph& G) { return Axis(G)->GetMax(); } },
        { "Min", [&](TPlotGraph& G, double V) { Axis(G)->SetMin(V); },
          [&](TPlotGraph& G) { return Axis(G)->GetMin(); } },
        { "StepSize", [&](TPlotGraph& G, double V) { Axis(G)->SetStepSize(V); },
          [&](TPlotGraph& G) { return Axis(G)->GetStepSize(); } },
        { "Offset", [&](TPlotGraph& G, double V) { Axis(G)->SetOffset(V); },
          [&](TPlotGraph& G) { return Axis(G)->GetOffset(); } },
        { "MinPointClearance", [](TPlotGraph& G, double V) { G.GetAppearance()->SetMinPointClearance(V); },
          [](TPlotGraph& G) { return G.GetAppearance()->GetMinPointClearance(); } },
        { "ZeroValue", [&](TPlotGraph& G, double V) { Series(G)->SetZeroValue(V); },
          [&](TPlotGraph& G) { return Series(G)->GetZeroValue(); } },
        { "RegressionControlValue2", [&](TPlotGraph& G, double V) { Series(G)->SetRegressionControlValue2(V); },
          [&](TPlotGraph& G) { return Series(G)->GetRegressionControlValue2(); } },
        { "UpperBound", [&](TPlotGraph& G, double V) { Series(G)->SetUpperBound(V); },
          [&](TPlotGraph& G) { return Series(G)->GetUpperBound(); } },
        { "LowerBound", [&](TPlotGraph& G, double V) { Series(G)->SetLowerBound(V); },
          [&](TPlotGraph& G) { return Series(G)->GetLowerBound(); } },
        { "BarWidth", [&](TPlotGraph& G, double V) { Series(G)->SetBarWidth(V); },
          [&](TPlotGraph& G) { return Series(G)->GetBarWidth(); } },
        { "BarOffset", [&](TPlotGraph& G, double V) { Series(G)->SetBarOffset(V); },
          [&](TPlotGraph& G) { return Series(G)->GetBarOffset(); } },
    };
    // Each row uses its own fresh graphs, so no row starts from a value left by another.
    for (const NegativeZeroRow& R : Rows) {
        CountingGraph First(nullptr);
        // 0 and -0 compare equal with ==. Setting 0 first makes -0 the case where a setter that
        // skips unchanged values would lose the sign, and signbit then tells the two apart.
        R.Set(First, 0.0);
        R.Set(First, -0.0);
        EXPECT_TRUE(std::signbit(R.Get(First))) << R.Property;
        const std::string Copy = Saved(First);
        CountingGraph Again(nullptr);
        Load(Again, Copy);
        // The first save holds -0. If reloading fell back to 0, the second save would differ from
        // the first.
        EXPECT_EQ(Saved(Again), Copy) << R.Property;
    }
}

// Assign copies series, marks and axis titles. Series 2 and 7 arrive in order as 1 and 2, each
// raising OnNewSeries once, while marks keep their numbers 5 and 9.
TEST_F(GraphStreamTest, SeriesComeBackNumberedFromOneWithTheirPoints)
{
    Fill(*Graph);
    CountingGraph Other(nullptr);
    int NewSeries = 0;
    Other.OnNewSeries = [&](TObject*, int) { ++NewSeries; };
    Other.Assign(*Graph);
    // Guards the dereference of the first series and its next link below.
    ASSERT_NE(Other.GetFirstSeries(), nullptr);
    TSeries* One = Other.GetFirstSeries();
    TSeries* Two = One->next;
    ASSERT_NE(Two, nullptr);
    EXPECT_EQ(One->GetSeriesNumber(), 1);
    EXPECT_EQ(Two->GetSeriesNumber(), 2);
    EXPECT_EQ(One->SeriesName, "two");
    EXPECT_EQ(One->GetLineColor(), TColor(0x0000C0));
    EXPECT_EQ(One->GetCount(), 2);
    EXPECT_EQ(Two->GetCount(), 1);
    EXPECT_EQ(NewSeries, 2);
    EXPECT_NE(Other.FindAnnotation(5), nullptr);
    EXPECT_EQ(Other.FindAnnotation(9)->DrawTime, 3);
    EXPECT_EQ(Other.GetXAxis()->GetTitle(), "Shots");
    EXPECT_TRUE(Other.GetPlotting());
}

// Assign is given an axis, not a graph; the saved bytes must not change at all.
TEST_F(GraphStreamTest, AssignFromAnythingElseChangesNothing)
{
    Fill(*Graph);
    const std::string Before = Saved(*Graph);
    TAxis& NotAGraph = *Graph->GetYAxis();
    Graph->Assign(NotAGraph);
    EXPECT_EQ(Saved(*Graph), Before);
}

struct SignatureRow {
    const char* Signature;
    const char* Message;
};

// Each row writes nothing but a signature string. The first four characters decide whether the
// stream is a graph at all ("plg" is too short), and the rest decides the version ("plgr" has no
// version character).
TEST_F(GraphStreamTest, ForeignSignaturesAreRefusedWithTheirTexts)
{
    const SignatureRow Rows[] = {
        { "plgx03.20", "Not a valid graph file" },
        { "plg", "Not a valid graph file" },
        { "plgr13.20", "Wrong Graph version" },
        { "plgr", "Wrong Graph version" }, // no version character at all
    };
    for (const SignatureRow& R : Rows) {
        TMemoryStream S;
        {
            // The writer is destroyed at the end of its block, before S is rewound, so the load
            // sees whatever it left in S.
            TPlotWriter W(S, 64);
            W.WriteString(R.Signature);
        }
        S.SetPosition(0);
        try {
            Graph->LoadFromStream(S);
            ADD_FAILURE() << R.Signature << " loaded";
        } catch (const Exception& E) {
            EXPECT_EQ(E.Message(), R.Message) << R.Signature;
        }
        // The refused load must still restore plotting, which the load appears to switch off while
        // reading.
        EXPECT_TRUE(Graph->GetPlotting()) << "restored after " << R.Signature;
    }
}

// Cuts the saved graph at 0, 7, 14 and so on, up to where only the final Int32 0 or part of it
// remains. Each cut must raise Exception and leave plotting on.
TEST_F(GraphStreamTest, EveryTruncationRaisesAndRestoresPlotting)
{
    Fill(*Graph);
    const std::string Bytes = Saved(*Graph);
    // The final Int32 0 is not needed: the annotation tail ends before it.
    for (size_t Length = 0; Length + 4 < Bytes.size(); Length += 7) {
        CountingGraph Other(nullptr);
        EXPECT_THROW(Load(Other, Bytes.substr(0, Length)), Exception) << "cut at " << Length;
        EXPECT_TRUE(Other.GetPlotting());
    }
}

// The loader must compare the series count with the bytes left before it creates any series, so
// OnNewSeries never fires.
TEST_F(GraphStreamTest, CountBeyondTheBytesLeftIsRefusedAtOnce)
{
    std::string Bytes = Saved(*Graph);
    // The series count value ("I", then 0 as Int8) comes first; make it 60000 (Int32).
    const size_t At = Bytes.find(std::string("\x06\x01I\x02\0", 5));
    ASSERT_NE(At, std::string::npos);
    // Replaces the Int8 tag and value (2 bytes) with Int32 tag 0x04 and 0x0000EA60 in
    // little-endian order: 0x60 + 0xEA × 256 = 96 + 59904 = 60000.
    Bytes.replace(At + 3, 2, std::string("\x04\x60\xEA\0\0", 5));
    CountingGraph Other(nullptr);
    int NewSeries = 0;
    Other.OnNewSeries = [&](TObject*, int) { ++NewSeries; };
    EXPECT_THROW(Load(Other, Bytes), EReadError);
    EXPECT_EQ(NewSeries, 0);
}

TEST_F(GraphStreamTest, TextFormCountIsReadFromItsString)
{
    TMemoryStream S;
    {
        TPlotWriter W(S, 64);
        // The count is written as the string "3" after its name, so ReadSeriesCount must parse the
        // text rather than expect an integer value.
        W.WriteString("SeriesCountS");
        W.WriteString("3");
    }
    S.SetPosition(0);
    TPlotReader R(S, 64);
    Graph->ReadSeriesCount(R, S);
    EXPECT_EQ(Graph->GetSeriesCount(), 3);
}

// A graph's form resource as the class library would write it: only its stored properties.
std::string FormResourceOf(TPlotGraph& G)
{
    // Lists only what DefinedProperties reports, so properties the graph does not store never
    // appear.
    std::string Text = "object G: TPlotGraph\n";
    for (const TFormProperty& P : DefinedProperties(G)) {
        Text += "  " + P.Path + " = ";
        // Binary values are written as hex in braces: byte 0x0A becomes "0A". Hex holds two digits
        // and the terminator.
        if (P.Value.Kind == TFormValueKind::Binary) {
            Text += "{";
            for (uint8_t B : P.Value.Bytes) {
                char Hex[3];
                std::snprintf(Hex, sizeof Hex, "%02X", B);
                Text += Hex;
            }
            Text += "}\n";
        } else {
            // Any other value is taken to be a list whose first item is text and whose second is
            // an integer, as the counts are: ( 'I' 0 ). at() throws if the list has fewer items.
            Text += "( '" + P.Value.Items.at(0).Text + "' " + std::to_string(P.Value.Items.at(1).Integer) + " )\n";
        }
    }
    return Text + "end\n";
}

void ReadFormResource(TPlotGraph& G, const std::string& Text) { ReadComponent(ParseFormResource("G", Text), "G", G); }

TEST_F(GraphStreamTest, EmptyGraphStoresTheThreeCountsOnly)
{
    // With no series or marks, no SeriesInfo or MarksInfo block is stored.
    EXPECT_EQ(FormResourceOf(*Graph), "object G: TPlotGraph\n  SeriesCount = ( 'I' 0 )\n  MarkCount = ( 'I' 0 )\n"
                                      "  AnnotationCount = ( 'I' 0 )\nend\n");
}

TEST_F(GraphStreamTest, FormResourceCarriesSeriesAndMarks)
{
    Fill(*Graph);
    const std::string Text = FormResourceOf(*Graph);
    EXPECT_NE(Text.find("SeriesCount = ( 'I' 2 )"), std::string::npos);
    EXPECT_NE(Text.find("SeriesInfo = {"), std::string::npos);
    EXPECT_NE(Text.find("MarksInfo = {"), std::string::npos);
    // The annotations added by Fill are marks, so they travel in MarksInfo; no separate
    // AnnotationInfo is written.
    EXPECT_EQ(Text.find("AnnotationInfo"), std::string::npos);
    CountingGraph Other(nullptr);
    ReadFormResource(Other, Text);
    ASSERT_NE(Other.GetFirstSeries(), nullptr);
    EXPECT_EQ(Other.GetFirstSeries()->next->GetSeriesNumber(), 2);
    EXPECT_EQ(Other.FindAnnotation(9)->DrawTime, 3);
    // Reading and writing again must give the same text, so the round trip loses nothing.
    EXPECT_EQ(FormResourceOf(Other), Text);
}

TEST_F(GraphStreamTest, FormResourceFaultsNameTheProperty)
{
    const std::pair<const char*, const char*> Rows[] = {
        { "SeriesInfo = { 00 }", "Error reading G.SeriesInfo: internal filing error: TPlotGraph" },
        { "MarkCount = 'I'", "Error reading G.MarkCount: Stream read error" },
        { "SeriesCount = 1.5", "Error reading G.SeriesCount: Stream read error" },
        { "MarksInfo = ( 'I' 1 )", "Error reading G.MarksInfo: Binary data expected for MarksInfo" },
    };
    // Only EFormReadError is caught; any other exception escapes the loop and fails the test.
    for (const auto& [Line, Message] : Rows) {
        CountingGraph Other(nullptr);
        try {
            ReadFormResource(Other, std::string("object G: TPlotGraph\n  ") + Line + "\nend\n");
            ADD_FAILURE() << Line << " was read";
        } catch (const EFormReadError& E) {
            EXPECT_NE(E.Message().find(Message), std::string::npos) << E.Message();
        }
    }
}

/// A graph with handlers of its own, so that its resource can bind the graph's events to them.
class THandlingGraph : public CountingGraph {
public:
    using CountingGraph::CountingGraph;
    // Each handler appends its kind to Handled, so the order of calls can be checked afterwards.
    void SeriesEvent(TObject*, int) { Handled.push_back("series"); }
    void NotifyEvent(TObject*) { Handled.push_back("notify"); }
    void PaintEvent(TObject*, TCanvas*) { Handled.push_back("paint"); }
    std::vector<std::string> Handled;
};

// Published under its own name with TPlotGraph as parent, so a resource can name this class and
// its handler methods.
const PublishedClass& HandlingGraphClass =
    PublishClass<THandlingGraph, TPlotGraph>("THandlingGraph", [](Published<THandlingGraph>& P) {
        P.Method("SeriesEvent", &THandlingGraph::SeriesEvent);
        P.Notify("NotifyEvent", &THandlingGraph::NotifyEvent);
        P.Method("PaintEvent", &THandlingGraph::PaintEvent);
    });

TEST_F(GraphStreamTest, FormResourceSetsDragAllowedAndBindsEveryEvent)
{
    (void)HandlingGraphClass;
    THandlingGraph G(nullptr);
    ReadComponent(ParseFormResource("G", "object G: THandlingGraph\n"
                                         "  DragAllowed = False\n"
                                         "  OnNewSeries = SeriesEvent\n"
                                         "  OnLogError = SeriesEvent\n"
                                         "  OnTooManyPoints = SeriesEvent\n"
                                         "  OnDeleteSeries = SeriesEvent\n"
                                         "  OnRescale = NotifyEvent\n"
                                         "  OnScaleError = NotifyEvent\n"
                                         "  OnWantDesigner = NotifyEvent\n"
                                         "  OnPaintStart = PaintEvent\n"
                                         "  OnPaintEnd = PaintEvent\n"
                                         "end\n"),
                  "G", G);
    EXPECT_FALSE(G.DragAllowed);
    // Unbound events are skipped, so a missing binding shows up as a shorter Handled list rather
    // than a crash.
    for (const TSeriesEvent* E : { &G.OnNewSeries, &G.OnLogError, &G.OnTooManyPoints, &G.OnDeleteSeries })
        if (*E)
            (*E)(&G, 1);
    for (const TNotifyEvent* E : { &G.OnRescale, &G.OnScaleError, &G.OnWantDesigner })
        if (*E)
            (*E)(&G);
    for (const TPaintEvent* E : { &G.OnPaintStart, &G.OnPaintEnd })
        if (*E)
            (*E)(&G, nullptr);
    EXPECT_EQ(G.Handled, (std::vector<std::string> { "series", "series", "series", "series", "notify", "notify",
                                                     "notify", "paint", "paint" }));
}

TEST_F(GraphStreamTest, ClipboardFormatIsRegisteredUnderItsName)
{
    const UINT Format = PlotGraphClipboardFormat();
    // Registered clipboard formats are numbered from 0xC000 upward, below that range are the
    // predefined ones.
    EXPECT_GE(Format, 0xC000u);
    char Name[64];
    ASSERT_GT(GetClipboardFormatName(Format, Name, sizeof Name), 0);
    EXPECT_STREQ(Name, "Internal PlotGraph Format");
    CountingGraph Other(nullptr);
    // A second graph was created between the two calls, and the format must still keep the same
    // number.
    EXPECT_EQ(PlotGraphClipboardFormat(), Format) << "once per program";
}

} // namespace
