#pragma once
// Where and how a keyed save file is kept. `path` is joined to `directory`, or to the data
// directory when `directory` is empty; an absolute `path` stands alone. Location Cache reads and
// writes the memory copy of the file (see SaveFile::CacheFile) instead of the file itself.

#include <string>

enum class SaveLocation { File, Cache };

struct SaveSettings {
  SaveLocation location = SaveLocation::File;
  std::string path = "save.json";
  std::string directory;
  // Only UTF-8 text is written. Encryption (a password) and compression are not supported yet:
  // settings asking for them make every operation fail with a text saying so.
  std::string encoding = "UTF-8";
  std::string password;
  bool compression = false;

  std::string FullPath() const;
  // Why these settings cannot be honoured, or empty when they can.
  std::string Problem() const;
};
