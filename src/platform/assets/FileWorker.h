#pragma once
// A background thread that reads (and, for JSON assets, parses) files, so loading a room does
// not stall frames. The main thread builds objects from the result.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/reflect/DataValue.h"

struct FileJob {
  std::string file;
  bool parseJson = false;
  // Written by the worker before `done` is set; read by the main thread after.
  bool ok = false;
  std::string error;
  std::string bytes;
  DataDocument document;
  std::atomic<bool> done{false};
};

// Reads a whole regular file; false with an error text (naming the file) on failure. A
// directory, FIFO or device is refused at once, never waited on.
bool ReadWholeFile(const std::string& file, std::string& bytes, std::string& error);
// Parses JSON with comments; false with the parser's message on failure.
bool ParseJsonText(const std::string& text, DataDocument& out, std::string& error);
// Both, as one step (what a job does).
void RunFileJob(FileJob& job);

class FileWorker {
 public:
  static FileWorker& Instance();
  ~FileWorker();

  void Submit(std::shared_ptr<FileJob> job);
  void Wait(const FileJob& job);

 private:
  FileWorker() = default;
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  std::deque<std::shared_ptr<FileJob>> queue_;
  std::thread thread_;
  bool stopping_ = false;
};
