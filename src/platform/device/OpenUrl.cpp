/*
 * Checks an address, records it, and hands it to SDL when this run has a browser.
 */
#include "platform/device/OpenUrl.h"

#include <SDL_error.h>
#include <SDL_misc.h>

#include "platform/base/Debug.h"

namespace {
std::string g_last;
int g_opened = 0;
}  // namespace

bool OpenUrl::IsWebAddress(const std::string& url) {
  size_t host = 0;
  if (url.rfind("https://", 0) == 0) {
    host = 8;
  } else if (url.rfind("http://", 0) == 0) {
    host = 7;
  } else {
    return false;
  }
  if (url.size() <= host || url[host] == '/') return false;
  for (const char c : url) {
    // Where char is signed, bytes from 0x80 up would be negative and be refused as control
    // characters without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) return false;
  }
  return true;
}

bool OpenUrl::Open(const std::string& url) {
  if (!IsWebAddress(url)) {
    Debug::LogWarning("OpenUrl: not a web address, not opened: \"", url, "\"");
    return false;
  }
  // Recorded before the browser is tried, so an address SDL fails to open counts as well.
  g_last = url;
  ++g_opened;
  if (!browserAvailable) {
    Debug::Log("OpenUrl: no browser in this run; would open ", url);
    return true;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    Debug::LogWarning("OpenUrl: the browser did not open ", url, ": ", SDL_GetError());
    return false;
  }
  return true;
}

const std::string& OpenUrl::lastOpened() {
  return g_last;
}

int OpenUrl::openedCount() {
  return g_opened;
}

void OpenUrl::ResetRecord() {
  g_last.clear();
  g_opened = 0;
}
