#pragma once

// Where this run's documents may live: the one place that reads the folders and switches that
// DocumentPlaces::resolve turns into document paths.

#include "PlayerCore/Documents/DocumentPlaces.h"

namespace quarl {

class DocumentLocations {
public:
    // The support folder ($XDG_DATA_HOME/QuarlPlayer), the "sessionPath" and "playHistoryPath"
    // switches, and in sandbox mode this process's sandbox folder.
    static DocumentPlaces::Inputs inputs();
};

} // namespace quarl
