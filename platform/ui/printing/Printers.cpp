//===- Printers.cpp - The printer object over Qt's print support -------------===//
#include "platform/ui/printing/Printers.h"

#include "platform/ui/printing/PrinterPage_p.h"
#include "platform/ui/printing/Printers_p.h"
#include "platform/ui/qt/QtConvert_p.h"
#include "platform/ui/forms/TApplication.h"
#include "platform/ui/graphics/TCanvas.h"

#include "platform/gdi/dc/DcBackend_p.h"
#include "platform/gdi/dc/DeviceContext_p.h"
#include "platform/gdi/Gdi.h"

#include "platform/kernel/SafeFileWriter.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/AnsiString.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* PrintToFileVariable = "VARNEX_PRINT_TO_PDF";
constexpr int DefaultPdfDpi = 300;
// Pages are drawn at 300 dpi on every printer: sharp on paper, and a page image of A4 stays
// near 35 MB.
constexpr int SystemPrinterDpi = 300;
// Pages beyond this many pixels (about A2 at 300 dpi) are refused rather than allocated.
constexpr int64_t MaxPagePixels = int64_t(64) << 20;

struct PrintToFile {
    bool set = false; // by SetPrintToFile; otherwise the environment decides
    std::string fileName;
    int dpi = DefaultPdfDpi;
};
PrintToFile printToFile;
bool systemPrintersListed = true;
// Every change of the configuration moves this on; printer objects read their list again.
int listGeneration = 0;

std::string pdfFileName()
{
    if (printToFile.set)
        return printToFile.fileName;
    const char* Variable = std::getenv(PrintToFileVariable);
    return Variable ? Variable : "";
}

struct PrinterEntry {
    std::string name;
    bool pdf = false;
};

void ensureQtApplication()
{
    // Print support and the clipboard need Qt's application; a program without one gets the
    // class library's, as it would when it opens its first window.
    if (!QCoreApplication::instance())
        Application->Initialize();
}

std::vector<PrinterEntry> listPrinters()
{
    std::vector<PrinterEntry> Entries;
    if (!pdfFileName().empty())
        Entries.push_back({ SPdfFilePrinter, true });
    if (systemPrintersListed) {
        ensureQtApplication();
        for (const QString& Name : QPrinterInfo::availablePrinterNames())
            Entries.push_back({ ui_private::fromQString(Name), false });
    }
    return Entries;
}

int defaultIndex(const std::vector<PrinterEntry>& Entries)
{
    if (Entries.empty())
        return -1;
    if (Entries.front().pdf)
        return 0;
    const std::string Default = ui_private::fromQString(QPrinterInfo::defaultPrinterName());
    for (size_t I = 0; I < Entries.size(); ++I)
        if (Entries[I].name == Default)
            return int(I);
    return 0;
}

const PrinterEntry* findEntry(const std::vector<PrinterEntry>& Entries, std::string_view Name)
{
    for (const PrinterEntry& E : Entries)
        if (SameText(E.name, Name))
            return &E;
    return nullptr;
}

/// The paper a PDF file can be written on: the sizes offices keep, A4 first.
const QPageSize::PageSizeId PdfPaperSizes[] = { QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::Letter,
                                                QPageSize::Legal };

std::vector<QPageSize> paperSizesOf(const PrinterEntry& E)
{
    std::vector<QPageSize> Sizes;
    if (E.pdf) {
        for (QPageSize::PageSizeId Id : PdfPaperSizes)
            Sizes.emplace_back(Id);
        return Sizes;
    }
    for (const QPageSize& Size : QPrinterInfo::printerInfo(ui_private::toQString(E.name)).supportedPageSizes())
        if (Size.isValid())
            Sizes.push_back(Size);
    return Sizes;
}

QPageSize defaultPaperOf(const PrinterEntry& E)
{
    if (E.pdf)
        return QPageSize(QPageSize::A4);
    const QPageSize Size = QPrinterInfo::printerInfo(ui_private::toQString(E.name)).defaultPageSize();
    if (Size.isValid())
        return Size;
    const std::vector<QPageSize> Sizes = paperSizesOf(E);
    return Sizes.empty() ? QPageSize(QPageSize::A4) : Sizes.front();
}

std::string paperName(const QPageSize& Size) { return ui_private::fromQString(Size.name()); }

/// The paper of that name the printer takes; its default paper for an empty name.
std::optional<QPageSize> paperOf(const PrinterEntry& E, const std::string& Name)
{
    if (Name.empty())
        return defaultPaperOf(E);
    for (const QPageSize& Size : paperSizesOf(E))
        if (paperName(Size) == Name)
            return Size;
    return std::nullopt;
}

/// Sets the printer up for an entry: where the output goes, its resolution, paper and
/// orientation. Paper is named as paperSizesOf lists it; empty or unknown, the printer's default.
void configure(QPrinter& P, const PrinterEntry& E, TPrinterOrientation Orientation, const std::string& Paper)
{
    const QPageSize PaperSize = paperOf(E, Paper).value_or(defaultPaperOf(E));
    if (E.pdf) {
        P.setOutputFormat(QPrinter::PdfFormat);
        P.setOutputFileName(ui_private::toQString(pdfFileName()));
        P.setPageSize(PaperSize);
        P.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        P.setFullPage(true);
        P.setResolution(printToFile.set ? printToFile.dpi : DefaultPdfDpi);
    } else {
        // A file name left from the PDF file printer would keep the output going to a file.
        P.setOutputFileName(QString());
        P.setOutputFormat(QPrinter::NativeFormat);
        P.setPrinterName(ui_private::toQString(E.name));
        P.setPageSize(PaperSize);
        P.setFullPage(false);
        P.setResolution(SystemPrinterDpi);
    }
    P.setPageOrientation(Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

/// What GetDeviceCaps answers for the printer as configured.
DeviceCaps capsOf(const QPrinter& P)
{
    DeviceCaps Caps;
    Caps.technology = DT_RASPRINTER;
    Caps.logPixelsX = Caps.logPixelsY = P.resolution();
    Caps.bitsPixel = 24;
    const QRect Paper = P.paperRect(QPrinter::DevicePixel).toRect();
    const QRect Page = P.pageRect(QPrinter::DevicePixel).toRect();
    Caps.horzRes = Page.width();
    Caps.vertRes = Page.height();
    Caps.physicalWidth = Paper.width();
    Caps.physicalHeight = Paper.height();
    Caps.physicalOffsetX = Page.left() - Paper.left();
    Caps.physicalOffsetY = Page.top() - Paper.top();
    return Caps;
}

/// Qt's PDF engine opens its file by name and says nothing when writing it runs short (a full
/// disk); a whole file ends with its end-of-file marker.
bool endsLikeAPdf(int File)
{
    struct stat Info {};
    char Tail[16] = {};
    if (::fstat(File, &Info) != 0 || Info.st_size < off_t(sizeof Tail))
        return false;
    if (::pread(File, Tail, sizeof Tail, Info.st_size - off_t(sizeof Tail)) != ssize_t(sizeof Tail))
        return false;
    return std::string_view(Tail, sizeof Tail).find("%%EOF") != std::string_view::npos;
}

/// A context that answers the device's values and keeps state, and draws nowhere.
HDC createInformationContext(const DeviceCaps& Caps)
{
    return CreateDeviceContext(DeviceContext::Kind::Image, std::make_unique<NullBackend>(), Caps);
}

/// The printer's canvas: it takes the printer's context on its first call after each change.
class TPrinterCanvas : public TCanvas {
public:
    explicit TPrinterCanvas(TPrinter& Printer) : FPrinter(Printer) {}

protected:
    void CreateHandle() override
    {
        HDC Dc = FPrinter.GetHandle();
        if (!Dc)
            throw EPrinter(SInvalidPrinter);
        SetHandle(Dc);
    }

private:
    TPrinter& FPrinter;
};

} // namespace

struct TPrinter::Impl {
    bool listed = false;
    int generation = -1;
    std::vector<PrinterEntry> entries;
    TStringList names;
    int index = -1;
    std::string paper; // as the selected printer names it; empty: its default

    std::unique_ptr<QPrinter> printer;
    HDC information = nullptr;

    // The job
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<ui_private::PrinterPage> page;
    PrinterEntry jobEntry;
    // The PDF file printer's new file, put in place of the named file when the job ends well.
    std::unique_ptr<SafeFileWriter> pdfFile;

    QPrinter& device()
    {
        ensureQtApplication();
        if (!printer)
            printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        return *printer;
    }
    const PrinterEntry* selected() const { return index >= 0 ? &entries[size_t(index)] : nullptr; }
    /// The selected printer, for a change of its paper or a new job: refused while a job runs or
    /// when no printer is selected.
    const PrinterEntry& selectedWhileIdle() const
    {
        if (painter)
            throw EPrinter(SPrinting);
        if (index < 0)
            throw EPrinter(SInvalidPrinter);
        return entries[size_t(index)];
    }
    void endJob()
    {
        painter.reset();
        page.reset();
        pdfFile.reset();
    }
};

TPrinter::TPrinter() : FImpl(std::make_unique<Impl>()), FCanvas(std::make_unique<TPrinterCanvas>(*this)) {}

TPrinter::~TPrinter()
{
    if (GetPrinting()) {
        try {
            Abort();
        } catch (const Exception&) {
            // A printer object that goes mid-job has nobody left to tell.
        }
    }
    FCanvas.reset();
    dropInformationContext();
}

// --- Printers

void TPrinter::checkList()
{
    if (!FImpl->listed || FImpl->generation != listGeneration)
        Refresh();
}

void TPrinter::Refresh()
{
    const PrinterEntry* Old = FImpl->selected();
    const std::string OldName = Old ? Old->name : std::string();
    FImpl->entries = listPrinters();
    FImpl->names.Clear();
    for (const PrinterEntry& E : FImpl->entries)
        FImpl->names.Add(E.name);
    FImpl->listed = true;
    FImpl->generation = listGeneration;
    const int Kept = OldName.empty() ? -1 : FImpl->names.IndexOf(OldName);
    FImpl->index = Kept >= 0 ? Kept : defaultIndex(FImpl->entries);
    // Paper belongs to the printer it was chosen for.
    if (Kept < 0)
        FImpl->paper.clear();
    dropInformationContext();
}

const TStringList& TPrinter::GetPrinters()
{
    checkList();
    return FImpl->names;
}

int TPrinter::GetPrinterIndex()
{
    checkList();
    return FImpl->index;
}

void TPrinter::SetPrinterIndex(int Value)
{
    checkList();
    if (GetPrinting())
        throw EPrinter(SPrinting);
    if (Value == -1)
        Value = defaultIndex(FImpl->entries);
    else if (Value < 0 || Value >= int(FImpl->entries.size()))
        throw EPrinter(SPrinterIndexError);
    if (Value != FImpl->index && !FImpl->paper.empty() && Value >= 0
        && !paperOf(FImpl->entries[size_t(Value)], FImpl->paper))
        FImpl->paper.clear();
    FImpl->index = Value;
    dropInformationContext();
}

// --- Page settings

void TPrinter::SetOrientation(TPrinterOrientation Value)
{
    if (GetPrinting())
        throw EPrinter(SPrinting);
    if (Value == FOrientation)
        return;
    FOrientation = Value;
    dropInformationContext();
}

std::vector<std::string> TPrinter::GetPaperSizes(int PrinterIndex)
{
    checkList();
    std::vector<std::string> Names;
    if (PrinterIndex < 0 || PrinterIndex >= int(FImpl->entries.size()))
        return Names;
    for (const QPageSize& Size : paperSizesOf(FImpl->entries[size_t(PrinterIndex)]))
        Names.push_back(paperName(Size));
    return Names;
}

std::string TPrinter::GetDefaultPaperSize(int PrinterIndex)
{
    checkList();
    if (PrinterIndex < 0 || PrinterIndex >= int(FImpl->entries.size()))
        return {};
    return paperName(defaultPaperOf(FImpl->entries[size_t(PrinterIndex)]));
}

std::string TPrinter::GetPaperSize()
{
    checkList();
    const PrinterEntry* Entry = FImpl->selected();
    if (!Entry)
        return {};
    return FImpl->paper.empty() ? paperName(defaultPaperOf(*Entry)) : FImpl->paper;
}

void TPrinter::SetPaperSize(const std::string& Name)
{
    checkList();
    const PrinterEntry* Entry = &FImpl->selectedWhileIdle();
    if (Name.empty() || !paperOf(*Entry, Name))
        throw EPrinter(Format(SPaperSizeError, { Name, Entry->name }));
    if (Name == FImpl->paper)
        return;
    FImpl->paper = Name;
    dropInformationContext();
}

int TPrinter::GetPageWidth()
{
    HDC Dc = GetHandle();
    return Dc ? GetDeviceCaps(Dc, HORZRES) : 0;
}

int TPrinter::GetPageHeight()
{
    HDC Dc = GetHandle();
    return Dc ? GetDeviceCaps(Dc, VERTRES) : 0;
}

// --- Contexts

HDC TPrinter::GetHandle()
{
    if (FImpl->page)
        return FImpl->page->dc();
    checkList();
    if (!FImpl->information) {
        const PrinterEntry* Entry = FImpl->selected();
        if (!Entry)
            return nullptr;
        QPrinter& P = FImpl->device();
        configure(P, *Entry, FOrientation, FImpl->paper);
        FImpl->information = createInformationContext(capsOf(P));
    }
    return FImpl->information;
}

void TPrinter::dropInformationContext()
{
    if (!FImpl->information)
        return;
    // The canvas asks for the new context at its next call.
    if (FCanvas && !FImpl->page)
        FCanvas->SetHandle(nullptr);
    DeleteDC(FImpl->information);
    FImpl->information = nullptr;
}

void TPrinter::attachCanvas() { FCanvas->SetHandle(FImpl->page ? FImpl->page->dc() : nullptr); }

TCanvas* TPrinter::GetCanvas() { return FCanvas.get(); }

// --- Print jobs

bool TPrinter::GetPrinting() const { return FImpl->painter != nullptr; }

void TPrinter::BeginDoc()
{
    checkList();
    const PrinterEntry* Entry = &FImpl->selectedWhileIdle();
    QPrinter& P = FImpl->device();
    configure(P, *Entry, FOrientation, FImpl->paper);
    P.setDocName(ui_private::toQString(Title));
    P.setCreator(QStringLiteral("Varnex"));
    const DeviceCaps Caps = capsOf(P);
    const std::string Refused = Format(SCannotBeginDoc, { Entry->name });
    if (Caps.horzRes <= 0 || Caps.vertRes <= 0 || int64_t(Caps.horzRes) * Caps.vertRes > MaxPagePixels)
        throw EPrinter(Refused);
    auto Page = std::make_unique<ui_private::PrinterPage>(QSize(Caps.horzRes, Caps.vertRes), Caps);
    if (Page->image().isNull())
        throw EPrinter(Refused);
    std::unique_ptr<SafeFileWriter> PdfFile;
    if (Entry->pdf) {
        try {
            PdfFile = std::make_unique<SafeFileWriter>(pdfFileName());
        } catch (const ESafeFileError& E) {
            throw EPrinter(Refused + ". " + E.Message());
        }
        // Qt opens the file by name: this name leads to the new file itself, whatever happens
        // to the folder meanwhile.
        P.setOutputFileName(QString::fromStdString("/proc/self/fd/" + std::to_string(PdfFile->Handle())));
    }
    auto Painter = std::make_unique<QPainter>();
    if (!Painter->begin(&P))
        throw EPrinter(Refused);
    FImpl->jobEntry = *Entry;
    FImpl->page = std::move(Page);
    FImpl->painter = std::move(Painter);
    FImpl->pdfFile = std::move(PdfFile);
    FPageNumber = 1;
    FAborted = false;
    attachCanvas();
}

void TPrinter::NewPage()
{
    if (!GetPrinting())
        throw EPrinter(SNotPrinting);
    FImpl->page->paintOnto(*FImpl->painter);
    FImpl->printer->newPage();
    FImpl->page->clear();
    ++FPageNumber;
    attachCanvas();
}

void TPrinter::EndDoc()
{
    if (!GetPrinting())
        throw EPrinter(SNotPrinting);
    FImpl->page->paintOnto(*FImpl->painter);
    bool Ended = FImpl->painter->end() && FImpl->printer->printerState() != QPrinter::Error;
    if (Ended && FImpl->pdfFile) {
        try {
            Ended = endsLikeAPdf(FImpl->pdfFile->Handle());
            if (Ended)
                FImpl->pdfFile->Commit();
        } catch (const ESafeFileError&) {
            Ended = false;
        }
    }
    FImpl->endJob();
    FPageNumber = 0;
    attachCanvas();
    if (!Ended)
        throw EPrinter(Format(SCannotEndDoc, { FImpl->jobEntry.name }));
}

void TPrinter::Abort()
{
    if (!GetPrinting())
        throw EPrinter(SNotPrinting);
    QPrinter& P = *FImpl->printer;
    // Qt's file and spooler engines cannot always drop a job: what they were handed goes out
    // when the painter ends, except the PDF file, whose new file goes with the job.
    P.abort();
    if (FImpl->painter->isActive())
        FImpl->painter->end();
    FImpl->endJob();
    FPageNumber = 0;
    FAborted = true;
    attachCanvas();
}

// --- The print-to-file printer

void TPrinter::SetPrintToFile(const std::string& FileName, int Dpi)
{
    printToFile.set = true;
    printToFile.fileName = FileName;
    printToFile.dpi = Dpi > 0 ? Dpi : DefaultPdfDpi;
    ++listGeneration;
}

void TPrinter::SetSystemPrinters(bool Listed)
{
    systemPrintersListed = Listed;
    ++listGeneration;
}

TPrinter* Printer()
{
    // Kept for the program's run, like the original's printer object.
    static TPrinter* Instance = new TPrinter;
    return Instance;
}

// --- The print dialogs

struct PrinterDialogAccess {
    static QPrinter& device(TPrinter& P)
    {
        QPrinter& Device = P.FImpl->device();
        P.checkList();
        if (const PrinterEntry* Entry = P.FImpl->selected(); Entry && !P.GetPrinting())
            configure(Device, *Entry, P.FOrientation, P.FImpl->paper);
        return Device;
    }
    static void adopt(TPrinter& P)
    {
        if (P.GetPrinting())
            return;
        const QPrinter& Device = P.FImpl->device();
        if (Device.outputFormat() == QPrinter::PdfFormat && !Device.outputFileName().isEmpty()) {
            TPrinter::SetPrintToFile(ui_private::fromQString(Device.outputFileName()),
                                     printToFile.set ? printToFile.dpi : DefaultPdfDpi);
            P.SetPrinterIndex(P.GetPrinters().IndexOf(SPdfFilePrinter));
        } else if (const int Index = P.GetPrinters().IndexOf(ui_private::fromQString(Device.printerName()));
                   Index >= 0) {
            P.SetPrinterIndex(Index);
        }
        P.SetOrientation(Device.pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait);
        // The dialog may offer paper the printer object does not know; that choice is not taken.
        const QPageSize Chosen = Device.pageLayout().pageSize();
        if (const PrinterEntry* Entry = P.FImpl->selected())
            for (const QPageSize& Size : paperSizesOf(*Entry))
                if (Size.isEquivalentTo(Chosen)) {
                    P.SetPaperSize(paperName(Size));
                    break;
                }
    }
};

QPrinter& ui_private::printerForDialogs() { return PrinterDialogAccess::device(*Printer()); }

void ui_private::adoptPrinterChoice() { PrinterDialogAccess::adopt(*Printer()); }

// --- The spooler's view

bool EnumPrintersA(uint32_t /*Flags*/, const char* Name, uint32_t Level, uint8_t* Buffer, uint32_t BufferSize,
                   uint32_t* Needed, uint32_t* Returned)
{
    uint32_t Ignored = 0;
    if (!Needed)
        Needed = &Ignored;
    if (!Returned)
        Returned = &Ignored;
    *Needed = 0;
    *Returned = 0;
    if ((Level != 4 && Level != 5) || (Name && *Name))
        return false;
    const std::vector<PrinterEntry> Entries = listPrinters();
    const size_t Record = Level == 4 ? sizeof(PRINTER_INFO_4A) : sizeof(PRINTER_INFO_5A);
    auto PortOf = [](const PrinterEntry& E) { return std::string(E.pdf ? "FILE:" : "CUPS:"); };
    size_t Size = Record * Entries.size();
    for (const PrinterEntry& E : Entries)
        Size += E.name.size() + 1 + (Level == 5 ? PortOf(E).size() + 1 : 0);
    *Needed = uint32_t(Size);
    if (Entries.empty())
        return true;
    if (!Buffer || BufferSize < Size)
        return false;
    // Records first, then their strings, as the original lays out the buffer.
    char* Strings = reinterpret_cast<char*>(Buffer) + Record * Entries.size();
    auto Put = [&](const std::string& Text) {
        char* At = Strings;
        std::memcpy(At, Text.c_str(), Text.size() + 1);
        Strings += Text.size() + 1;
        return At;
    };
    const int Default = defaultIndex(Entries);
    for (size_t I = 0; I < Entries.size(); ++I) {
        const uint32_t Attributes = PRINTER_ATTRIBUTE_LOCAL | (int(I) == Default ? PRINTER_ATTRIBUTE_DEFAULT : 0);
        if (Level == 4) {
            PRINTER_INFO_4A Info;
            Info.pPrinterName = Put(Entries[I].name);
            Info.Attributes = Attributes;
            std::memcpy(Buffer + I * Record, &Info, Record);
        } else {
            PRINTER_INFO_5A Info;
            Info.pPrinterName = Put(Entries[I].name);
            Info.pPortName = Put(PortOf(Entries[I]));
            Info.Attributes = Attributes;
            std::memcpy(Buffer + I * Record, &Info, Record);
        }
    }
    *Returned = uint32_t(Entries.size());
    return true;
}

HDC CreateICA(const char* Driver, const char* Device, const char* /*Port*/, const void* /*DevMode*/)
{
    if (Driver && SameText(Driver, "DISPLAY"))
        return createInformationContext(DeviceCaps {});
    if (!Device)
        return nullptr;
    const std::vector<PrinterEntry> Entries = listPrinters();
    const PrinterEntry* Entry = findEntry(Entries, Device);
    if (!Entry)
        return nullptr;
    ensureQtApplication();
    QPrinter P(QPrinter::HighResolution);
    configure(P, *Entry, poPortrait, {});
    return createInformationContext(capsOf(P));
}
