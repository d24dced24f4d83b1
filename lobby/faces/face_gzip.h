// Faces the logon server keeps packed: a gzip file (with the packed file's name in its head)
// holding the PNG. Unpacked in memory by a small inflater of our own; the name inside is never
// used, the face is written only under the name the queue gives it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Only 1F 8B 08 08 counts as packed (deflate, with a file name); anything else is kept as it is.
bool IsPackedFace(const std::uint8_t* data, std::size_t size);

// The raw deflate stream `data` into `out`, at most `limit` bytes; `used` is set to the bytes of
// input the stream took. False, with `out` cleared, on any damage or when the output would
// pass the limit.
bool InflateRaw(const std::uint8_t* data, std::size_t size, std::size_t limit, std::vector<std::uint8_t>& out,
                std::size_t& used);

// The gzip file's one member: head checked (method 8, no reserved flags, the optional fields in
// bounds), body inflated, CRC-32 and length compared, nothing after the trailer. False, with
// `out` cleared, for anything else.
bool UnpackFaceGzip(const std::uint8_t* data, std::size_t size, std::size_t limit, std::vector<std::uint8_t>& out);

std::uint32_t FaceCrc32(const std::uint8_t* data, std::size_t size);
