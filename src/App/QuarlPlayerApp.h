#pragma once

// The application's entry: launch, single instance, windows and the event loop.

#include "PlayerCore/Foundation/Url.h"

#include <string>
#include <vector>

namespace quarl {

// The application description: reads the launch arguments, serves the update-test copy, keeps
// the player a single instance, builds the application with its main and settings windows and
// runs it until it ends through the delegate's termination path.
class QuarlPlayerApp {
public:
    // Process entry; returns the exit status.
    static int run(int argc, char** argv);

    // The files the launch arguments name, in order: a "file:" URL text names its decoded path,
    // any other argument is a path; relative paths are taken under `folder` (the working folder
    // of the launch). Arguments that name no file (see `Url::fromLocalPath`) are left out.
    static std::vector<Url> launchFiles(const std::vector<std::string>& arguments, const std::string& folder);
};

} // namespace quarl
