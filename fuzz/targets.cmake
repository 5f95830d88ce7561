# The one list of fuzz targets: every fuzz/fuzz_<name>.cpp (each defining
# LLVMFuzzerTestOneInput) is the target <name>, for the libFuzzer build
# (fuzz/CMakeLists.txt), the replays in the ordinary test builds
# (tests/reliability) and scripts/fuzz, which reads the same file names.
file(GLOB tessaly_fuzz_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fuzz_*.cpp)
set(TESSALY_FUZZ_TARGETS)
foreach(source IN LISTS tessaly_fuzz_sources)
  get_filename_component(name ${source} NAME_WE)
  string(REGEX REPLACE "^fuzz_" "" name ${name})
  list(APPEND TESSALY_FUZZ_TARGETS ${name})
endforeach()

# What a target links beside the core and zint, by its name.
set(TESSALY_FUZZ_LIBS_tiffwriter TIFF::TIFF) # reads its files back with libtiff
