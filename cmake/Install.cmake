# SPDX-License-Identifier: MIT
# Where `cmake --install` puts the program, its menu entry, its icons, its
# software-centre metadata and its manual page, in the standard places under the
# prefix: the same on every system. What only a Debian package carries (its
# copyright file, changelog and lintian overrides) is in debian/, installed by
# debhelper.
include(GNUInstallDirs)

set(DOTWRIGHT_APP_ID org.dotwright.Dotwright)
set(DOTWRIGHT_ICON_SIZES 16 24 32 48 64 128 256)
set(dotwright_data ${PROJECT_SOURCE_DIR}/data)
set(dotwright_icons ${dotwright_data}/icons/hicolor)

install(TARGETS dotwright RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${dotwright_data}/${DOTWRIGHT_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${dotwright_data}/${DOTWRIGHT_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${dotwright_icons}/scalable/apps/${DOTWRIGHT_APP_ID}.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS DOTWRIGHT_ICON_SIZES)
    install(FILES ${dotwright_icons}/${size}x${size}/apps/${DOTWRIGHT_APP_ID}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The manual page is installed compressed, as most systems keep them; gzip -n
# leaves out the name and time, so that every build compresses it to the same
# bytes.
set(dotwright_manual ${CMAKE_CURRENT_BINARY_DIR}/dotwright.1.gz)
add_custom_command(OUTPUT ${dotwright_manual}
    COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" gzip ${dotwright_data}/dotwright.1 ${dotwright_manual}
    DEPENDS ${dotwright_data}/dotwright.1 VERBATIM)
add_custom_target(manual ALL DEPENDS ${dotwright_manual})
install(FILES ${dotwright_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
