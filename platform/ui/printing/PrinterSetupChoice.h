//===- PrinterSetupChoice.h - What the printer set-up dialog offers and decides -*- C++ -*-===//
//
// The dialog shows this and forwards the operator's choices to it; it holds no state of its own.
// Only what printing acts on is offered: the printer, the paper size it takes and the
// orientation. The printer object changes only at Apply.
//
#pragma once

#include "platform/ui/printing/Printers.h"

#include <string>
#include <vector>

class TPrinterSetupChoice {
public:
    /// Starts from the printer object's own printer, paper and orientation.
    explicit TPrinterSetupChoice(TPrinter& Printer);

    const std::vector<std::string>& Printers() const { return printers_; }
    /// -1 when there is no printer.
    int PrinterIndex() const { return printer_; }
    /// Another printer keeps the paper chosen so far when it takes it; otherwise it starts on
    /// its own default paper. An index outside the list changes nothing.
    void SelectPrinter(int Index);

    /// The paper sizes of the chosen printer.
    const std::vector<std::string>& PaperSizes() const { return papers_; }
    /// -1 when the printer names none.
    int PaperIndex() const { return paper_; }
    /// An index outside the list changes nothing.
    void SelectPaper(int Index);

    TPrinterOrientation Orientation() const { return orientation_; }
    void SelectOrientation(TPrinterOrientation Value) { orientation_ = Value; }

    /// Sets the printer object up as chosen.
    void Apply();

private:
    void choosePaper(const std::string& Wanted);

    TPrinter& target_;
    std::vector<std::string> printers_;
    int printer_ = -1;
    std::vector<std::string> papers_;
    int paper_ = -1;
    TPrinterOrientation orientation_ = poPortrait;
};
