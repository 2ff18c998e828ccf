#pragma once

// Starting the switched-in version once this process has ended its run.

#include <QString>

namespace quarl {

// The new version is started only after this one has closed its windows, saved its documents and
// given up its single-instance channel, so the new copy does not hand itself over to the old one.
namespace UpdateRelaunch {

// Remembers the program to start when the run ends.
void request(const QString& program);
// Starts the remembered program (no arguments, detached); called at the very end of the process.
void performIfRequested();
// Starts `program` now, detached and without arguments.
bool start(const QString& program);

} // namespace UpdateRelaunch

} // namespace quarl
