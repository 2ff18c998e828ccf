// The process entry of the player.
#include "App/QuarlPlayerApp.h"
#include "App/Update/UpdateRelaunch.h"

int main(int argc, char* argv[]) {
    const int status = quarl::QuarlPlayerApp::run(argc, argv);
    // An installed update starts once this process has let go of everything.
    quarl::UpdateRelaunch::performIfRequested();
    return status;
}
