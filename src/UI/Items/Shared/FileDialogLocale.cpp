// The file dialogs' list with Chinese sizes and dates, and the options that make a dialog the player's.
#include "UI/Items/Shared/FileDialogLocale.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>

#include <algorithm>

namespace quarl {

namespace {

// The columns of Qt's file list.
constexpr int sizeColumn = 1;
constexpr int typeColumn = 2;
constexpr int dateColumn = 3;

} // namespace

FileDialogLocale::FileDialogLocale(QObject* parent) : QIdentityProxyModel(parent) {}

QLocale FileDialogLocale::chinese() {
    return QLocale(QLocale::Chinese, QLocale::China);
}

QVariant FileDialogLocale::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files || role != Qt::DisplayRole || index.column() < sizeColumn || index.column() > dateColumn) {
        return QIdentityProxyModel::data(index, role);
    }
    const QModelIndex file = mapToSource(index);
    switch (index.column()) {
    case sizeColumn:
        // Folders show no size, as in Qt's own list.
        return files->isDir(file) ? QString() : chinese().formattedDataSize(files->size(file));
    case typeColumn: {
        // The desktop's type names follow the process's language: the kind is said in Chinese.
        if (files->isDir(file)) {
            return QStringLiteral("文件夹");
        }
        const QString suffix = files->fileInfo(file).suffix().toUpper();
        return suffix.isEmpty() ? QStringLiteral("文件") : suffix + QStringLiteral(" 文件");
    }
    default:
        return chinese().toString(files->lastModified(file), QLocale::ShortFormat);
    }
}

void FileDialogLocale::apply(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setLocale(chinese());
    // Qt's list matches the file types whatever their letters' case (no case-sensitive filter is
    // set), so a type is named once: "*.flac" lists "song.FLAC" too.
    dialog.setProxyModel(new FileDialogLocale(&dialog));
    // The type and the date shown whole, in a dialog wide enough for them beside the names.
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        for (int column : {typeColumn, dateColumn}) {
            list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        }
    }
    dialog.resize(std::max(dialog.width(), 760), std::max(dialog.height(), 460));
}

} // namespace quarl
