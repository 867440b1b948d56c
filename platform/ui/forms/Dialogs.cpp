//===- Dialogs.cpp - The save, print and printer set-up dialogs ---------------===//
#include "platform/ui/forms/Dialogs.h"

#include "platform/ui/printing/PrinterSetupChoice.h"
#include "platform/ui/printing/Printers_p.h"
#include "platform/ui/components/Published.h"
#include "platform/ui/qt/FileTypeByName_p.h"
#include "platform/ui/qt/QtConvert_p.h"
#include "platform/ui/forms/TApplication.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// The hook shared by every dialog. It is empty until SetDialogHook stores one, and while it is
// empty Execute shows the real dialog.
TCommonDialog::DialogHook dialogHook;

// Each dialog class is registered by name with its base. Only TSaveDialog publishes properties, so
// a form reader can set them by name.
const PublishedClass& CommonDialogClass = PublishClass<TCommonDialog, TComponent>("TCommonDialog");
const PublishedClass& SaveDialogClass =
    PublishClass<TSaveDialog, TCommonDialog>("TSaveDialog", [](Published<TSaveDialog>& P) {
        P.String("Title", &TSaveDialog::Title);
        P.String("InitialDir", &TSaveDialog::InitialDir);
        P.String("FileName", &TSaveDialog::FileName);
        P.String("DefaultExt", &TSaveDialog::DefaultExt);
        P.String("Filter", &TSaveDialog::Filter);
        P.Int("FilterIndex", &TSaveDialog::FilterIndex);
        // Options is published as a set typed by TOpenOptionType, so its members are read and
        // written by their identifiers.
        P.Set("Options", TOpenOptionType, &TSaveDialog::Options);
    });
const PublishedClass& PrintDialogClass = PublishClass<TPrintDialog, TCommonDialog>("TPrintDialog");
const PublishedClass& PrinterSetupDialogClass = PublishClass<TPrinterSetupDialog, TCommonDialog>("TPrinterSetupDialog");

/// "pdf-files(*.pdf)|*.pdf|All files(*.*)|*.*" as Qt's name filters.
QStringList nameFilters(const std::string& Filter)
{
    // Splitting on '|' puts descriptions at even indexes and patterns at odd ones. For
    // "Text|*.txt;*.log" the result is one filter, "Text (*.txt *.log)".
    QStringList Parts = ui_private::toQString(Filter).split(QLatin1Char('|'));
    QStringList Filters;
    // The I + 1 bound drops a trailing description that has no pattern. An empty Filter splits
    // into one empty part, so it yields no filters at all.
    for (qsizetype I = 0; I + 1 < Parts.size(); I += 2) {
        QString Patterns = Parts[I + 1];
        // Qt separates several patterns with spaces, not semicolons.
        Patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // A description that names its patterns already is shown as it stands; Qt reads the
        // patterns from its end, and adding them again would show them twice.
        const QString Named = QLatin1Char('(') + Patterns + QLatin1Char(')');
        Filters << (Parts[I].endsWith(Named) ? Parts[I] : Parts[I] + QLatin1Char(' ') + Named);
    }
    return Filters;
}

/// The printer the dialogs set up: the one Printer() prints on.
QPrinter& sharedPrinter() { return ui_private::printerForDialogs(); }

} // namespace

TCommonDialog::TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}

bool TCommonDialog::Execute()
{
    if (dialogHook) {
        // The call runs on a copy, so a hook that calls SetDialogHook while it runs does not
        // destroy the function that is executing.
        DialogHook Hook = dialogHook;
        return Hook(*this);
    }
    // Only the real path calls Application->Initialize; a hook answers without it.
    Application->Initialize();
    return ExecuteDialog();
}

TCommonDialog::DialogHook TCommonDialog::SetDialogHook(DialogHook Hook)
{
    // The previous hook is returned so that a caller can pass it back later and restore it.
    return std::exchange(dialogHook, std::move(Hook));
}

// --- TSaveDialog

TSaveDialog::TSaveDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

bool TSaveDialog::ExecuteDialog()
{
    // The folder comes after the provider: naming it already types what it names. A folder that
    // is gone leaves the dialog where Qt opens it by itself.
    QFileDialog Dialog(QApplication::activeWindow(), ui_private::toQString(Title));
    ui_private::typeFilesByName(Dialog);
    if (const QString Folder = ui_private::toQString(InitialDir); QFileInfo(Folder).isDir())
        Dialog.setDirectory(Folder);
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    Dialog.setFileMode(QFileDialog::AnyFile);
    // Qt confirms an overwrite only when ofOverwritePrompt is in Options. The default Options
    // lacks it, so by default there is no confirmation.
    Dialog.setOption(QFileDialog::DontConfirmOverwrite, !Options.Contains(ofOverwritePrompt));
    const QStringList Filters = nameFilters(Filter);
    if (!Filters.isEmpty()) {
        Dialog.setNameFilters(Filters);
        // FilterIndex counts from 1. A value outside 1..Filters.size() leaves Qt's own choice of
        // filter.
        if (FilterIndex >= 1 && FilterIndex <= Filters.size())
            Dialog.selectNameFilter(Filters[FilterIndex - 1]);
    }
    if (!DefaultExt.empty())
        Dialog.setDefaultSuffix(ui_private::toQString(DefaultExt));
    if (!FileName.empty())
        Dialog.selectFile(ui_private::toQString(FileName));
    // On cancel, or when no file is returned, FileName and FilterIndex keep their old values.
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return false;
    FileName = ui_private::fromQString(Dialog.selectedFiles().first());
    if (!Filters.isEmpty())
        FilterIndex = static_cast<int>(Filters.indexOf(Dialog.selectedNameFilter())) + 1;
    return true;
}

// --- Printing

bool TPrintDialog::ExecuteDialog()
{
    // The dialog edits the same QPrinter that Printer() prints on, so the choices made here are
    // the ones printing uses.
    QPrintDialog Dialog(&sharedPrinter(), QApplication::activeWindow());
    // This object lives for exactly as long as the dialog runs and ends when the function returns.
    const ui_private::FileDialogsByName OutputFileChooser;
    const bool Accepted = Dialog.exec() == QDialog::Accepted;
    if (Accepted)
        ui_private::adoptPrinterChoice();
    return Accepted;
}

namespace {

// Items keep the order of Texts, so a combo index is also an index into the vector. SelectPrinter,
// SelectPaper and the *Index calls rely on this.
QStringList itemsOf(const std::vector<std::string>& Texts)
{
    QStringList Items;
    for (const std::string& Text : Texts)
        Items << ui_private::toQString(Text);
    return Items;
}

/// Shows a TPrinterSetupChoice and forwards what the operator picks to it.
class PrinterSetupForm : public QDialog {
public:
    // The form keeps only a reference to Choice, so Choice must outlive the form.
    // TPrinterSetupDialog::ExecuteDialog declares it first for this reason.
    PrinterSetupForm(TPrinterSetupChoice& Choice, QWidget* Parent) : QDialog(Parent), choice_(Choice)
    {
        setWindowTitle(QStringLiteral("Print Setup"));
        auto* PrinterBox = new QGroupBox(QStringLiteral("Printer"));
        printer_ = new QComboBox;
        printer_->setObjectName(QStringLiteral("printer"));
        printer_->addItems(itemsOf(choice_.Printers()));
        printer_->setCurrentIndex(choice_.PrinterIndex());
        auto* PrinterRows = new QFormLayout(PrinterBox);
        PrinterRows->addRow(QStringLiteral("&Name:"), printer_);

        auto* PaperBox = new QGroupBox(QStringLiteral("Paper"));
        paper_ = new QComboBox;
        paper_->setObjectName(QStringLiteral("paperSize"));
        auto* PaperRows = new QFormLayout(PaperBox);
        PaperRows->addRow(QStringLiteral("Si&ze:"), paper_);
        showPapers();

        auto* OrientationBox = new QGroupBox(QStringLiteral("Orientation"));
        auto* Portrait = new QRadioButton(QStringLiteral("P&ortrait"));
        auto* Landscape = new QRadioButton(QStringLiteral("&Landscape"));
        Portrait->setObjectName(QStringLiteral("portrait"));
        Landscape->setObjectName(QStringLiteral("landscape"));
        (choice_.Orientation() == poLandscape ? Landscape : Portrait)->setChecked(true);
        auto* Orientations = new QVBoxLayout(OrientationBox);
        Orientations->addWidget(Portrait);
        Orientations->addWidget(Landscape);

        auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        auto* PaperAndOrientation = new QHBoxLayout;
        PaperAndOrientation->addWidget(PaperBox, 1);
        PaperAndOrientation->addWidget(OrientationBox);
        auto* Layout = new QVBoxLayout(this);
        Layout->addWidget(PrinterBox);
        Layout->addLayout(PaperAndOrientation);
        Layout->addWidget(Buttons);

        // activated fires only on the operator's choice, not on setCurrentIndex, so showPapers
        // does not echo back into SelectPaper. A new printer reloads the paper list from the
        // choice.
        connect(printer_, &QComboBox::activated, this, [this](int Index) {
            choice_.SelectPrinter(Index);
            showPapers();
        });
        connect(paper_, &QComboBox::activated, this, [this](int Index) { choice_.SelectPaper(Index); });
        // Only Portrait is connected. The two buttons are exclusive, so Portrait turning off means
        // Landscape was picked.
        connect(Portrait, &QRadioButton::toggled, this,
                [this](bool On) { choice_.SelectOrientation(On ? poPortrait : poLandscape); });
        connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }

private:
    void showPapers()
    {
        // The list is cleared and refilled, and its current item comes from PaperIndex as the
        // choice now reports it.
        paper_->clear();
        paper_->addItems(itemsOf(choice_.PaperSizes()));
        paper_->setCurrentIndex(choice_.PaperIndex());
    }

    TPrinterSetupChoice& choice_;
    QComboBox* printer_;
    QComboBox* paper_;
};

} // namespace

bool TPrinterSetupDialog::ExecuteDialog()
{
    // The operator's picks go only into Choice. Apply writes them to the printer after OK; Cancel
    // discards them.
    TPrinterSetupChoice Choice(*Printer());
    PrinterSetupForm Form(Choice, QApplication::activeWindow());
    if (Form.exec() != QDialog::Accepted)
        return false;
    Choice.Apply();
    return true;
}
