#pragma once
// Reading a whole file that may not be one: the name is opened without blocking, so a FIFO with
// no writer or a device there is refused at once instead of holding the caller in open(2), and
// only a regular file is read, up to a size limit that also stops one growing while it is read.
// Callers word their own errors from the result. Nothing here but POSIX and the standard
// library, so the asset reader and the save files can both use it.

#include <cstdint>
#include <limits>
#include <string>

enum class RegularFileStatus {
  Ok,
  Missing,
  CannotOpen,
  CannotStat,
  NotAFile,
  TooBig,
  Grew,
  CannotRead
};

struct RegularFile {
  RegularFileStatus status = RegularFileStatus::CannotOpen;
  std::string bytes;       // the whole file, when Ok
  int error = 0;           // errno, for Missing, CannotOpen, CannotStat and CannotRead
  bool directory = false;  // for NotAFile
  int64_t size = 0;        // the file's size when it was opened
};

constexpr int64_t kNoSizeLimit = std::numeric_limits<int64_t>::max();

RegularFile ReadRegularFile(const std::string& path, int64_t maxBytes = kNoSizeLimit);
