#pragma once
// What the fuzz targets share: a private data folder that the platform's file search reads
// from, with exactly one input file in it at a time, and a silent log (a fuzzer runs millions
// of inputs; the lines would cost more than the readers).

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// Makes the folder and silences the log on the first call; later calls do nothing.
void Prepare();
// Replaces the folder's one input file by name holding the given bytes.
void PutOnly(const std::string& name, const uint8_t* data, size_t size);
// Writes a further file beside the input one (removed with it by the next PutOnly).
void PutAlso(const std::string& name, const uint8_t* data, size_t size);
const std::string& Folder();

} // namespace fuzzing
