#pragma once

// Where the current update check stands.

#include <QString>

#include <optional>

namespace quarl {

// Why a check or an update failed, as the window words its title.
enum class UpdateFailureKind {
    other,
    offline,
    rejectedPackage, // the package did not pass its signature or content checks
};

// Where the current update check stands. Equal means the same case with an equal payload.
struct UpdatePhase {
    enum class Kind { found, downloading, extracting, failed, idle, notConfigured, checking, upToDate, installing };

    Kind kind = Kind::idle;
    QString version;                // found; empty when a downloaded update is ready to install
    quint64 size = 0;               // found: the package's length in bytes
    std::optional<double> fraction; // downloading (none while the length is unknown), extracting
    QString failureText;            // failed
    UpdateFailureKind failureKind = UpdateFailureKind::other;

    static UpdatePhase idle() { return {}; }
    static UpdatePhase of(Kind kind);
    static UpdatePhase found(QString version, quint64 size);
    static UpdatePhase downloading(std::optional<double> fraction);
    static UpdatePhase extracting(double fraction);
    static UpdatePhase failed(QString text, UpdateFailureKind kind = UpdateFailureKind::other);

    // Checking, downloading, extracting or installing.
    bool busy() const;

    // The case name, followed by its values in parentheses: "found(version: 1.2, size: 5242880)".
    QString toText() const;

    bool operator==(const UpdatePhase&) const = default;
};

const char* toString(UpdatePhase::Kind kind);

} // namespace quarl
