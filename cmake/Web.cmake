# The browser build (emscripten, WebAssembly + WebGL 2), configured by scripts/build-web.sh.
# The native libraries come from PT_WEB_PREFIX (Debian's sources built with emcmake); the
# header-only ones from Debian's include folders. Only the game is built: no tests, benchmarks
# or tools.

set(PT_WEB_PREFIX "" CACHE PATH "Prefix of the libraries built for the browser")
if(NOT PT_WEB_PREFIX)
  message(FATAL_ERROR "PT_WEB_PREFIX is not set: build with scripts/build-web.sh")
endif()
set(PT_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(PT_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(PT_SANITIZE OFF CACHE BOOL "" FORCE)
# No shared libraries in a page: the engine and the game link into the program whole.
set(PT_LIBRARY_TYPE STATIC)
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE
    "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# The code catches JSON parse errors. Debian's emscripten ships its C++ library with the
# JavaScript-based exception handling only.
add_compile_options(-fexceptions -Wno-unknown-warning-option -Wno-unused-command-line-argument)
add_link_options(-fexceptions)

# Adding /usr/include itself would bring the host's C library headers in: a folder of links
# to the header-only libraries instead.
set(pt_web_headers "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${pt_web_headers}")
foreach(entry IN ITEMS nlohmann glm stb CLI tiny_gltf.h)
  if(NOT EXISTS "${pt_web_headers}/${entry}")
    file(CREATE_LINK "/usr/include/${entry}" "${pt_web_headers}/${entry}" SYMBOLIC)
  endif()
endforeach()

# find_package reads these before searching, so the native find calls stay as they are.
# They stand for Debian's own versions, so any version asked for is taken.
function(pt_web_package name body)
  set(dir "${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}")
  string(TOLOWER "${name}" file)
  file(WRITE "${dir}/${file}-config.cmake"
       "if(NOT TARGET ${name}_web)\nadd_library(${name}_web INTERFACE IMPORTED)\n${body}\nendif()\n")
  file(WRITE "${dir}/${file}-config-version.cmake"
       "set(PACKAGE_VERSION \"\${PACKAGE_FIND_VERSION}\")\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
endfunction()
function(pt_web_headers_target name target)
  pt_web_package(${name} "
set_target_properties(${name}_web PROPERTIES INTERFACE_INCLUDE_DIRECTORIES \"${pt_web_headers}\")
add_library(${target} ALIAS ${name}_web)")
endfunction()
pt_web_headers_target(nlohmann_json nlohmann_json::nlohmann_json)
pt_web_headers_target(glm glm::glm)
pt_web_headers_target(CLI11 CLI11::CLI11)
pt_web_headers_target(TinyGLTF TinyGLTF::TinyGLTF)
# A page that is not cross-origin isolated has no threads: the engine's thread users take their
# single-threaded paths. The build with threads (PT_WEB_THREADS) compiles everything with
# -pthread and starts its workers with the page (the physics step's three helpers and the
# file worker), since a page's thread only starts once the caller returns to the browser.
option(PT_WEB_THREADS "Build the page with threads (needs cross-origin isolation)" OFF)
if(NOT PT_WEB_THREADS)
  add_link_options(-sENVIRONMENT=web)
else()
  add_compile_options(-pthread)
  add_link_options(-pthread -sPTHREAD_POOL_SIZE=6 -Wno-pthreads-mem-growth
                   -sENVIRONMENT=web,worker)
endif()
pt_web_package(Threads "add_library(Threads::Threads ALIAS Threads_web)")

function(pt_web_library_target name target)
  set(libs)
  foreach(lib IN LISTS ARGN)
    list(APPEND libs "${PT_WEB_PREFIX}/lib/lib${lib}.a")
  endforeach()
  # Not system folders: emscripten's own system folders hold an older SDL.h that must not win.
  pt_web_package(${name} "
set_target_properties(${name}_web PROPERTIES SYSTEM FALSE
  INTERFACE_INCLUDE_DIRECTORIES \"${PT_WEB_PREFIX}/include;${PT_WEB_PREFIX}/include/SDL2\"
  INTERFACE_LINK_LIBRARIES \"${libs}\")
add_library(${target} ALIAS ${name}_web)")
endfunction()
pt_web_library_target(SDL2 SDL2::SDL2 SDL2)
pt_web_library_target(SDL2_mixer SDL2_mixer::SDL2_mixer SDL2_mixer)

# pkg-config modules: Bullet's own file from its install, and stand-ins for what emscripten
# itself provides (GLES 3 is WebGL 2) or what comes from the header folder (stb).
set(pt_web_pc "${CMAKE_BINARY_DIR}/web-pkgconfig")
file(WRITE "${pt_web_pc}/glesv2.pc" "Name: glesv2\nDescription: WebGL 2\nVersion: 3.0\n")
file(WRITE "${pt_web_pc}/egl.pc" "Name: egl\nDescription: none in a page\nVersion: 1.5\n")
file(WRITE "${pt_web_pc}/stb.pc"
     "Name: stb\nDescription: stb headers\nVersion: 0\nCflags: -I${pt_web_headers}/stb\n")
set(ENV{PKG_CONFIG_PATH} "${pt_web_pc}:${PT_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_LIBDIR} "${pt_web_pc}:${PT_WEB_PREFIX}/lib/pkgconfig")
set(Freetype_ROOT "${PT_WEB_PREFIX}")
list(APPEND CMAKE_FIND_ROOT_PATH "${PT_WEB_PREFIX}")

# The page's files: assets, the sounds a native build rendered (in Ogg Vorbis), and the fonts
# cut to the game's characters, packed in one .data file at the paths the game reads them from.
set(PT_WEB_SOUND_DIR "" CACHE PATH "The sounds rendered by a native build, in Ogg Vorbis")
set(PT_WEB_FONT_DIR "" CACHE PATH "The game's fonts cut to its characters (web-font-subset.py)")
set(PT_ASSET_DIR "/assets")
function(pt_web_page target)
  target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/web/implementations.cpp")
  target_include_directories(${target} SYSTEM PRIVATE "${pt_web_headers}/stb")
  set(fonts /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
            /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
  set(packed "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
             "SHELL:--preload-file ${PT_WEB_SOUND_DIR}@/sounds")
  file(GLOB_RECURSE inputs "${PROJECT_SOURCE_DIR}/assets/*" "${PT_WEB_SOUND_DIR}/*")
  foreach(font IN LISTS fonts)
    get_filename_component(name "${font}" NAME)
    list(APPEND packed "SHELL:--preload-file ${PT_WEB_FONT_DIR}/${name}@${font}")
    list(APPEND inputs "${PT_WEB_FONT_DIR}/${name}")
  endforeach()
  # The package is made by the link: a changed asset, sound or font links again (build-web.sh
  # configures every run, so new files are seen).
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${inputs})
  # The data folder lives in IndexedDB (mounted by the page's loader before the game starts).
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
    -sEXIT_RUNTIME=0 -lidbfs.js
    # SDL's audio calls these from its own JavaScript, which its library does not declare (a
    # file: a "$" would not pass the shell).
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/cmake/web/sdl-audio-functions.txt"
    "SHELL:-s EXPORTED_RUNTIME_METHODS=[FS,ENV,addRunDependency,removeRunDependency,UTF8ToString]" ${packed})
endfunction()
