# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the staging tree of the Debian
# package, after the install rules filled it and before the package is made.
# Adds what Debian asks of a package and a plain `cmake --install` has no use
# for:
#   usr/share/doc/tessaly/copyright            packaging/copyright
#   usr/share/doc/tessaly/changelog.Debian.gz  an entry for this version,
#                                              dated as its release in the
#                                              AppStream metainfo
#   usr/share/man/*/*.N.gz                     manual pages, compressed
#   usr/share/lintian/overrides/tessaly        packaging/lintian-overrides
# and takes the compiler's .comment section out of the programs and the
# program's modules, as dh_strip
# does (CPack's plain `strip` keeps it).
# Fails the package when the metainfo has no release for this version, so a
# version bump cannot ship without its release entry.

set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${usr}/share/doc/${CPACK_PACKAGE_NAME}")
set(debian_version "${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")

# gzip_best FILE: FILE becomes FILE.gz, at the best ratio and without a time
# stamp or name in the header (so the same input gives the same bytes).
function(gzip_best file)
  execute_process(COMMAND gzip -9n -f "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endfunction()

# file(COPY), not file(INSTALL): CPack still has DESTDIR set, which
# file(INSTALL) would put in front of the staging path.
file(COPY "${CPACK_TESSALY_PACKAGING_DIR}/copyright" DESTINATION "${doc}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

file(READ "${CPACK_TESSALY_METAINFO}" metainfo)
string(REGEX MATCH "<release version=\"${CPACK_PACKAGE_VERSION}\" date=\"([0-9]+-[0-9]+-[0-9]+)\""
       release "${metainfo}")
if(NOT release)
  message(FATAL_ERROR "${CPACK_TESSALY_METAINFO} has no <release version=\"${CPACK_PACKAGE_VERSION}\" "
                      "date=\"YYYY-MM-DD\">: add this version's release there first")
endif()
# The changelog wants an RFC 5322 date, weekday and all.
execute_process(COMMAND date -u -R -d "${CMAKE_MATCH_1} 00:00:00 UTC"
                OUTPUT_VARIABLE changelog_date OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot read the release date ${CMAKE_MATCH_1}")
endif()
file(WRITE "${doc}/changelog.Debian"
"${CPACK_PACKAGE_NAME} (${debian_version}) bookworm; urgency=medium

  * Tessaly ${CPACK_PACKAGE_VERSION} for Debian 12. The release notes are in
    /usr/share/metainfo/org.tessaly.Tessaly.metainfo.xml.

 -- ${CPACK_PACKAGE_CONTACT}  ${changelog_date}
")
gzip_best("${doc}/changelog.Debian")

file(GLOB manual_pages "${usr}/share/man/man[1-9]/*.[1-9]")
foreach(page IN LISTS manual_pages)
  gzip_best("${page}")
endforeach()

file(COPY "${CPACK_TESSALY_PACKAGING_DIR}/lintian-overrides" DESTINATION "${usr}/share/lintian/overrides"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(RENAME "${usr}/share/lintian/overrides/lintian-overrides" "${usr}/share/lintian/overrides/${CPACK_PACKAGE_NAME}")

# The programs and their modules (usr/lib/<triplet>/tessaly).
file(GLOB programs "${usr}/bin/*")
file(GLOB_RECURSE modules "${usr}/lib/*/tessaly/*.so" "${usr}/lib/tessaly/*.so")
foreach(program IN LISTS programs modules)
  execute_process(COMMAND "${CPACK_TESSALY_OBJCOPY}" --remove-section=.comment "${program}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objcopy --remove-section=.comment ${program} failed")
  endif()
endforeach()
