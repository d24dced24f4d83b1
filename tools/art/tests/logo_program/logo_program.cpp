// A program that only carries resources: the generated logo and a version block. Tests read it
// as a data file and never run it.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }
