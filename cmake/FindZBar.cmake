# Finds zbar (the scan check's second decoder); defines ZBar::ZBar.
find_path(ZBAR_INCLUDE_DIR zbar.h)
find_library(ZBAR_LIBRARY NAMES zbar)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(ZBar REQUIRED_VARS ZBAR_LIBRARY ZBAR_INCLUDE_DIR)
if(ZBar_FOUND AND NOT TARGET ZBar::ZBar)
  add_library(ZBar::ZBar UNKNOWN IMPORTED)
  set_target_properties(ZBar::ZBar PROPERTIES
    IMPORTED_LOCATION "${ZBAR_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${ZBAR_INCLUDE_DIR}")
endif()
mark_as_advanced(ZBAR_INCLUDE_DIR ZBAR_LIBRARY)
