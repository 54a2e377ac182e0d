#pragma once
// The application's persistent data directory: preferences and save files live here. Chosen
// once at start-up from the command line and the environment; tests point it at a temporary
// directory.

#include <string>

class DataDirectory {
 public:
  // Makes `path` (empty: the one Resolve("") picks) the data directory and creates it; warns
  // naming the path when it cannot.
  static void Set(std::string path);
  // The data directory; before any Set, the one Resolve("") picks.
  static const std::string& Get();
  // `--data-dir` when given, else $PUSHTOPIA_DATA_DIR, else $XDG_DATA_HOME/pushtopia, else
  // $HOME/.local/share/pushtopia. Empty variables count as unset.
  static std::string Resolve(const std::string& cliValue);
};
