#include "platform/storage/StorageSync.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's loader owns the copy (it mounted the folder); a page without it keeps none.
EM_JS(void, pt_storage_changed, (), {
  if (Module['pushtopiaStorageChanged']) Module['pushtopiaStorageChanged']();
});

void StorageSync::Changed() {
  pt_storage_changed();
}
#else
void StorageSync::Changed() {}
#endif
