# Every library the project uses, found once here so subsystem folders only link targets.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network DBus)

# Standalone asio is header-only.
find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)
add_library(slate_asio INTERFACE)
target_include_directories(slate_asio SYSTEM INTERFACE ${ASIO_INCLUDE_DIR})
target_compile_definitions(slate_asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)
target_link_libraries(slate_asio INTERFACE Threads::Threads)

pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(AVCODEC REQUIRED IMPORTED_TARGET libavcodec libavutil)
pkg_check_modules(OPENSSL REQUIRED IMPORTED_TARGET libcrypto)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_ttf)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
pkg_check_modules(FREEXL REQUIRED IMPORTED_TARGET freexl)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
# Qt reads fonts through it; the start-up loads its configuration early (shell/StartupWarmUp).
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# The X server asked directly where a window is (workarea/WindowSystemPlace).
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)

if(SLATE_BUILD_TESTS)
  find_package(GTest REQUIRED)
  # Window tests under a window manager press and move the server's own pointer.
  pkg_check_modules(XCB_XTEST REQUIRED IMPORTED_TARGET xcb-xtest)
  include(GoogleTest)
endif()
if(SLATE_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
