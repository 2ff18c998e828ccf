#pragma once
// FileDialogLocale: the player's file dialogs in Chinese whatever the process's locale.

#include <QIdentityProxyModel>
#include <QLocale>

class QFileDialog;

namespace quarl {

// The file list of Qt's own file dialog with its sizes and dates written the Chinese way ("2024/12/24
// 21:56", "4.2 MB") and its kinds said in Chinese ("文件夹", "FLAC 文件"): Qt's list writes them in
// the process's language, which may be English while every word of the player is Chinese.
class FileDialogLocale : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit FileDialogLocale(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;

    // The locale of the player's dialogs: Chinese (China).
    static QLocale chinese();
    // Makes `dialog` one of the player's: Qt's own dialog (the desktop's would follow the desktop's
    // language and match file types case by case), its list's sizes and dates in Chinese, and the
    // file types named without their patterns.
    static void apply(QFileDialog& dialog);
};

} // namespace quarl
