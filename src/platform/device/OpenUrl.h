#pragma once
// Opens a web page in the system browser. No shell is involved: SDL hands the address to the
// system's opener as one argument, never as a command line. Only http and https addresses
// are opened; anything else is refused with a warning. Headless and offline runs start no
// browser: the address is only recorded, which is what tests look at.

#include <string>

class OpenUrl {
 public:
  // True when the address was handed to the browser (or recorded in a run without one).
  static bool Open(const std::string& url);
  // http:// or https:// followed by a host, with no spaces or control characters.
  static bool IsWebAddress(const std::string& url);
  // Whether this run may start a browser; the application sets it for a window that is online.
  static inline bool browserAvailable = false;

  static const std::string& lastOpened();
  static int openedCount();
  static void ResetRecord();
};
