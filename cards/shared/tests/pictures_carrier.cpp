// A program that only carries card pictures; tests load it as a data file and never run it.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }
