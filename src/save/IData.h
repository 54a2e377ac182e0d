#pragma once
// What every save store offers DataManager: one file, a registration as its class's one
// instance, and the load and save of all its fields.

#include <string>

class IData {
 public:
  virtual ~IData() = default;

  // The store's file name in the data directory.
  virtual const std::string& path() const = 0;
  // Registers this store as its class's one instance. False when another store of the class
  // already is: this one then removes its scene object and must not load.
  virtual bool Initialize() = 0;
  // Writes every field into the memory copy of the file, then that copy to disk in one step.
  virtual void Save() = 0;
  // Sets the defaults, checks and backs up the file, reads it into memory, reads every field.
  virtual void Load() = 0;
};
