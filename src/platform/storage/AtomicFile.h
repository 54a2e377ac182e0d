#pragma once
// Replaces a whole file so that a crash or power loss at any moment leaves either the old file or
// the new one, never a torn one: the bytes go to "<file>.tmp" beside the target, are synced to
// disk, and the temporary file is renamed over the target. Readers never look at "<file>.tmp";
// a leftover one from a crashed write is removed by the next write, and a link at that name is
// removed, never followed.

#include <filesystem>
#include <string_view>

#include "platform/storage/StorageResult.h"

enum class WriteStep { Open, Write, Flush, Close, Rename, SyncDirectory };

// Fail: the step's system call reports an error, and the write cleans up as it would for real.
// Die: the process stops just before the step (for Write: halfway through the bytes), with no
// clean-up at all, as after a crash.
enum class FaultMode { Fail, Die };

struct WriteFault {
  WriteStep step;
  FaultMode mode;
};

class AtomicFile {
 public:
  static StorageResult Write(const std::filesystem::path& path, std::string_view bytes);
  static std::filesystem::path TempPath(const std::filesystem::path& path);

  // Test seam: the next write that reaches `fault.step` meets the fault there, once.
  static void InjectFault(WriteFault fault);
  static void ClearFault();

  static const char* StepName(WriteStep step);
};
