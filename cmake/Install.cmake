# SPDX-License-Identifier: MIT
# Where `cmake --install` puts the program, its menu entry, its icons, its
# software-centre metadata, its manual page and the documents a Debian package
# carries (copyright, changelog, lintian overrides), in the standard places
# under the prefix.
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

# The manual page and the changelog are installed compressed, as Debian's policy
# asks; gzip -n leaves out the name and time, so that every build compresses
# them to the same bytes.
set(dotwright_package ${dotwright_data}/package)
set(dotwright_gzipped)
foreach(file IN ITEMS dotwright.1 package/changelog)
    get_filename_component(name ${file} NAME)
    set(gzipped ${CMAKE_CURRENT_BINARY_DIR}/gzipped/${name}.gz)
    add_custom_command(OUTPUT ${gzipped}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/gzipped
        COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" gzip ${dotwright_data}/${file} ${gzipped}
        DEPENDS ${dotwright_data}/${file} VERBATIM)
    list(APPEND dotwright_gzipped ${gzipped})
endforeach()
add_custom_target(gzipped_documents ALL DEPENDS ${dotwright_gzipped})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/gzipped/dotwright.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${dotwright_package}/copyright ${CMAKE_CURRENT_BINARY_DIR}/gzipped/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${dotwright_package}/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME dotwright)
