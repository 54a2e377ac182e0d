#pragma once
// A browser page keeps its data folder in memory and mirrors it into the browser's persistent
// storage; every change must reach that copy, or a reload loses it. Natively the file system
// keeps the change already, and this does nothing.

class StorageSync {
 public:
  // A file of the data folder was replaced, moved or removed. The page schedules one copy to
  // persistent storage, which a burst of writes (a save and its backup) shares.
  static void Changed();
};
