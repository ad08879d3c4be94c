# SPDX-License-Identifier: MIT
# Where `cmake --install` puts the program, its menu entry, its icons and its
# software-centre metadata, in the standard places under the prefix.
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
