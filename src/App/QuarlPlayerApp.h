#pragma once

// The application's entry: launch, single instance, windows and the event loop.

namespace quarl {

// The application description: reads the launch arguments, serves the update-test copy, keeps
// the player a single instance, builds the application with its main and settings windows and
// runs it until it ends through the delegate's termination path.
class QuarlPlayerApp {
public:
    // Process entry; returns the exit status.
    static int run(int argc, char** argv);
};

} // namespace quarl
