#pragma once

// The update-test copy's start marker.

#include "App/BundleInfo.h"

#include <QDateTime>

namespace quarl {

// The updater's end-to-end test relaunches a copy whose identifier ends in ".updatetest"; that
// copy, unless it runs the self-test, reports that it started and exits before any window opens.
namespace UpdateTestMarker {

// Whether this copy must write the marker and exit.
bool applies(const BundleInfo& info, bool selfTest);

// "relaunched version=… build=… pid=… path=… at=…\n" ("?" for a missing version).
QString line(const BundleInfo& info, qint64 pid, const QDateTime& now);

// Writes the line to the file named by "VarelUpdateTestMarker" when that key is a text
// (atomically; a failure is ignored).
void write(const BundleInfo& info, qint64 pid, const QDateTime& now);

} // namespace UpdateTestMarker

} // namespace quarl
