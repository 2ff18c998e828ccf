// The process entry of the player.
#include "App/QuarlPlayerApp.h"

int main(int argc, char* argv[]) {
    return quarl::QuarlPlayerApp::run(argc, argv);
}
