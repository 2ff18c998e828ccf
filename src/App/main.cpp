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
    // Blocks of 128 KiB and more (images, the renderer's textures and layers, glyph caches) get
    // pages of their own that go back to the system when freed. By default the threshold climbs to
    // the largest block freed so far, after which such blocks are cut from the heaps, and the holes
    // they leave among small blocks kept some 10 MiB that nothing used.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    const int status = quarl::QuarlPlayerApp::run(argc, argv);
    // An installed update starts once this process has let go of everything.
    quarl::UpdateRelaunch::performIfRequested();
    return status;
}
