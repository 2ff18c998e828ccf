#pragma once

// The installed application folder, and switching a new version into its place.

#include "Update/UpdateError.h"

#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

namespace quarl {

// The folder the application runs from, when the updater can replace it: it holds the
// application's information file ("Info.json") with the same identifier as the running copy. A new
// version is unpacked into a private folder beside it and swapped in with one atomic rename.
class InstallFolder {
public:
    // The folder, or why it cannot be updated (not a folder of its own, or its parent not writable).
    static std::optional<InstallFolder> at(const QString& folder, const QString& identifier, QString* why = nullptr);

    const QString& path() const { return path_; }

    // A new empty private folder beside the installed one, for the unpacked version; none when it
    // cannot be made.
    std::optional<QString> makeIncoming() const;

    // Checks an unpacked version: its information file names the same identifier and `version`,
    // and it holds the executable `executableName`.
    static std::optional<UpdateError> checkUnpacked(const QString& incoming, const QString& identifier,
                                                    const QString& version, const QString& executableName);

    // Puts `incoming` in the installed folder's place in one step and removes the old version. On
    // failure the installed folder is as it was.
    std::optional<UpdateError> switchTo(const QString& incoming) const;

    // Removes a folder made by makeIncoming (never follows links out of it).
    static void discard(const QString& incoming);

    // Marks `incoming` as in use by a running update until the result is released: an exclusive
    // lock on the folder.
    static std::shared_ptr<void> holdIncoming(const QString& incoming);

    // Removes the folders beside the installed one that killed updates left: the current user's
    // own folders named as makeIncoming names them (".<name>.incoming-" and six letters or
    // digits) that no running update holds. Nothing else is touched. Blocking: call it off the
    // GUI thread.
    void removeStaleIncoming() const;

private:
    explicit InstallFolder(QString path) : path_(std::move(path)) {}
    QString path_;
};

} // namespace quarl
