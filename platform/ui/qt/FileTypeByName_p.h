//===- FileTypeByName_p.h - File dialogs that never open the files they list -*- C++ -*-===//
//
// Qt's file dialog asks its icon provider for each listed file's type and icon, and the stock
// provider reads a file's contents when its name does not tell the type: a listed /proc/kmsg
// then blocks the GUI thread for good. This provider goes by the name alone.
//
#pragma once

#include <QFileIconProvider>

#include <memory>

class QFileDialog;

namespace ui_private {

class FileTypeByName : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& Info) const override;
    QString type(const QFileInfo& Info) const override;
};

/// Makes Dialog Qt's own widget dialog (a native one would take no provider) and has it type its
/// files by name. Call before the dialog is given its folder: naming a folder or file already
/// looks at it.
void typeFilesByName(QFileDialog& Dialog);

/// While it lives, every file dialog that Qt opens on its own (the print dialog's output file
/// chooser) types its files by name from the moment it is shown.
class FileDialogsByName {
public:
    FileDialogsByName();
    ~FileDialogsByName();
    FileDialogsByName(const FileDialogsByName&) = delete;
    FileDialogsByName& operator=(const FileDialogsByName&) = delete;

private:
    class Filter;
    std::unique_ptr<Filter> filter_;
};

} // namespace ui_private
