# SPDX-License-Identifier: MIT
# The Debian package that `make package` builds: the files of Install.cmake under
# /usr, with its library dependencies worked out by dpkg-shlibdeps. Its version
# has no Debian revision, so it is a native package: its changelog is
# changelog.gz, the one in data/package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dotwright)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Dotwright developers")
set(CPACK_PACKAGE_CONTACT "Dotwright developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for 6 x 8 dot-matrix glyphs")
set(CPACK_PACKAGE_DESCRIPTION [=[
Dotwright edits eight character patterns of six columns by eight rows,
as used by character displays and small bitmap fonts. A click turns a
dot on or off, and each glyph's code appears in hexadecimal below it,
ready to be copied. Typing or pasting a code redraws the glyph.
Dotwright opens and saves no files: the glyphs are not kept once the
window is closed, so copy their codes out first.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # dotwright_<version>_<architecture>.deb
# The developers publish no mail address: the name stands alone, and the package's
# lintian overrides (data/package/lintian-overrides) say so.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Dotwright developers")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its windowing-system plugins at run time, so no library names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The Wayland platform, for Wayland sessions (X11 sessions do without it), and
# Qt's own words (the fields' context menu) in the user's language; the
# program's own translations are built into it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")

# `make package_source`: the tracked sources, without build trees or history.
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME dotwright-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/\\\\.cache/")

include(CPack)
