//===- PrinterSetupChoice.cpp - What the printer set-up dialog offers and decides ---===//
#include "platform/ui/printing/PrinterSetupChoice.h"

#include <algorithm>

// Copies the printer list and the printer object's current choices; paper sizes are read only when
// a printer is selected, so with none, papers_ stays empty and paper_ stays -1.
TPrinterSetupChoice::TPrinterSetupChoice(TPrinter& Printer) : target_(Printer)
{
    const TStringList& Names = Printer.GetPrinters();
    printers_.assign(Names.begin(), Names.end());
    printer_ = Printer.GetPrinterIndex();
    orientation_ = Printer.GetOrientation();
    if (printer_ >= 0) {
        papers_ = Printer.GetPaperSizes(printer_);
        choosePaper(Printer.GetPaperSize());
    }
}

void TPrinterSetupChoice::SelectPrinter(int Index)
{
    if (Index < 0 || Index >= int(printers_.size()) || Index == printer_)
        return;
    // The old paper name is taken before papers_ is replaced: a move from a printer on "A4" to one
    // that also lists "A4" keeps it, otherwise the new printer's default paper is sought.
    const std::string Kept = paper_ >= 0 ? papers_[size_t(paper_)] : std::string();
    printer_ = Index;
    papers_ = target_.GetPaperSizes(Index);
    choosePaper(std::find(papers_.begin(), papers_.end(), Kept) != papers_.end() ? Kept
                                                                                 : target_.GetDefaultPaperSize(Index));
}

void TPrinterSetupChoice::SelectPaper(int Index)
{
    if (Index >= 0 && Index < int(papers_.size()))
        paper_ = Index;
}

void TPrinterSetupChoice::choosePaper(const std::string& Wanted)
{
    auto At = std::find(papers_.begin(), papers_.end(), Wanted);
    // A name not in the list falls back to the first paper; -1 only when the list is empty.
    paper_ = At != papers_.end() ? int(At - papers_.begin()) : (papers_.empty() ? -1 : 0);
}

void TPrinterSetupChoice::Apply()
{
    // The list may have changed while the dialog was up: the printer is found by its name.
    const int Index = printer_ >= 0 ? target_.GetPrinters().IndexOf(printers_[size_t(printer_)]) : -1;
    // If the chosen printer has vanished, the printer and paper stay unchanged, but orientation is
    // still set.
    if (Index >= 0) {
        target_.SetPrinterIndex(Index);
        if (paper_ >= 0)
            target_.SetPaperSize(papers_[size_t(paper_)]);
    }
    target_.SetOrientation(orientation_);
}
