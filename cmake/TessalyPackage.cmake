# The Debian 12 binary package, made by CPack's DEB generator from what
# `cmake --install` installs (scripts/package runs it), so that whatever a
# CMakeLists.txt installs (a man page, a completion file) is in it.
#
# CPack rather than a debian/ folder with debhelper: the version is the one
# of project(), with no second copy in debian/changelog to keep in step; it
# packages the Release build in place, where dpkg-buildpackage would build
# the project again and leave debian/ scratch folders (debian/tessaly,
# debian/files, ...) in a source tree that others work in at the same time;
# and it needs dpkg-dev only, not debhelper. What debhelper would add for
# lintian (the copyright file, changelog.Debian.gz, compressed manual pages)
# packaging/deb-extras.cmake adds, in the staging tree only, so that a plain
# `cmake --install` to /usr/local gets none of it.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessaly)
set(CPACK_PACKAGE_VENDOR "The Tessaly developers")
set(CPACK_PACKAGE_CONTACT "The Tessaly developers <developers@tessaly.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://tessaly.org/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# lintian wants 0755 folders whatever the umask of the one who packages.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Debian revision 1: a non-native package of upstream version PROJECT_VERSION.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Libraries come from dpkg-shlibdeps on the binaries. By hand only what is
# loaded at run time rather than linked: Qt's TIFF image-format plugin, with
# which the window reads TIFF images (the xcb platform plugin and the JPEG
# and GIF plugins are in libqt6gui6, which shlibdeps finds).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins")
# The label sheets' captions are set in DejaVu Sans unless another font file
# is named; without it captions are refused with a message saying so.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
# Reading a symbol from a PDF or EPS file renders it with pdftoppm or
# Ghostscript, run as programs; without them such a file is refused with a
# message naming the package. Images and SVG files need neither.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "poppler-utils, ghostscript")
# The synopsis is project(DESCRIPTION); this is the text below it.
set(CPACK_PACKAGE_DESCRIPTION "Tessaly turns a piece of text into a QR Code or a Micro QR Code image.
Type, paste or load the data, or compose it from a template (Wi-Fi, contact,
e-mail, event, SEPA credit transfer, Swiss QR-bill, ...), and the symbol is
redrawn at once in the preview, with its version, error correction, a check
that it scans and a print-quality grade. Rotation, colours, a border, the
quiet zone, the size and the modules' shape (with a logo in the middle) can
be changed; the image can be saved as BMP, JPEG, PNG, GIF, TIFF, EMF, WMF,
SVG, PDF or EPS, printed, laid out on a sheet of labels, or copied to the
clipboard. Symbols can be read back from images, SVG, PDF and EPS files, the
clipboard or the screen. The command line (tessaly-cli, man page included)
makes the same files without a window, one at a time or in batches, composes
the templates' payloads and reads symbols.")

# Read by packaging/deb-extras.cmake (CPack passes on every CPACK_ variable).
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/packaging/deb-extras.cmake")
set(CPACK_TESSALY_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")
set(CPACK_TESSALY_METAINFO "${PROJECT_SOURCE_DIR}/resources/org.tessaly.Tessaly.metainfo.xml")
set(CPACK_TESSALY_OBJCOPY "${CMAKE_OBJCOPY}")

include(CPack)
