// The process entry of the player.
#include "App/QuarlPlayerApp.h"
#include "App/Update/UpdateRelaunch.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char* argv[]) {
#ifdef __GLIBC__
    // A few heaps for all threads instead of glibc's eight per core: the player runs dozens of
    // threads (cover renderings, readers, the renderer's), and each heap of its own kept the
    // pages its thread had freed, some 40–60 MiB with a queue of covered songs.
    mallopt(M_ARENA_MAX, 4);
#endif
    const int status = quarl::QuarlPlayerApp::run(argc, argv);
    // An installed update starts once this process has let go of everything.
    quarl::UpdateRelaunch::performIfRequested();
    return status;
}
