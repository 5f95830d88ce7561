# Finds ZXing-C++, a run-time dependency: src/scan reads symbols with it (the
# scan check, reading images, the screen and the clipboard). The tests decode
# with zbar and zxing-wasm as well, so the scan check is not its own judge.
# Defines ZXing::ZXing.
find_path(ZXING_INCLUDE_DIR ZXing/ReadBarcode.h)
find_library(ZXING_LIBRARY NAMES ZXing)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(ZXing REQUIRED_VARS ZXING_LIBRARY ZXING_INCLUDE_DIR)
if(ZXing_FOUND AND NOT TARGET ZXing::ZXing)
  add_library(ZXing::ZXing UNKNOWN IMPORTED)
  set_target_properties(ZXing::ZXing PROPERTIES
    IMPORTED_LOCATION "${ZXING_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${ZXING_INCLUDE_DIR}")
endif()
mark_as_advanced(ZXING_INCLUDE_DIR ZXING_LIBRARY)
