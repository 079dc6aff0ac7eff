# System libraries of the back-ends.
if(WIN32)
  target_link_libraries(veltrix_win32 PUBLIC advapi32 shell32 ole32 oleaut32 uuid user32 gdi32 kernel32)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
  pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
  # Shortcut (.lnk) files; its header needs libbfio's.
  pkg_check_modules(LIBLNK REQUIRED IMPORTED_TARGET liblnk libbfio)
  # PNG entries of icons.
  pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
  # Their headers only: each is opened when its first function is needed
  # (lazy_library.h), so a program that needs none of them starts without them.
  foreach(lib IN ITEMS GIO FONTCONFIG LIBLNK LIBPNG)
    target_include_directories(veltrix_machine_host SYSTEM PRIVATE ${${lib}_INCLUDE_DIRS})
    target_compile_options(veltrix_machine_host PRIVATE ${${lib}_CFLAGS_OTHER})
  endforeach()
  target_link_libraries(veltrix_machine_host PRIVATE ${CMAKE_DL_LIBS})
endif()
# The help pages, readme, licence and skins placed in the program's folder.
if(NOT WIN32)
  target_compile_definitions(veltrix_machine_host PRIVATE VELTRIX_RESOURCES_DIR="${PROJECT_SOURCE_DIR}/resources")
endif()
