//===- FileTypeByName.cpp - File dialogs that never open the files they list ---===//
#include "platform/ui/qt/FileTypeByName_p.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QMimeDatabase>

namespace ui_private {

QIcon FileTypeByName::icon(const QFileInfo& Info) const
{
    // Only the kind the directory entry tells (stat), never the contents.
    return icon(Info.isDir() ? Folder : File);
}

QString FileTypeByName::type(const QFileInfo& Info) const
{
    if (!Info.isFile())
        return QFileIconProvider::type(Info); // folders, drives, links: told without reading
    const QMimeType Mime = QMimeDatabase().mimeTypeForFile(Info.fileName(), QMimeDatabase::MatchExtension);
    return Mime.comment().isEmpty() ? Mime.name() : Mime.comment();
}

void typeFilesByName(QFileDialog& Dialog)
{
    static FileTypeByName Provider; // the dialogs' models keep a pointer to it
    Dialog.setOption(QFileDialog::DontUseNativeDialog);
    Dialog.setIconProvider(&Provider);
}

class FileDialogsByName::Filter : public QObject {
public:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // A dialog is polished as it is shown, before its loop lists a file.
        if (Event->type() == QEvent::Polish)
            if (auto* Dialog = qobject_cast<QFileDialog*>(Watched))
                typeFilesByName(*Dialog);
        return false;
    }
};

FileDialogsByName::FileDialogsByName() : filter_(std::make_unique<Filter>())
{
    QCoreApplication::instance()->installEventFilter(filter_.get());
}

FileDialogsByName::~FileDialogsByName() = default;

} // namespace ui_private
