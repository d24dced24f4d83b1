// The chunk walk of a RIFF/WAVE image: finds the "fmt " and "data" payloads without reading a
// byte past the image.
#pragma once

#include "wire/types.h"

struct tagWaveChunks {
  const BYTE* format;  // payload of the first "fmt " chunk
  DWORD formatSize;    // its size, at least 14
  const BYTE* data;    // payload of the "data" chunk
  DWORD dataSize;
};

// Walks the chunks of `image` (`imageSize` bytes, the whole resource). Chunks are read while their
// start lies inside the RIFF size; one whose head or payload would run past the image ends the
// walk as a failure, so does a "fmt " payload under 14 bytes. Succeeds once both chunks are
// found. `chunks` is cleared first and left cleared on failure.
bool ParseWaveChunks(const void* image, DWORD imageSize, tagWaveChunks& chunks);
