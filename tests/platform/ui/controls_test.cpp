//===- controls_test.cpp - Hints, inherited looks, standard controls, menus, dialogs, closing ===//
#include "tests/platform/ui/UiFixture.h"
#include "tests/platform/ui/UiTestForms.h"
#include "tests/platform/ui/support/UiTestSupport.h"

#include "platform/ui/forms/Dialogs.h"

#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include <fstream>
#include <string>
#include <vector>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using ControlsTest = ShownTestFormTest;

TEST_F(ControlsTest, TheToolTipIsTheShortHintWithItsLineBreaks)
{
    // The tooltip keeps the line break of the hint text, and btn_cancel shows an empty tooltip
    // because its own ShowHint is off.
    EXPECT_EQ(uitest::ToolTipOf(*Form->btn_start), "start\nnow");
    EXPECT_EQ(uitest::ToolTipOf(*Form->Panel1), "short hint");
    EXPECT_EQ(uitest::ToolTipOf(*Form->btn_cancel), "") << "its own ShowHint is off";
}

TEST_F(ControlsTest, ControlsWithParentShowHintFollowTheForm)
{
    // Controls that follow ParentShowHint lose their tooltips when the form's ShowHint goes off,
    // and grandchildren such as lab_inner follow as well. When it comes back on, Panel1 regains
    // its hint, while btn_cancel keeps the false it set itself.
    Form->SetShowHint(false);
    EXPECT_EQ(uitest::ToolTipOf(*Form->Panel1), "");
    EXPECT_EQ(uitest::ToolTipOf(*Form->btn_start), "");
    EXPECT_FALSE(Form->lab_inner->GetShowHint()) << "grandchildren follow too";
    Form->SetShowHint(true);
    EXPECT_EQ(uitest::ToolTipOf(*Form->Panel1), "short hint");
    EXPECT_FALSE(Form->btn_cancel->GetShowHint()) << "a control with its own ShowHint stays";
}

TEST_F(ControlsTest, ALabelTakesItsParentsColour)
{
    // A label with ParentColor starts with its parent's clBtnFace and follows later colour changes
    // on Panel1. Giving it its own colour clears ParentColor, so the later clRed on the panel no
    // longer reaches it.
    EXPECT_TRUE(Form->lab_inner->GetParentColor());
    EXPECT_EQ(Form->lab_inner->GetColor(), clBtnFace);
    Form->Panel1->SetColor(clYellow);
    EXPECT_EQ(Form->lab_inner->GetColor(), clYellow);
    Form->lab_inner->SetColor(clAqua);
    EXPECT_FALSE(Form->lab_inner->GetParentColor());
    Form->Panel1->SetColor(clRed);
    EXPECT_EQ(Form->lab_inner->GetColor(), clAqua);
}

TEST_F(ControlsTest, ButtonWidgetsShowTheirCaptions)
{
    // The widget text is the caption as written, '&' accelerator marker included, and the form's
    // text is its caption.
    EXPECT_EQ(uitest::WidgetText(*Form->btn_start), "&Start");
    Form->btn_start->SetCaption("&REPETITION ON");
    EXPECT_EQ(uitest::WidgetText(*Form->btn_start), "&REPETITION ON");
    EXPECT_EQ(uitest::WidgetText(*Form->Edit1), "abc");
    EXPECT_EQ(uitest::WidgetText(*Form), "Test form");
}

TEST_F(ControlsTest, HiddenControlsAreNotSeenAndDisabledOnesTakeNoClicks)
{
    Form->btn_start->SetVisible(false);
    EXPECT_FALSE(uitest::WidgetVisible(*Form->btn_start));
    Form->btn_start->SetVisible(true);
    EXPECT_TRUE(uitest::WidgetVisible(*Form->btn_start));
    // A click on a disabled button reaches no handler, so Form->Calls stays empty.
    Form->btn_start->SetEnabled(false);
    uitest::Click(*Form->btn_start);
    EXPECT_TRUE(Form->Calls.empty());
}

TEST_F(ControlsTest, EveryChangeOfACheckBoxRaisesOnClick)
{
    int Clicks = 0;
    Form->CheckBox1->OnClick = [&](TObject*) { ++Clicks; };
    // OnClick fires when the program changes the state. Setting the same value again fires
    // nothing, and a user click toggles the box back to checked and counts as the second event.
    Form->CheckBox1->SetChecked(false);
    EXPECT_EQ(Clicks, 1) << "a change by the program counts";
    Form->CheckBox1->SetChecked(false);
    EXPECT_EQ(Clicks, 1) << "no change, no click";
    uitest::Click(*Form->CheckBox1);
    EXPECT_TRUE(Form->CheckBox1->GetChecked());
    EXPECT_EQ(Clicks, 2);
}

TEST_F(ControlsTest, CheckingARadioButtonUnchecksItsSiblings)
{
    // Two radio buttons under the same parent form one group; B is moved down to top 20.
    auto* A = new TRadioButton(Form);
    A->SetParent(Form);
    auto* B = new TRadioButton(Form);
    B->SetParent(Form);
    B->SetTop(20);
    int Clicks = 0;
    B->OnClick = [&](TObject*) { ++Clicks; };
    A->SetChecked(true);
    // Clicking B checks it and unchecks A, and B's OnClick runs exactly once.
    uitest::Click(*B);
    EXPECT_TRUE(B->GetChecked());
    EXPECT_FALSE(A->GetChecked());
    EXPECT_EQ(Clicks, 1);
}

TEST_F(ControlsTest, ARadioGroupKeepsItsIndexWithinItsItems)
{
    // The form starts with item 1 checked, and an index past the last item resets to -1.
    EXPECT_EQ(Form->RadioGroup1->GetItemIndex(), 1);
    Form->RadioGroup1->SetItemIndex(3);
    EXPECT_EQ(Form->RadioGroup1->GetItemIndex(), -1);
    Form->RadioGroup1->SetItemIndex(2);
    // Replacing the items with a shorter list that no longer holds index 2 resets the index to -1
    // as well.
    TStringList Fewer;
    Fewer.Add("off");
    Form->RadioGroup1->SetItems(Fewer);
    EXPECT_EQ(Form->RadioGroup1->GetItemIndex(), -1) << "the checked item went";
}

TEST_F(ControlsTest, ARightClickShowsThePopupMenuAtTheScreenPoint)
{
    auto* Menu = new TPopupMenu(Form);
    Menu->SetName("PopupMenu1");
    auto* Item = new TMenuItem(Form);
    Item->SetName("Item_Copy");
    Item->SetCaption("&Copy");
    int Chosen = 0;
    Item->OnClick = [&](TObject*) { ++Chosen; };
    Menu->GetItems()->Add(Item);
    Form->Panel1->SetPopupMenu(Menu);

    // The answerer records each popup that is shown and picks the item named "Item_Copy", so no
    // real menu waits for input.
    uitest::PopupAnswerer Popups;
    Popups.Choose("Item_Copy");
    // lab_inner has no popup menu of its own, so a right click on it uses Panel1's.
    uitest::MousePress(*Form->lab_inner, mbRight, 3, 4);
    uitest::MouseRelease(*Form->lab_inner, mbRight, 3, 4);
    ASSERT_EQ(Popups.Shown().size(), 1u) << "the label has none; its parent's serves";
    // The menu must appear at the screen point of the click. ClientToScreen maps the
    // label-relative point (3, 4) to that point.
    const TPoint Expected = Form->lab_inner->ClientToScreen(Point(3, 4));
    EXPECT_EQ(Popups.Shown()[0].X, Expected.X);
    EXPECT_EQ(Popups.Shown()[0].Y, Expected.Y);
    EXPECT_EQ(Chosen, 1);
    // PopupComponent names the control that was clicked, not the panel that owns the menu.
    EXPECT_EQ(Menu->PopupComponent, Form->lab_inner);

    // Deleting the menu clears Panel1's reference to it, so GetPopupMenu returns null rather than
    // a freed pointer.
    delete Menu;
    EXPECT_EQ(Form->Panel1->GetPopupMenu(), nullptr) << "a freed menu is forgotten";
}

TEST_F(ControlsTest, ClientCoordinatesMapToTheScreenThroughTheFrame)
{
    // bsSingle: a 3-pixel frame and a 19-pixel caption; the menu bar below them.
    EXPECT_EQ(Form->GetWidth(), 320 + 6);
    // The width is the 320 client pixels plus two 3-pixel frame sides, giving 326. The height is
    // 220 + 6 + 19 + 20 = 265.
    EXPECT_EQ(Form->GetHeight(), 220 + 6 + 19 + 20);
    // The other terms are the form's position (100, 50) and the button's position (8, 60). So x =
    // 100 + 3 + 8 + 1 = 112 and y = 50 + 3 + 19 + 20 + 60 + 2 = 154.
    EXPECT_EQ(Form->btn_start->ClientToScreen(Point(1, 2)), Point(100 + 3 + 8 + 1, 50 + 3 + 19 + 20 + 60 + 2));
    // ScreenToClient undoes the same sum, so (112, 154) maps back to (1, 2).
    EXPECT_EQ(Form->btn_start->ScreenToClient(Point(112, 154)), Point(1, 2));
}

TEST_F(ControlsTest, SettingTheClientHeightChangesTheFormHeight)
{
    // Raising the client height from 266 to 359 adds exactly 93 to the form height, because frame,
    // caption and menu stay the same.
    Form->SetClientHeight(266);
    const int ShortHeight = Form->GetHeight();
    Form->SetClientHeight(359);
    EXPECT_EQ(Form->GetHeight(), ShortHeight + 93);
    EXPECT_EQ(Form->GetClientHeight(), 359);
    // Without the menu bar the client height stays 359, so it is the outer height that shrinks.
    Form->SetMenu(nullptr);
    EXPECT_EQ(Form->GetClientHeight(), 359) << "the client area keeps its size without the menu";
}

TEST_F(ControlsTest, OnResizeFollowsEveryChangeOfSize)
{
    // OnResize fires once for a real change in size. Moving with SetLeft fires nothing, and
    // setting the same client height again fires nothing either.
    int Resizes = 0;
    Form->OnResize = [&](TObject*) { ++Resizes; };
    Form->SetClientHeight(300);
    EXPECT_EQ(Resizes, 1);
    Form->SetLeft(20);
    EXPECT_EQ(Resizes, 1) << "moving is no resize";
    Form->SetClientHeight(300);
    EXPECT_EQ(Resizes, 1);
}

TEST_F(ControlsTest, MenuItemsTakeCaptionsAndStatesAndMayBeHidden)
{
    // Menu_Exit keeps index 0 in Menu_File even while hidden and checked.
    Form->Menu_Exit->SetChecked(true);
    Form->Menu_Exit->SetVisible(false);
    Form->Menu_File->SetCaption("&Datei");
    EXPECT_EQ(Form->Menu_File->IndexOf(Form->Menu_Exit), 0);
    auto* Extra = new TMenuItem(Form);
    // Inserting Extra at 0 makes two items, and adding the same item again throws because an item
    // belongs to one place only.
    Form->Menu_File->Insert(0, Extra);
    EXPECT_EQ(Form->Menu_File->GetCount(), 2);
    EXPECT_THROW(Form->Menu_File->Add(Extra), Exception) << "an item has one place";
    // Freeing an item removes it from its menu, so the count drops back to 1.
    delete Extra;
    EXPECT_EQ(Form->Menu_File->GetCount(), 1) << "a freed item leaves its menu";
}

TEST_F(ControlsTest, SpeedButtonsOfAGroupReleaseEachOther)
{
    // Both buttons share GroupIndex 1, so pressing one releases the other.
    auto* A = new TSpeedButton(Form);
    A->SetParent(Form);
    A->SetGroupIndex(1);
    auto* B = new TSpeedButton(Form);
    B->SetParent(Form);
    B->SetGroupIndex(1);
    B->SetLeft(30);
    int Clicks = 0;
    A->OnClick = B->OnClick = [&](TObject*) { ++Clicks; };
    uitest::Click(*A);
    EXPECT_TRUE(A->GetDown());
    uitest::Click(*B);
    EXPECT_TRUE(B->GetDown());
    EXPECT_FALSE(A->GetDown());
    EXPECT_EQ(Clicks, 2);
    // Clicking the button that is already down leaves it down, because the group does not allow
    // all buttons to be up.
    uitest::Click(*B);
    EXPECT_TRUE(B->GetDown()) << "without AllowAllUp the last one stays down";
}

TEST_F(ControlsTest, ASpeedButtonReleasedOutsideDoesNotClick)
{
    auto* A = new TSpeedButton(Form);
    A->SetParent(Form);
    int Clicks = 0;
    A->OnClick = [&](TObject*) { ++Clicks; };
    // The release comes 45 pixels right of the press, outside the button, so no click is expected.
    uitest::MousePress(*A, mbLeft, 5, 5);
    uitest::MouseRelease(*A, mbLeft, 50, 5);
    EXPECT_EQ(Clicks, 0);
}

TEST_F(ControlsTest, APanelClicksOnlyWhenReleasedInsideAndDoubleClicks)
{
    int Double = 0;
    Form->Panel1->OnDblClick = [&](TObject*) { ++Double; };
    // A release at x = 500 falls outside the panel, so Panel1Click is not recorded. The double
    // click that follows yields one Click and one DblClick.
    uitest::MousePress(*Form->Panel1, mbLeft, 5, 5);
    uitest::MouseRelease(*Form->Panel1, mbLeft, 500, 5);
    EXPECT_TRUE(Form->Calls.empty());
    uitest::DoubleClick(*Form->Panel1, 5, 5);
    EXPECT_EQ(count("Panel1Click"), 1);
    EXPECT_EQ(Double, 1);
}

TEST_F(ControlsTest, MouseEventsCarryButtonShiftAndClientCoordinates)
{
    std::vector<std::string> Seen;
    Form->Panel1->OnMouseDown = [&](TObject*, TMouseButton B, TShiftState S, int X, int Y) {
        Seen.push_back("down " + std::to_string(int(B)) + " " + std::to_string(S.Bits()) + " " + std::to_string(X) + ","
                       + std::to_string(Y));
    };
    Form->Panel1->OnMouseMove = [&](TObject*, TShiftState S, int X, int Y) {
        Seen.push_back("move " + std::to_string(S.Bits()) + " " + std::to_string(X) + "," + std::to_string(Y));
    };
    Form->Panel1->OnMouseUp = [&](TObject*, TMouseButton B, TShiftState S, int X, int Y) {
        Seen.push_back("up " + std::to_string(int(B)) + " " + std::to_string(S.Bits()) + " " + std::to_string(X) + ","
                       + std::to_string(Y));
    };
    // Although the press passes only ssShift, OnMouseDown reports ssLeft as well, since the
    // pressed button counts as held. OnMouseUp reports ssShift alone, since the button is released
    // by then, and mbLeft prints as 0.
    uitest::MousePress(*Form->Panel1, mbLeft, 7, 9, { ssShift });
    uitest::MouseMove(*Form->Panel1, 8, 9, { ssShift, ssLeft });
    uitest::MouseRelease(*Form->Panel1, mbLeft, 8, 9, { ssShift, ssLeft });
    const auto Bits = [](TShiftState S) { return std::to_string(S.Bits()); };
    EXPECT_EQ(Seen, (std::vector<std::string> {
                        "down 0 " + Bits({ ssShift, ssLeft }) + " 7,9",
                        "move " + Bits({ ssShift, ssLeft }) + " 8,9",
                        "up 0 " + Bits({ ssShift }) + " 8,9",
                    }));
}

TEST_F(ControlsTest, BorderStyleAndIconsAndStayOnTopReachTheWindow)
{
    // The main form is bsSingle: it can be minimized and closed, but it cannot be maximized or
    // resized.
    const uitest::WindowHints Main = uitest::HintsOf(*Form);
    EXPECT_TRUE(Main.MinimizeButton);
    EXPECT_FALSE(Main.MaximizeButton);
    EXPECT_TRUE(Main.CloseButton);
    EXPECT_FALSE(Main.Resizable) << "bsSingle";
    EXPECT_FALSE(Main.StaysOnTop);

    // The dialog is marked as a dialog, stays on top and has no close button. Switching it to
    // bsSizeable makes it resizable.
    TUiDialog* Dialog = TForm::Create<TUiDialog>(Application);
    const uitest::WindowHints Box = uitest::HintsOf(*Dialog);
    EXPECT_TRUE(Box.Dialog);
    EXPECT_TRUE(Box.StaysOnTop);
    EXPECT_FALSE(Box.CloseButton) << "no border icons";
    Dialog->SetBorderStyle(bsSizeable);
    EXPECT_TRUE(uitest::HintsOf(*Dialog).Resizable);
}

TEST_F(ControlsTest, TheScreenCursorShowsUntilTheDefaultIsSetAgain)
{
    // The test screen is 1920 pixels wide, and the shown form is the active one.
    EXPECT_EQ(Screen->GetWidth(), 1920);
    EXPECT_EQ(Screen->GetActiveForm(), Form);
    // Two SetCursor calls in a row leave a single override cursor shown, and crDefault removes
    // that override entirely.
    Screen->SetCursor(crHourGlass);
    Screen->SetCursor(crCross);
    EXPECT_TRUE(uitest::OverrideCursorShown());
    Screen->SetCursor(crDefault);
    EXPECT_FALSE(uitest::OverrideCursorShown()) << "one override at a time, all of it gone";
}

// --- Closing forms

class ClosingTest : public ControlsTest {
protected:
    // Each closing test starts with the fixture's main form plus a second TUiDialog, owned by
    // Application and already shown.
    void SetUp() override
    {
        ControlsTest::SetUp();
        Dialog = TForm::Create<TUiDialog>(Application);
        Dialog->Show();
    }
    TUiDialog* Dialog = nullptr;
};

TEST_F(ClosingTest, CloseHidesAFormByDefault)
{
    // Closing a form that is not the main one only hides it; the application keeps running.
    Dialog->Close();
    EXPECT_FALSE(Dialog->GetVisible());
    EXPECT_FALSE(Application->GetTerminated());
}

TEST_F(ClosingTest, OnCloseQueryMayRefuse)
{
    // With MayClose false the close request is refused, so the dialog stays visible.
    Dialog->MayClose = false;
    Dialog->Close();
    EXPECT_TRUE(Dialog->GetVisible());
}

TEST_F(ClosingTest, TheCloseActionNoneKeepsTheFormAndFreeReleasesIt)
{
    TCloseAction Wanted = caNone;
    // The handler sets whatever close action Wanted holds at the time of each Close.
    Dialog->OnClose = [&](TObject*, TCloseAction& Action) { Action = Wanted; };
    Dialog->Close();
    EXPECT_TRUE(Dialog->GetVisible());

    Wanted = caFree;
    // With caFree the dialog is not freed inside Close. It goes away only once ProcessMessages
    // runs, so the component count drops by one only then.
    const int Before = Application->ComponentCount();
    Dialog->Close();
    EXPECT_EQ(Application->ComponentCount(), Before) << "freed once the handler has returned";
    Application->ProcessMessages();
    EXPECT_EQ(Application->ComponentCount(), Before - 1);
}

TEST_F(ClosingTest, ClosingTheMainFormEndsTheApplication)
{
    // Closing the main form, unlike any other form, marks the application as terminated.
    Form->Close();
    EXPECT_TRUE(Application->GetTerminated());
}

// --- Dialogs

class CommonDialogTest : public UiTest {};

TEST_F(CommonDialogTest, TheHookAnswersAndTheSaveDialogTakesTheChosenName)
{
    // The answerer queues one answer for the next dialog that runs and records every dialog that
    // is shown.
    uitest::DialogAnswerer Answers;
    Answers.Answer(true, "/data/Energy_1_2024.pdf");
    TSaveDialog Save(nullptr);
    Save.Title = "Save Energy Deviation";
    Save.FileName = "Energy_1.pdf";
    Save.Options = { ofOverwritePrompt, ofPathMustExist };
    // The queued answer makes Execute return true and replaces FileName with the chosen path.
    EXPECT_TRUE(Save.Execute());
    EXPECT_EQ(Save.FileName, "/data/Energy_1_2024.pdf");
    TPrintDialog Print(nullptr);
    // The queue is now empty, so the print dialog counts as cancelled.
    EXPECT_FALSE(Print.Execute()) << "nothing queued: cancelled";
    ASSERT_EQ(Answers.Shown().size(), 2u);
    EXPECT_EQ(Answers.Shown()[0].ClassName, "TSaveDialog");
    EXPECT_EQ(Answers.Shown()[0].Title, "Save Energy Deviation");
    // The recorded FileName is the one the dialog started with, before the answer replaced it.
    EXPECT_EQ(Answers.Shown()[0].FileName, "Energy_1.pdf");
    EXPECT_EQ(Answers.Shown()[1].ClassName, "TPrintDialog");
}

TEST_F(CommonDialogTest, TheSaveDialogShowsEachFilterAsItsDescriptionReads)
{
    QStringList Shown;
    QTimer Watch;
    // A timer polls every 10 ms until the modal QFileDialog is up. It then reads the file-type
    // combo and rejects the dialog, so Execute returns false.
    QObject::connect(&Watch, &QTimer::timeout, [&] {
        auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!Dialog)
            return;
        if (auto* Types = Dialog->findChild<QComboBox*>("fileTypeCombo"))
            for (int I = 0; I < Types->count(); ++I)
                Shown << Types->itemText(I);
        Watch.stop();
        Dialog->reject();
    });
    Watch.start(10);
    TSaveDialog Save(nullptr);
    // Descriptions that name their pattern are shown exactly as written. "Pictures" names none, so
    // it is shown with " (*.png *.bmp)" appended, with each ';' becoming a space.
    Save.Filter = "pdf-files(*.pdf)|*.pdf|All files(*.*)|*.*|Pictures|*.png;*.bmp";
    EXPECT_FALSE(Save.Execute());
    EXPECT_EQ(Shown, QStringList({ "pdf-files(*.pdf)", "All files(*.*)", "Pictures (*.png *.bmp)" }));
}

/// A folder with a named pipe and a file whose type only its contents tell (/proc/kmsg is one
/// that blocks its reader), watched for files opened in it.
class FolderToList {
public:
    // The watch is non-blocking, so the read loop in Opened ends once no events are left.
    FolderToList() : watch_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_EQ(mkfifo(Dir.file("pipe").c_str(), 0600), 0);
        std::ofstream(Dir.file("kmsg")) << "text";
        std::ofstream(Dir.file("report.pdf")) << "%PDF";
        // Only opens are watched. The folder holds a FIFO, a file named "kmsg" and a PDF.
        inotify_add_watch(watch_, Dir.path().c_str(), IN_OPEN);
    }
    ~FolderToList() { close(watch_); }

    /// With a file dialog up that lists the folder with each file's type, closes it and answers
    /// true. Qt leaves the pipe out of the list, as a system file, but looks at it.
    bool CloseListingDialog()
    {
        // This returns false while no file dialog is up or its model has not loaded the folder
        // yet.
        auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* Model = Dialog ? Dialog->findChild<QFileSystemModel*>() : nullptr;
        if (!Model)
            return false;
        const QModelIndex Root = Model->index(QString::fromStdString(Dir.path()));
        // Two rows mean the FIFO is left out of the list. A non-empty type for each row means the
        // file types have been worked out before the dialog is closed.
        if (Model->rowCount(Root) != 2 || Model->type(Model->index(0, 0, Root)).isEmpty()
            || Model->type(Model->index(1, 0, Root)).isEmpty())
            return false;
        Dialog->reject();
        return true;
    }
    /// The names of the files in the folder that were opened since it was made.
    std::vector<std::string> Opened() const
    {
        std::vector<std::string> Names;
        // The buffer is aligned for inotify_event, so the cast below reads each event header from
        // aligned memory.
        alignas(inotify_event) char Buffer[4096];
        for (ssize_t N; (N = read(watch_, Buffer, sizeof Buffer)) > 0;)
            for (ssize_t At = 0; At < N;) {
                const auto* Event = reinterpret_cast<const inotify_event*>(Buffer + At);
                if (Event->len > 0) // the folder's own opens (its listing) come without a name
                    Names.emplace_back(Event->name);
                // Each record is a fixed header followed by len bytes of padded name, so the next
                // record starts right after both.
                At += ssize_t(sizeof(inotify_event) + Event->len);
            }
        return Names;
    }

    testsupport::TempDir Dir;

private:
    int watch_;
};

TEST_F(CommonDialogTest, TheSaveDialogListsAFolderWithoutOpeningTheFilesInIt)
{
    FolderToList Folder;
    bool Listed = false;
    // If the listing never appears within 90 s, the dialog is closed anyway, so Execute returns
    // and the test fails instead of hanging.
    const QDeadlineTimer Guard(std::chrono::seconds(90));
    QTimer Answer;
    QObject::connect(&Answer, &QTimer::timeout, [&] {
        Listed = Folder.CloseListingDialog();
        if (!Listed && Guard.hasExpired())
            if (QWidget* Dialog = QApplication::activeModalWidget())
                Dialog->close();
    });
    Answer.start(10);
    TSaveDialog Save(nullptr);
    Save.InitialDir = Folder.Dir.path();
    EXPECT_FALSE(Save.Execute());
    EXPECT_TRUE(Listed);
    // Listing the folder and finding each file's type must not have opened any file in it, neither
    // the FIFO nor kmsg.
    EXPECT_EQ(Folder.Opened(), std::vector<std::string>());
}

TEST_F(CommonDialogTest, ThePrintDialogsOutputFileChooserListsAFolderWithoutOpeningTheFilesInIt)
{
    FolderToList Folder;
    bool Browsed = false;
    bool Listed = false;
    const QDeadlineTimer Guard(std::chrono::seconds(90));
    QTimer Answer;
    QObject::connect(&Answer, &QTimer::timeout, [&] {
        QWidget* Dialog = QApplication::activeModalWidget();
        if (!Dialog)
            return;
        // The first tick that finds a listing dialog closes it. Before that, the print dialog's
        // output-name field is pointed into the watched folder, so that the chooser opens there.
        if (Folder.CloseListingDialog()) {
            Listed = true;
        } else if (auto* Browse = Dialog->findChild<QToolButton*>("fileBrowser"); Browse && !Browsed) {
            Browsed = true;
            Dialog->findChild<QLineEdit*>("filename")->setText(QString::fromStdString(Folder.Dir.file("out.pdf")));
            // The chooser runs a loop of its own: it is opened from the loop, not from here.
            QMetaObject::invokeMethod(Browse, &QToolButton::click, Qt::QueuedConnection);
        } else if (Listed || Guard.hasExpired()) {
            // Once the listing has been seen, or the guard has run out, the print dialog is
            // closed, so that Execute returns false.
            Dialog->close();
        }
    });
    Answer.start(10);
    TPrintDialog Print(nullptr);
    EXPECT_FALSE(Print.Execute());
    EXPECT_TRUE(Listed);
    EXPECT_EQ(Folder.Opened(), std::vector<std::string>());
}

} // namespace
