// Names of a game's client program and its folder come from the logon server's kind record.
// They are only ever used as a bare name inside the lobby's own folder: never as a path, a
// command line or a pattern. A name that fails these checks means "not installed".
#pragma once

#include <cstddef>

// Longest name kept, NUL included (the kind record's field).
inline constexpr std::size_t kProgramNameSize = 32;

// True for a bare file name: not empty, GBK letters, ASCII letters, digits, '.', '_' and '-'
// only, no "..", not starting or ending with '.', and no device name (CON, NUL, COM1...) before
// its first '.'.
bool IsBareFileName(const char* name);

// The program file name of `field` (`fieldSize` bytes from the server, not trusted to hold a
// NUL): a bare file name ending in ".exe". False, with `out` emptied, otherwise.
bool DeriveProgramFileName(const char* field, std::size_t fieldSize, char (&out)[kProgramNameSize]);

// The folder of the game's table pictures: the program file name up to its first '.'.
bool DeriveClientFolderName(const char* field, std::size_t fieldSize, char (&out)[kProgramNameSize]);
