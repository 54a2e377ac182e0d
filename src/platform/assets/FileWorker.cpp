/*
 * Reads files, and parses the JSON ones, on one background thread that takes jobs in the order
 * submitted. Submit queues a job and wakes Loop, which runs it and sets `done`; a caller polls
 * that flag or blocks in Wait. One mutex guards the queue, the stop flag and the setting of `done`
 * by the thread.
 */
#include "platform/assets/FileWorker.h"

#include <cstring>
#include <utility>

#include "platform/base/RegularFile.h"
#include "platform/base/ThreadSupport.h"
#include "platform/reflect/DataJson.h"

bool ReadWholeFile(const std::string& file, std::string& bytes, std::string& error) {
  RegularFile read = ReadRegularFile(file);
  switch (read.status) {
    case RegularFileStatus::Ok:
      bytes = std::move(read.bytes);
      return true;
    case RegularFileStatus::NotAFile:
      error = file + (read.directory ? ": is a directory" : ": is not a regular file");
      return false;
    case RegularFileStatus::CannotRead:
      error = file + ": read error: " + std::strerror(read.error);
      return false;
    default:
      error = file + ": " + std::strerror(read.error);
      return false;
  }
}

bool ParseJsonText(const std::string& text, DataDocument& out, std::string& error) {
  try {
    JsonOf(out) = nlohmann::json::parse(text, nullptr, true, /*ignore_comments=*/true);
    return true;
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return false;
  }
}

void RunFileJob(FileJob& job) {
  job.ok = ReadWholeFile(job.file, job.bytes, job.error);
  if (job.ok && job.parseJson) {
    std::string parseError;
    job.ok = ParseJsonText(job.bytes, job.document, parseError);
    if (!job.ok) job.error = job.file + ": " + parseError;
    // A JSON job's result is its document, so the text is dropped even when parsing failed; other
    // jobs keep their bytes.
    job.bytes.clear();
  }
}

FileWorker& FileWorker::Instance() {
  static FileWorker worker;
  return worker;
}

FileWorker::~FileWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void FileWorker::Submit(std::shared_ptr<FileJob> job) {
  // With no threads the job runs here; its result is still taken in a later frame.
  if constexpr (!kThreadsAvailable) {
    RunFileJob(*job);
    job->done.store(true, std::memory_order_release);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    // The thread starts with the first job, under the lock so that two submitters cannot both
    // start it.
    if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void FileWorker::Wait(const FileJob& job) {
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [&] { return job.done.load(std::memory_order_acquire); });
}

void FileWorker::Loop() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    // Stopping comes before the queue: a job under way is finished, but those still queued are
    // dropped and never become done.
    if (stopping_) return;
    std::shared_ptr<FileJob> job = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    RunFileJob(*job);
    lock.lock();
    // Set under the lock: otherwise a waiter could see false, miss the notify and then sleep for
    // good.
    job->done.store(true, std::memory_order_release);
    finished_.notify_all();
  }
}
