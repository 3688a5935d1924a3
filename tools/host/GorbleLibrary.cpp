// libgorble.so: the game and the engine, whole. The Java activity loads this file with
// System.load and finds its native methods among the exported Java_jp_vemm_gorble_* symbols.
extern "C" const char* gorbleLibraryName() {
    return "gorble";
}
